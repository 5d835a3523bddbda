/*
 * Scales the picture by the smaller of the two page-to-picture ratios and paints it from the
 * page's top-left corner: 400 by 300 on a 4000 by 6000 page becomes 4000 by 3000.
 */
#include "app/printing.h"

#include <QPainter>
#include <QPrinter>

#include "app/picture_image.h"
#include "persist/plovenar_doc.h"

bool PrintPicture(const CPlovenarDoc& doc, QPrinter& printer) {
  const CSize size = doc.Picture().GetSize();
  if (!doc.Picture().GetBits() || size.cx <= 0 || size.cy <= 0) return false;
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QRectF page = painter.viewport();
  const double scale = std::min(page.width() / size.cx, page.height() / size.cy);
  const QSizeF shown(size.cx * scale, size.cy * scale);
  DrawPicture(painter, doc.Picture(), QRectF(QPointF(0, 0), shown));
  return painter.end();
}
