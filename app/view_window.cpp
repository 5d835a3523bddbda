#include "app/view_window.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include "app/main_window_hosts.h"
#include "app/picture_image.h"
#include "app/tool_windows.h"
#include "session/session.h"

namespace {

constexpr int kHandle = 6;  // the tracker's handles and hatched border, in pixels
// How long after the last resize the picture renders: a drag of the window's border sends
// resizes far faster than that, so it renders once, when the border stops.
constexpr int kFitSettleMs = 200;

// CRect's right and bottom lie just outside the rectangle, while QRect's are its last pixels: left
// 10 and right 20 become 10 to 19, both 10 wide. ToCRect adds the 1 again, so a round trip changes
// nothing.
QRect ToQRect(const CRect& r) {
  return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}
CRect ToCRect(const QRect& r) { return {r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }

}  // namespace

CViewWindow::CViewWindow(CViewHost& main, CPlovenarDoc& doc)
    : m_main(main),
      m_doc(doc),
      m_platform(main.PlatformHost(), this),
      m_navigation(
          main.CommandHost(), *viewport(), [this] { return m_pView; },
          [this](QPointF p) { return PicturePoint(p); }, [] { return 1.0; },
          [this] {
            if (SubWindow()) m_main.ActivateSubWindow(SubWindow());
          }) {
  viewport()->setMouseTracking(true);
  viewport()->setCursor(Qt::CrossCursor);
  viewport()->setAutoFillBackground(false);
  setFrameShape(QFrame::NoFrame);
  m_pView = &main.Session().NewView(doc, m_platform);
  m_pColorWindow = new CColorControlsWindow(*this);
  m_pKernelWindow = new CKernelWindow(*this);
  m_fitSettle.setSingleShot(true);
  m_fitSettle.setInterval(kFitSettleMs);
  connect(&m_fitSettle, &QTimer::timeout, this, [this] {
    // Only the active window renders: another one (Tile resizes them all) keeps the moved
    // old picture, with no render waiting, until it is activated.
    if (m_main.ActiveViewWindow() != this && !m_main.FullScreenOf(this)) return;
    m_pView->OnFitSettled();
    m_main.AfterToolAction();
  });
}

void CViewWindow::Deactivated() { m_pView->OnFitDeactivated(); }

void CViewWindow::Activated() {
  if (!m_fitSettle.isActive() && m_pView->FitPending()) {
    m_pView->OnFitSettled();
    m_main.AfterToolAction();
  }
}

void CViewWindow::FitPicture(QSize client) {
  if (m_bClosing || !m_main.FitPictureOn()) return;
  if (m_pView->OnFitResize({client.width(), client.height()})) {
    m_fitSettle.start();  // again from now: the render waits for the last resize
    m_main.UpdateToolbar();
  }
}

void CViewWindow::FitPictureToWindow() {
  // The client area without scroll bars: the fitted picture needs none.
  if (const QWidget* full = m_main.FullScreenOf(this)) {
    FitPicture(full->size());
  } else if (isVisible()) {  // a minimised window keeps its picture for when it comes back
    FitPicture(maximumViewportSize());
  }
}

void CViewWindow::ResizeFrame(QSize size) {
  if (!SubWindow()) return;
  m_bOwnResize = true;
  SubWindow()->resize(size);
  m_bOwnResize = false;
  UpdateScrollRange();
}

void CViewWindow::SyncToolWindows() {
  m_pColorWindow->Sync();
  m_pKernelWindow->Sync();
}

CViewWindow::~CViewWindow() {
  m_bClosing = true;
  // The tool windows read the view's dialog objects: they go first.
  delete m_pColorWindow;
  delete m_pKernelWindow;
  m_main.ViewWindowClosing(this);
  m_main.Session().CloseView(*m_pView);
}

// nullptr while the window has no MDI frame around it, so callers test the result.
QMdiSubWindow* CViewWindow::SubWindow() const {
  return qobject_cast<QMdiSubWindow*>(parentWidget());
}

void CViewWindow::PictureChanged() {
  UpdateScrollRange();
  viewport()->update();
  m_main.PlatformHost().PictureChanged(this);
}

void CViewWindow::PostCommand(int nCommand) { m_main.PlatformHost().PostToView(this, nCommand); }

void CViewWindow::closeEvent(QCloseEvent* event) { QAbstractScrollArea::closeEvent(event); }

void CViewWindow::UpdateScrollRange() {
  const CSize size = m_pView->ImageSize();
  // A picture that fits the window without scroll bars needs none: scroll bars left from a
  // larger one must not keep themselves.
  const QSize whole = maximumViewportSize();
  const QSize client =
      size.cx <= whole.width() && size.cy <= whole.height() ? whole : viewport()->size();
  horizontalScrollBar()->setRange(0, std::max(0, size.cx - client.width()));
  verticalScrollBar()->setRange(0, std::max(0, size.cy - client.height()));
  horizontalScrollBar()->setPageStep(client.width());
  verticalScrollBar()->setPageStep(client.height());
}

void CViewWindow::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The user's resizes, of a window on screen; not the program's own sizing of it, nor
  // while the picture is on the full screen.
  if (m_bPainted && isVisible() && !m_bOwnResize && !m_main.FullScreenOf(this)) {
    FitPicture(maximumViewportSize());
  }
  UpdateScrollRange();
}

