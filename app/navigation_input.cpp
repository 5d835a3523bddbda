/*
 * Turns a widget's wheel, mouse and key events into moves of the view it shows. The view is asked
 * for anew at each event and may be null. A middle-button drag runs from Press through Move to
 * Release, sharing m_bPanning, m_last and m_bContinuing; moves made directly on the view end in
 * Done, so that the tools and ticks follow.
 */
#include "app/navigation_input.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <cmath>

#include "app/main_window_hosts.h"
#include "session/command_catalogue.h"
#include "view/plovenar_view.h"

// Only activate may be left empty; the other callbacks are called without a check.
CNavigationInput::CNavigationInput(CCommandHost& main, QWidget& widget,
                                   std::function<CPlovenarView*()> view,
                                   std::function<QPointF(QPointF)> toPicture,
                                   std::function<double()> scale,
                                   std::function<void()> activate)
    : m_main(main),
      m_widget(widget),
      m_view(std::move(view)),
      m_toPicture(std::move(toPicture)),
      m_scale(std::move(scale)),
      m_activate(std::move(activate)) {}

void CNavigationInput::Done() { m_main.AfterToolAction(); }

bool CNavigationInput::Wheel(QWheelEvent* event) {
  CPlovenarView* view = m_view();
  if (!view) return false;
  // Alt turns a vertical wheel horizontal; either way it is the same wheel.
  const QPoint angle = event->angleDelta();
  const int nDelta = angle.y() != 0 ? angle.y() : angle.x();
  if (nDelta == 0) return false;
  // Only the active window's render advances: the window turned over becomes it.
  if (m_activate) m_activate();
  // Rounded down, not towards zero: a point at -0.5 becomes pixel -1, outside the picture, where a
  // plain cast would give 0.
  const QPointF p = m_toPicture(event->position());
  view->OnWheel(nDelta, event->modifiers().testFlag(Qt::ControlModifier),
                static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
  Done();
  return true;
}

bool CNavigationInput::Press(QMouseEvent* event) {
  const Qt::MouseButton button = event->button();
  // Execute is given no window, so the view's own window is made active before the command runs.
  if (m_activate && (button == Qt::BackButton || button == Qt::ForwardButton ||
                     button == Qt::MiddleButton)) {
    m_activate();
  }
  switch (button) {
    case Qt::BackButton: m_main.Execute(commands::kBack); return true;
    case Qt::ForwardButton: m_main.Execute(commands::kForward); return true;
    case Qt::MiddleButton:
      // The press counts as taken even when no drag can start.
      if (!m_view() || !m_view()->CanNavigate()) return true;
      m_bPanning = true;
      m_bContinuing = false;
      m_last = event->position();
      m_widget.setCursor(Qt::ClosedHandCursor);
      return true;
    default: return false;
  }
}

bool CNavigationInput::Move(QMouseEvent* event) {
  if (!m_bPanning) return false;
  if (!event->buttons().testFlag(Qt::MiddleButton)) {  // its release went elsewhere
    m_bPanning = false;
    m_widget.setCursor(Qt::CrossCursor);
    return false;
  }
  CPlovenarView* view = m_view();
  // At a scale of 2, a move of 10 screen pixels pans 5 picture pixels. The scale must not be zero.
  const QPointF d = (event->position() - m_last) / m_scale();
  m_last = event->position();
  if (view && (d.x() != 0 || d.y() != 0)) {
    // The flag is false for the first step of a drag and true for the rest.
    view->OnPan(d.x(), d.y(), m_bContinuing);
    m_bContinuing = true;
    Done();
  }
  return true;
}

bool CNavigationInput::Release(QMouseEvent* event) {
  if (!m_bPanning || event->button() != Qt::MiddleButton) return false;
  m_bPanning = false;
  m_widget.setCursor(Qt::CrossCursor);
  return true;
}

bool CNavigationInput::Key(QKeyEvent* event) {
  CPlovenarView* view = m_view();
  // Keypad arrows carry KeypadModifier, so it is ignored; with Ctrl, Shift or Alt the key is left
  // to others.
  if (!view || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  switch (event->key()) {
    case Qt::Key_Left: view->OnPanStep(-1, 0); break;
    case Qt::Key_Right: view->OnPanStep(1, 0); break;
    // Steps count upwards as positive, unlike the drag's y, which grows downwards.
    case Qt::Key_Up: view->OnPanStep(0, 1); break;
    case Qt::Key_Down: view->OnPanStep(0, -1); break;
    default: return false;
  }
  Done();
  return true;
}
