// CViewWindow: one child window showing a view of a document. It paints the document's
// picture at natural size, centred when the window is larger and scrollable when it is
// smaller, drags and edits the selection with a tracker, and opens the context menu. What
// the selection means, and what the caption and status line say, the view decides.
#pragma once

#include <QAbstractScrollArea>
#include <QPoint>
#include <QRect>
#include <QTimer>

#include "app/child_window_face.h"
#include "app/main_window_hosts.h"
#include "app/navigation_input.h"
#include "app/qt_platform.h"
#include "persist/plovenar_doc.h"
#include "view/orbit_path.h"
#include "view/plovenar_view.h"

class CColorControlsWindow;
class CKernelWindow;
class QMdiSubWindow;

class CViewWindow : public QAbstractScrollArea, public CChildWindowFace {
  Q_OBJECT

 public:
  // A new view of doc, owned by the session; it closes with this window.
  CViewWindow(CViewHost& main, CPlovenarDoc& doc);
  ~CViewWindow() override;

  CPlovenarView& View() override { return *m_pView; }
  CPlovenarDoc& Document() { return m_doc; }
  CQtPlatform& Platform() { return m_platform; }
  CCommandHost& CommandHost() override { return m_main.CommandHost(); }
  QWidget* Widget() override { return this; }

  // The view's tool windows follow its dialog objects: shown while open, hidden when not.
  void SyncToolWindows();
  CColorControlsWindow* ColorWindow() const { return m_pColorWindow; }
  CKernelWindow* KernelWindow() const { return m_pKernelWindow; }

  QMdiSubWindow* SubWindow() const override;
  // The view's picture changed: scroll ranges and the paint follow, and the host is told.
  void PictureChanged() override;
  void PostCommand(int nCommand) override;
  // Scroll ranges follow the picture's size and the window's.
  void UpdateScrollRange();
  // The orbit overlay was turned on or off (F8).
  void OrbitViewChanged();
  // With "Fit Picture to Window" on: the picture takes the size of a client area of
  // client (the window's own, or the full screen's) at once, as a preview, and renders
  // once no resize has come for a moment.
  void FitPicture(QSize client);
  void FitPictureToWindow();
  // The window became the active one: a fitted picture that waited for that renders.
  void Activated();
  // Another window became the active one.
  void Deactivated();
  // Sizes the child window as the view asks; such a resize is the program's, which the
  // picture does not follow.
  void ResizeFrame(QSize size) override;
  // The orbit drawn now (none when the overlay is off or the mouse is away).
  const COrbitPath& Orbit() const { return m_orbit; }

  // The tracker's parts, for the mouse and for drawing.
  enum class EHit {
    None,
    Inside,
    Left,
    Right,
    Top,
    Bottom,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight
  };
  EHit HitTracker(QPoint p) const;
  // A point of the viewport as picture pixels, x right and y down from the top row.
  QPointF PicturePoint(QPointF viewportPos) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QRect TrackerRect() const;
  void DrawTracker(class QPainter& painter, const QRect& rect) const;
  void ShowPointUnder(QPointF viewportPos);
  void DrawOrbit(class QPainter& painter, QPointF origin) const;
  QRect DraggedRect(QPoint to) const;

  CViewHost& m_main;
  CPlovenarDoc& m_doc;
  CQtPlatform m_platform;
  CPlovenarView* m_pView = nullptr;
  CColorControlsWindow* m_pColorWindow = nullptr;
  CKernelWindow* m_pKernelWindow = nullptr;
  CNavigationInput m_navigation;
  QTimer m_fitSettle;  // the render after a run of resizes
  bool m_bOwnResize = false;
  bool m_bPainted = false;  // shown and laid out: from now on a resize is the user's
  bool m_bClosing = false;

  // A drag in progress: a new rubber band, or the tracker moved or resized.
  EHit m_drag = EHit::None;
  bool m_bDragging = false;
  COrbitPath m_orbit;  // of the point under the mouse, while the overlay is on
  QPoint m_dragStart;
  QRect m_dragOrigin;  // the tracker when the drag began
  QRect m_dragRect;    // where the drag has got to
};
