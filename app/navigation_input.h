// CNavigationInput: the mouse and keys that move a view about in place, for every widget
// that shows its picture (the child window, the full screen). The wheel zooms about the
// pointer, the middle button drags, the side buttons go back and forward, the arrow keys
// pan by an eighth of the view.
#pragma once

#include <QPointF>
#include <functional>

class CCommandHost;
class CPlovenarView;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class QWidget;

class CNavigationInput {
 public:
  // toPicture: a point of the widget as picture pixels (x right, y down from the top row);
  // scale: screen pixels per picture pixel.
  CNavigationInput(CCommandHost& main, QWidget& widget, std::function<CPlovenarView*()> view,
                   std::function<QPointF(QPointF)> toPicture, std::function<double()> scale,
                   std::function<void()> activate = {});

  // Each returns true when it took the event.
  bool Wheel(QWheelEvent* event);
  bool Press(QMouseEvent* event);
  bool Move(QMouseEvent* event);
  bool Release(QMouseEvent* event);
  bool Key(QKeyEvent* event);

 private:
  void Done();

  CCommandHost& m_main;
  QWidget& m_widget;
  std::function<CPlovenarView*()> m_view;
  std::function<QPointF(QPointF)> m_toPicture;
  std::function<double()> m_scale;
  std::function<void()> m_activate;  // the view's window becomes the active one
  bool m_bPanning = false;
  bool m_bContinuing = false;
  QPointF m_last;
};