// Each paint reads the scroll bars afresh and places the picture, tracker and orbit from them, so
// scrolling needs just a repaint.
void CViewWindow::scrollContentsBy(int, int) { viewport()->update(); }

QRect CViewWindow::TrackerRect() const { return ToQRect(m_pView->Tracker()); }

void CViewWindow::DrawTracker(QPainter& painter, const QRect& rect) const {
  // A hatched border outside the rectangle, with handles at its corners and edges.
  const QRect outer = rect.adjusted(-kHandle, -kHandle, kHandle, kHandle);
  QPainterPath band;
  band.addRect(outer);
  band.addRect(rect.adjusted(-1, -1, 1, 1));
  // The path's default odd-even rule leaves the inner rectangle unfilled, so the hatching covers
  // just the band between the two.
  painter.fillPath(band, QBrush(Qt::black, Qt::BDiagPattern));
  const int cx = (outer.left() + outer.right()) / 2 - kHandle / 2;
  const int cy = (outer.top() + outer.bottom()) / 2 - kHandle / 2;
  const int l = outer.left(), t = outer.top();
  // The handles stay inside the outer border. For a rectangle from 100 to 199 the border runs from
  // 94 to 205, and the right handles start at 205 - 6 + 1 = 200, the first pixel outside the
  // rectangle.
  const int r = outer.right() - kHandle + 1, b = outer.bottom() - kHandle + 1;
  for (const QPoint& p : {QPoint(l, t), QPoint(cx, t), QPoint(r, t), QPoint(l, cy),
                          QPoint(r, cy), QPoint(l, b), QPoint(cx, b), QPoint(r, b)}) {
    painter.fillRect(QRect(p, QSize(kHandle, kHandle)), Qt::black);
  }
}

void CViewWindow::paintEvent(QPaintEvent*) {
  m_bPainted = true;
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), Qt::white);
  const CSize client{viewport()->width(), viewport()->height()};
  const CSize scroll{horizontalScrollBar()->value(), verticalScrollBar()->value()};
  // The view says what to show (offset, tracker, caption, status line); it changes nothing.
  const CPaintOverlay overlay = m_pView->OnPaint(client, scroll);
  const CSize offset = m_pView->ImageOffset(client);
  const CSize size = m_doc.Picture().GetSize();
  DrawPicture(painter, m_doc.Picture(),
              QRectF(offset.cx - scroll.cx, offset.cy - scroll.cy, size.cx, size.cy));
  if (m_bDragging) {
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawRect(m_dragRect.normalized());
    return;
  }
  if (overlay.bDrawTracker && !overlay.rcTracker.IsEmpty()) {
    DrawTracker(painter, ToQRect(overlay.rcTracker));
  }
  if (overlay.bDrawDiagonals) {
    const QRect r = ToQRect(overlay.rcDiagonals);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawLine(r.topLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomLeft());
  }
  DrawOrbit(painter, QPointF(offset.cx - scroll.cx, offset.cy - scroll.cy));
}

