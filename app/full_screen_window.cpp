/*
 * Draws one view's picture centred on black at the largest scale that fits, and lets the user move
 * about in it. Painting and the functions handed to the navigation object share PictureRect(), so
 * a point under the pointer is converted with the placement used for drawing. The view window is
 * held through a guarded pointer that turns null when that window is destroyed, hence the tests
 * before its use.
 */
#include "app/full_screen_window.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "app/main_window_hosts.h"
#include "app/picture_image.h"
#include "app/view_window.h"

CFullScreenWindow::CFullScreenWindow(CFullScreenHost& main, CViewWindow& window)
    : QWidget(nullptr),
      m_main(main),
      m_pWindow(&window),
      m_navigation(
          main.CommandHost(), *this, [this] { return m_pWindow ? &m_pWindow->View() : nullptr; },
          [this](QPointF p) {
            const QRectF r = PictureRect();
            // An empty rectangle gives scale 1, which avoids a division by zero and also keeps a
            // vanished view window from being used here.
            const double scale = r.width() > 0 ? r.width() / m_pWindow->View().ImageSize().cx : 1;
            return QPointF((p.x() - r.left()) / scale, (p.y() - r.top()) / scale);
          },
          [this] {
            const CSize size = m_pWindow ? m_pWindow->View().ImageSize() : CSize{};
            return size.cx > 0 ? PictureRect().width() / size.cx : 1.0;
          }) {
  // close() also gets the window deleted, so LeaveFullScreen() asks for ViewWindow() before it
  // closes.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Plove-Nar");
  setCursor(Qt::CrossCursor);
  setFocusPolicy(Qt::StrongFocus);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);
}

QRectF CFullScreenWindow::PictureRect() const {
  if (!m_pWindow) return {};
  const CSize size = m_pWindow->Document().Picture().GetSize();
  if (size.cx <= 0 || size.cy <= 0) return {};
  // The smaller ratio keeps the whole picture visible: 800 by 600 on a 1920 by 1080 screen gives
  // min(2.4, 1.8) = 1.8, so 1440 by 1080 with 240 black pixels on either side.
  const double scale = std::min(static_cast<double>(width()) / size.cx,
                                static_cast<double>(height()) / size.cy);
  const double w = size.cx * scale, h = size.cy * scale;
  return {(width() - w) / 2, (height() - h) / 2, w, h};
}

void CFullScreenWindow::paintEvent(QPaintEvent*) {
  if (!m_pWindow) return;
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  DrawPicture(painter, m_pWindow->Document().Picture(), PictureRect());
}

void CFullScreenWindow::wheelEvent(QWheelEvent* event) { m_navigation.Wheel(event); }
void CFullScreenWindow::mousePressEvent(QMouseEvent* event) { m_navigation.Press(event); }
void CFullScreenWindow::mouseMoveEvent(QMouseEvent* event) { m_navigation.Move(event); }
void CFullScreenWindow::mouseReleaseEvent(QMouseEvent* event) { m_navigation.Release(event); }

void CFullScreenWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    m_main.LeaveFullScreen();
    return;
  }
  if (!m_navigation.Key(event)) QWidget::keyPressEvent(event);
}

void CFullScreenWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only while it is the full screen: on its way out it may be resized once more.
  if (m_pWindow && m_main.FullScreenWindow() == this) {
    // ShowFullScreen() stores its pointer to this window before it sets the geometry, so the first
    // resize passes the test too.
    m_pWindow->FitPicture(size());
  }
}
