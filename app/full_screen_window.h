// CFullScreenWindow: one view's picture alone on the screen, as large as fits, on black;
// with "Fit Picture to Window" on, rendered at the screen's size.
// The wheel, the middle button, the side buttons and the arrow keys move about as in the
// child window; Escape or F11 leaves.
#pragma once

#include <QPointer>
#include <QWidget>

#include "app/navigation_input.h"

class CFullScreenHost;
class CViewWindow;

class CFullScreenWindow : public QWidget {
  Q_OBJECT

 public:
  CFullScreenWindow(CFullScreenHost& main, CViewWindow& window);

  CViewWindow* ViewWindow() const { return m_pWindow; }
  // Where the picture stands and how large it is drawn.
  QRectF PictureRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  CFullScreenHost& m_main;
  QPointer<CViewWindow> m_pWindow;
  CNavigationInput m_navigation;
};