// The orbit over the picture at origin: its steps from blue to red as they go on, the
// start a ring, the last value a dot, or an arrow when the orbit leaves.
void CViewWindow::DrawOrbit(QPainter& painter, QPointF origin) const {
  if (m_orbit.nValues == 0) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // At least 1, so an orbit of a single value does not divide by zero.
  const double steps = std::max(m_orbit.nValues - 1, 1);
  for (const COrbitSegment& s : m_orbit.segments) {
    // With 11 values there are 10 steps: step 1 has hue 0.66, blue, and step 6 has 0.33, green.
    const QColor colour = QColor::fromHsvF(0.66 * (1.0 - (s.nStep - 1) / steps), 0.9, 1.0);
    painter.setPen(QPen(colour, 1.5));
    painter.drawLine(origin + QPointF(s.x0, s.y0), origin + QPointF(s.x1, s.y1));
  }
  painter.setPen(QPen(Qt::white, 2));
  painter.setBrush(Qt::NoBrush);
  if (m_orbit.bStartInside) {
    painter.drawEllipse(origin + QPointF(m_orbit.startX, m_orbit.startY), 4.5, 4.5);
  }
  if (m_orbit.bEndInside) {
    const QPointF end = origin + QPointF(m_orbit.endX, m_orbit.endY);
    if (m_orbit.bEscaped) {
      // n is d turned by a right angle. For d = (1, 0) the arrow's tip lies 8 pixels to the right
      // of the end point and its two back corners 4 to the left, 5 above and 5 below.
      const QPointF d(m_orbit.endDirX, m_orbit.endDirY), n(-d.y(), d.x());
      const QPolygonF head({end + 8 * d, end - 4 * d + 5 * n, end - 4 * d - 5 * n});
      painter.setBrush(Qt::white);
      painter.drawPolygon(head);
    } else {
      painter.setBrush(Qt::white);
      painter.drawEllipse(end, 2.5, 2.5);
    }
  }
  painter.restore();
}

// With the Julia preview shown, a double click opens the Julia set of the point, as the
// panel shows it.
void CViewWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !m_main.PreviewShown()) {
    QAbstractScrollArea::mouseDoubleClickEvent(event);
    return;
  }
  m_bDragging = false;
  const QPointF p = PicturePoint(event->position());
  const CSize size = m_pView->ImageSize();
  if (p.x() < 0 || p.y() < 0 || p.x() >= size.cx || p.y() >= size.cy) return;
  m_main.PreviewPointUnder(this, static_cast<int>(p.x()), static_cast<int>(p.y()));
  m_main.OpenPreviewedJulia();
}

// Drops the orbit on show; with the orbit view on, the next mouse move over the picture fetches a
// new one.
void CViewWindow::OrbitViewChanged() {
  m_orbit = COrbitPath{};
  viewport()->update();
}

CViewWindow::EHit CViewWindow::HitTracker(QPoint p) const {
  // Without a selection each press starts a new rubber band, because EHit::None means just that to
  // DraggedRect.
  if (m_pView->Tracker().IsEmpty()) return EHit::None;
  const QRect r = TrackerRect();
  const QRect outer = r.adjusted(-kHandle, -kHandle, kHandle, kHandle);
  if (!outer.contains(p)) return EHit::None;
  const bool bLeft = p.x() < r.left(), bRight = p.x() > r.right();
  const bool bTop = p.y() < r.top(), bBottom = p.y() > r.bottom();
  // Corners are tested before edges, since a point in a corner is also beyond an edge. With a
  // tracker from 100 to 199 both ways, (97, 97) is TopLeft and (97, 150) is Left; (90, 150) is
  // outside the border of 6 and hits nothing.
  if (bTop && bLeft) return EHit::TopLeft;
  if (bTop && bRight) return EHit::TopRight;
  if (bBottom && bLeft) return EHit::BottomLeft;
  if (bBottom && bRight) return EHit::BottomRight;
  if (bLeft) return EHit::Left;
  if (bRight) return EHit::Right;
  if (bTop) return EHit::Top;
  if (bBottom) return EHit::Bottom;
  return EHit::Inside;
}

// Works from the rectangle and point at the press, not from the last move, so repeated moves do
// not add up. An edge pulled past the opposite one gives an inverted rectangle: a left edge at 100
// moved by 120 passes a right edge at 199. Callers normalize it before use.
QRect CViewWindow::DraggedRect(QPoint to) const {
  const QPoint d = to - m_dragStart;
  QRect r = m_dragOrigin;
  switch (m_drag) {
    case EHit::None: return QRect(m_dragStart, to);  // a new rubber band
    case EHit::Inside: return r.translated(d);
    case EHit::Left: r.setLeft(r.left() + d.x()); break;
    case EHit::Right: r.setRight(r.right() + d.x()); break;
    case EHit::Top: r.setTop(r.top() + d.y()); break;
    case EHit::Bottom: r.setBottom(r.bottom() + d.y()); break;
    case EHit::TopLeft: r.setTopLeft(r.topLeft() + d); break;
    case EHit::TopRight: r.setTopRight(r.topRight() + d); break;
    case EHit::BottomLeft: r.setBottomLeft(r.bottomLeft() + d); break;
    case EHit::BottomRight: r.setBottomRight(r.bottomRight() + d); break;
  }
  return r;
}

