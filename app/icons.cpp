/*
 * Paints the toolbar icons and the program's icon with vector shapes, so no image files are
 * needed. CommandIcon() sets up a transparent pixmap addressed as 29 by 15 units, and Draw() picks
 * the figure for the command id in those units, around the centre (14.5, 7.5). ProgramIcon() works
 * in plain pixels on a 64 by 64 pixmap and shares the silhouette with the draw command. Pixmaps
 * need a running QGuiApplication, so neither may be called before it exists.
 */
#include "app/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "session/command_catalogue.h"

namespace {

using namespace commands;

const QColor kInk(40, 44, 52);
const QColor kAccent(36, 110, 200);

// A Mandelbrot-like silhouette: a cardioid and the disc left of it.
QPainterPath MandelPath(QPointF c, double r) {
  // The curve runs from -0.75 to 0.375 across, which at 1.6 r per unit is 1.2 r left of c to 0.6 r
  // right of it. The disc spans 2 r to 1.2 r left, so the two just touch. The figure thus reaches
  // much further left than right, and callers place c right of the middle.
  QPainterPath path;
  // The 65th point falls on the first again and closes the outline.
  for (int i = 0; i <= 64; ++i) {
    const double t = i * 2 * M_PI / 64;
    const double x = 0.5 * std::cos(t) - 0.25 * std::cos(2 * t);
    const double y = 0.5 * std::sin(t) - 0.25 * std::sin(2 * t);
    const QPointF p(c.x() + x * r * 1.6, c.y() - y * r * 1.6);
    if (i == 0) path.moveTo(p); else path.lineTo(p);
  }
  path.addEllipse(QPointF(c.x() - r * 1.6, c.y()), r * 0.4, r * 0.4);
  return path;
}

// Starts with an ink outline and no fill; a case changes pen and brush as it goes, and they hold
// for whatever it draws next. The order inside a case therefore matters, both for colours and for
// what covers what. Nothing is restored at the end, so use a fresh painter for each icon.
void Draw(QPainter& p, int nId) {
  QPen pen(kInk, 1.4);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  switch (nId) {
    case kNew:
      p.drawPolygon(QPolygonF({{10, 1}, {17, 1}, {20, 4}, {20, 14}, {10, 14}}));
      p.drawLine(QPointF(17, 1), QPointF(17, 4));
      p.drawLine(QPointF(17, 4), QPointF(20, 4));
      break;
    case kOpen:
      p.drawPolygon(QPolygonF({{7, 3}, {12, 3}, {14, 5}, {21, 5}, {21, 13}, {7, 13}}));
      p.setBrush(QColor(230, 190, 90));
      // After the back of the folder, so that its fill covers the lower part of that outline.
      p.drawPolygon(QPolygonF({{9, 7}, {23, 7}, {21, 13}, {7, 13}}));
      break;
    case kSaveAs:
      p.drawRect(QRectF(9, 1.5, 11, 12));
      p.fillRect(QRectF(11, 2, 7, 4), kAccent);
      p.drawRect(QRectF(11.5, 9, 6, 4.5));
      break;
    case kDrawFractal:
      p.setBrush(kInk);
      p.drawPath(MandelPath(QPointF(16, 7.5), 4.2));
      break;
    case kInsideOut:
      p.drawEllipse(QPointF(14.5, 7.5), 6, 6);
      p.setBrush(kAccent);
      p.drawEllipse(QPointF(14.5, 7.5), 2.2, 2.2);
      break;
    case kDrawJulia: {
      QPainterPath path;
      path.addEllipse(QPointF(11, 7.5), 3.5, 2.5);
      path.addEllipse(QPointF(18, 7.5), 3.5, 2.5);
      path.addEllipse(QPointF(14.5, 7.5), 1.5, 4.5);
      p.setBrush(kAccent);
      // Merged into one outline first: under the path's default odd-even rule the places where the
      // middle ellipse overlaps the outer two would stay unfilled.
      p.drawPath(path.simplified());
      break;
    }
    case kZoom:
      p.drawEllipse(QPointF(12.5, 6), 4.5, 4.5);
      p.setPen(QPen(kInk, 2.2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(16, 9.5), QPointF(20, 13.5));
      break;
    case kImageSize:
      p.drawRect(QRectF(8, 2.5, 13, 10));
      p.setPen(QPen(kAccent, 1.4));
      p.drawLine(QPointF(10, 10.5), QPointF(19, 4.5));
      p.drawLine(QPointF(19, 4.5), QPointF(15.5, 4.5));
      p.drawLine(QPointF(19, 4.5), QPointF(19, 7.5));
      break;
    case kColorControls:
      p.fillRect(QRectF(8, 3, 4, 10), QColor(210, 60, 50));
      p.fillRect(QRectF(12.5, 3, 4, 10), QColor(60, 160, 70));
      p.fillRect(QRectF(17, 3, 4, 10), kAccent);
      break;
    case kParameters:
      for (int i = 0; i < 3; ++i) {
        // Three sliders whose knobs step to the right: (10, 3.5), (14.5, 7.5) and (19, 11.5).
        const double y = 3.5 + i * 4;
        p.drawLine(QPointF(8, y), QPointF(21, y));
        p.setBrush(kAccent);
        p.drawEllipse(QPointF(10 + i * 4.5, y), 1.6, 1.6);
      }
      break;
    case kNewViewOnZoom:
      p.drawRect(QRectF(7, 2, 9, 7));
      // Filled, so the front window hides the corner of the one behind it.
      p.setBrush(Qt::white);
      p.drawRect(QRectF(12, 6, 9, 7));
      p.fillRect(QRectF(12.7, 6.7, 7.6, 1.8), kAccent);
      break;
    case kAbort:
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(200, 45, 40));
      p.drawEllipse(QPointF(14.5, 7.5), 6, 6);
      p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(12, 5), QPointF(17, 10));
      p.drawLine(QPointF(17, 5), QPointF(12, 10));
      break;
    case kDraw:
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(40, 150, 70));
      p.drawPolygon(QPolygonF({{11, 2}, {20, 7.5}, {11, 13}}));
      break;
    case kReset: {
      // Angles are in sixteenths of a degree, counter-clockwise from three o'clock: from 60
      // degrees on through 300, which leaves a gap at the upper right for the arrowhead.
      p.drawArc(QRectF(9, 2, 11, 11), 60 * 16, 300 * 16);
      p.setBrush(kInk);
      p.drawPolygon(QPolygonF({{17.5, 0.5}, {19.5, 4.5}, {15, 4.5}}));
      break;
    }
    case kBack:
    case kForward: {
      // Mirrors one arrow about x = 14.5: forward has its tip at 19.5 and its barbs start at 15.5,
      // back has them at 9.5 and 13.5.
      const double d = nId == kBack ? -1 : 1;  // the way the arrow points
      p.setPen(QPen(kInk, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawLine(QPointF(14.5 - 5 * d, 7.5), QPointF(14.5 + 5 * d, 7.5));
      p.drawPolyline(QPolygonF({{14.5 + d, 3}, {14.5 + 5 * d, 7.5}, {14.5 + d, 12}}));
      break;
    }
    case kZoomIn:
    case kZoomOut:
      p.drawEllipse(QPointF(12.5, 6), 4.5, 4.5);
      p.drawLine(QPointF(10.5, 6), QPointF(14.5, 6));
      // The upright stroke makes the minus a plus; the rest is common to both. It must come before
      // the thicker pen of the handle.
      if (nId == kZoomIn) p.drawLine(QPointF(12.5, 4), QPointF(12.5, 8));
      p.setPen(QPen(kInk, 2.2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(16, 9.5), QPointF(20, 13.5));
      break;
    case kFullScreen:
      p.drawRect(QRectF(8, 2.5, 13, 10));
      p.setPen(QPen(kAccent, 1.6, Qt::SolidLine, Qt::RoundCap));
      for (const QPointF& c : {QPointF(10, 4.5), QPointF(19, 4.5), QPointF(10, 10.5),
                               QPointF(19, 10.5)}) {
        // Both strokes point inwards from their corner: from (10, 4.5) to (12, 4.5) and (10, 6.5),
        // from (19, 10.5) to (17, 10.5) and (19, 8.5).
        const double dx = c.x() < 14.5 ? 2 : -2, dy = c.y() < 7.5 ? 2 : -2;
        p.drawLine(c, c + QPointF(dx, 0));
        p.drawLine(c, c + QPointF(0, dy));
      }
      break;
    case kFitPicture:
      // A frame with arrows out to its sides: the picture grows to the window.
      p.drawRect(QRectF(8, 2.5, 13, 10));
      p.setPen(QPen(kAccent, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawLine(QPointF(10.5, 7.5), QPointF(18.5, 7.5));
      p.drawPolyline(QPolygonF({{12.5, 5.5}, {10.5, 7.5}, {12.5, 9.5}}));
      p.drawPolyline(QPolygonF({{16.5, 5.5}, {18.5, 7.5}, {16.5, 9.5}}));
      break;
    // An id without a figure gives a fully transparent icon, not a null one.
    default: break;
  }
}

}  // namespace

QIcon CommandIcon(int nId) {
  // Buttons of 29 × 15 pixels, drawn at twice that for sharp edges on dense screens.
  QPixmap pixmap(58, 30);
  // Must be set before the painter starts, which takes its scale from it: 58 by 30 pixels then
  // count as 29 by 15 units.
  pixmap.setDevicePixelRatio(2.0);
  // A new pixmap's contents are undefined until it is filled.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  Draw(p, nId);
  return QIcon(pixmap);
}

QIcon ProgramIcon() {
  QPixmap pixmap(64, 64);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(20, 30, 70));
  p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
  p.setBrush(QColor(240, 170, 60));
  // With r = 13 the figure spans 11 to about 44.8 across, inside the rounded square from 2 to 62.
  p.drawPath(MandelPath(QPointF(37, 32), 13));
  return QIcon(pixmap);
}
