// The document's 24-bit bottom-up picture as a QImage over the same bytes (no copy), and
// how it is drawn the right way up.
#pragma once

#include <QImage>
#include <QPainter>

#include "image/image_buffer.h"

// Valid while the picture's block is: use it at once, never keep it.
inline QImage PictureImage(const CImageBuffer& dib) {
  const CSize size = dib.GetSize();
  if (!dib.GetBits() || size.cx <= 0 || size.cy <= 0) return {};
  return QImage(dib.GetBits(), size.cx, size.cy, static_cast<qsizetype>(size.cx) * 3,
                QImage::Format_BGR888);
}

// Draws the picture with its top-left corner at (x, y) in rect's size; the stored rows run
// bottom-up, so the painter flips it instead of copying it.
inline void DrawPicture(QPainter& painter, const CImageBuffer& dib, const QRectF& target) {
  const QImage image = PictureImage(dib);
  if (image.isNull()) return;
  painter.save();
  painter.translate(target.left(), target.bottom());
  painter.scale(target.width() / image.width(), -target.height() / image.height());
  painter.drawImage(QPointF(0, 0), image);
  painter.restore();
}