// Undoes the shift made in painting: with an offset of 20 and no scrolling, viewport x 50 is
// picture x 30. The result may lie outside the picture, so callers check it against the image
// size.
QPointF CViewWindow::PicturePoint(QPointF viewportPos) const {
  const CSize offset = m_pView->ImageOffset({viewport()->width(), viewport()->height()});
  return {viewportPos.x() - offset.cx + horizontalScrollBar()->value(),
          viewportPos.y() - offset.cy + verticalScrollBar()->value()};
}

void CViewWindow::ShowPointUnder(QPointF viewportPos) {
  const QPointF p = PicturePoint(viewportPos);
  const CSize size = m_pView->ImageSize();
  const bool bOn = p.x() >= 0 && p.y() >= 0 && p.x() < size.cx && p.y() < size.cy;
  const int x = static_cast<int>(p.x()), y = static_cast<int>(p.y());
  QString text = bOn ? QString::fromStdString(m_pView->PointText(x, y)) : QString();
  if (bOn) m_main.PreviewPointUnder(this, x, y);
  if (m_main.OrbitViewOn()) {
    m_orbit = bOn ? m_pView->OrbitUnder(x, y) : COrbitPath{};
    if (m_orbit.nPeriod > 0) text += QString("   period %1").arg(m_orbit.nPeriod);
    viewport()->update();
  }
  m_main.SetCoordinateText(text);
}

void CViewWindow::leaveEvent(QEvent* event) {
  m_main.SetCoordinateText(QString());
  // The repaint is asked for just when an orbit is showing.
  if (m_orbit.nValues != 0) OrbitViewChanged();
  QAbstractScrollArea::leaveEvent(event);
}

void CViewWindow::wheelEvent(QWheelEvent* event) {
  if (m_navigation.Wheel(event)) {
    event->accept();
    // The wheel can change what lies under a mouse that has not moved, so the coordinates, preview
    // and orbit are brought up to date here.
    ShowPointUnder(event->position());
  } else {
    QAbstractScrollArea::wheelEvent(event);
  }
}

void CViewWindow::keyPressEvent(QKeyEvent* event) {
  if (!m_navigation.Key(event)) QAbstractScrollArea::keyPressEvent(event);
}

void CViewWindow::mousePressEvent(QMouseEvent* event) {
  if (m_navigation.Press(event)) return;
  if (event->button() != Qt::LeftButton) return;
  m_drag = HitTracker(event->position().toPoint());
  m_dragStart = event->position().toPoint();
  m_dragOrigin = TrackerRect();
  // Before any move this is the tracker unchanged, or a single pixel when a new rubber band
  // begins.
  m_dragRect = DraggedRect(m_dragStart);
  m_bDragging = true;
  viewport()->update();
}

void CViewWindow::mouseMoveEvent(QMouseEvent* event) {
  // Comes before the navigation's turn, so the coordinates also follow the mouse while the
  // navigation uses the move.
  ShowPointUnder(event->position());
  if (m_navigation.Move(event)) return;
  const QPoint p = event->position().toPoint();
  if (m_bDragging) {
    m_dragRect = DraggedRect(p);
    viewport()->update();
    return;
  }
  viewport()->setCursor(HitTracker(p) == EHit::None ? Qt::CrossCursor : Qt::UpArrowCursor);
}

void CViewWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (m_navigation.Release(event)) return;
  if (!m_bDragging || event->button() != Qt::LeftButton) return;
  m_bDragging = false;
  const QPoint end = event->position().toPoint();
  m_dragRect = DraggedRect(end).normalized();
  const CSize client{viewport()->width(), viewport()->height()};
  const CSize scroll{horizontalScrollBar()->value(), verticalScrollBar()->value()};
  // A click that drags nothing out selects nothing: no box, not even a one-pixel one with
  // its handles about it.
  const bool bClick = m_drag == EHit::None && end == m_dragStart;
  m_pView->OnSelectionDragged(bClick ? CRect{end.x(), end.y(), end.x(), end.y()}
                                     : ToCRect(m_dragRect),
                              client, scroll);
  m_main.UpdateToolbar();  // a selection enables Zoom and Julia
}

void CViewWindow::contextMenuEvent(QContextMenuEvent* event) {
  // From the keyboard the menu opens at the view's top-left corner moved by (5, 5).
  const QPoint pos = event->reason() == QContextMenuEvent::Keyboard
                         ? viewport()->mapToGlobal(QPoint(5, 5))
                         : event->globalPos();
  m_main.ShowContextMenu(pos);
}
