#include "app/julia_preview_dock.h"

#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "app/main_window_hosts.h"
#include "app/view_window.h"

CJuliaPreviewDock::CJuliaPreviewDock(CPreviewHost& main, CRenderPool& pool)
    : QDockWidget("Julia Preview", main.DialogParent()), m_main(main), m_preview(pool) {
  setObjectName("juliaPreviewDock");
  m_label = new QLabel(this);
  m_label->setMinimumSize(64, 48);
  m_label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  m_label->setWordWrap(true);  // for a refusal shown instead of a picture
  m_label->setToolTip("Click to open this Julia set");
  setWidget(m_label);
  // Hidden, it lets go of what it was computing.
  connect(this, &QDockWidget::visibilityChanged, this, [this](bool bVisible) {
    if (!bVisible) m_preview.Cancel();
    // 256 × 192 the first time it is shown, unless the last run left it otherwise.
    if (bVisible && !m_bSized) {
      m_bSized = true;
      if (m_label->width() < 200) m_main.ResizeDock(this, 256 + 8);
    }
  });
}

void CJuliaPreviewDock::PointUnder(CViewWindow* window, int x, int y) {
  if (!isVisible() || !window) return;
  CPlovenarView& view = window->View();
  // As wide as the panel, at the picture's usual 4:3 (or as tall as the panel allows).
  const QSize area = m_label->contentsRect().size();
  const int w = std::max(std::min(area.width(), area.height() * 4 / 3), 8);
  const CSize size{w, std::max(w * 3 / 4, 6)};
  if (view.Params().m_bJulia) {
    // A Julia picture's points are no constants: the panel shows where its constant lies
    // in the formula's Mandelbrot-mode picture, once for each constant.
    const CComplex constant{view.Params().m_dJuliaX, view.Params().m_dJuliaY};
    if (m_bMandelbrot && m_window == window && m_constant == constant && m_size == size) return;
    m_bMandelbrot = true;
    m_constant = constant;
    m_size = size;
    m_window = window;
    m_nShown = 0;
    Start(view, view.MandelbrotPreviewRecipe(size), size);
    return;
  }
  m_bMandelbrot = false;
  m_window = window;
  m_seed = view.PlanePointUnder(x, y);
  m_nShown = 0;
  Start(view, view.JuliaPreviewRecipe(m_seed, size), size);
}

void CJuliaPreviewDock::Start(const CPlovenarView& view,
                              std::shared_ptr<const CPixelRecipe> recipe, CSize size) {
  // A limit the render refuses is refused here too, in the panel: a message box for every
  // move of the mouse would be no help.
  if (!recipe) {
    m_label->setText(QString::fromStdString(view.StatisticsRefusal()));
    m_size = {};  // the next move tries again: the limit may have changed by then
  }
  m_preview.Start(std::move(recipe), size);
}

void CJuliaPreviewDock::WorkDone() {
  std::vector<std::uint8_t> bgr;
  CSize size;
  const int pass = m_preview.Latest(&bgr, &size);
  if (pass == 0 || pass == m_nShown) return;
  m_nShown = pass;
  QImage image(size.cx, size.cy, QImage::Format_RGB888);
  for (int y = 0; y < size.cy; ++y) {
    // Rows come from the bottom, blue first.
    const std::uint8_t* from =
        bgr.data() + 3 * static_cast<std::size_t>(size.cy - 1 - y) * size.cx;
    std::uint8_t* to = image.scanLine(y);
    for (int x = 0; x < size.cx; ++x) {
      to[3 * x] = from[3 * x + 2];
      to[3 * x + 1] = from[3 * x + 1];
      to[3 * x + 2] = from[3 * x];
    }
  }
  if (m_bMandelbrot) {  // the constant, at the centre
    QPainter painter(&image);
    painter.setPen(QPen(Qt::white, 1.5));
    const QPointF c(size.cx / 2.0, size.cy / 2.0);
    painter.drawLine(c - QPointF(7, 0), c + QPointF(7, 0));
    painter.drawLine(c - QPointF(0, 7), c + QPointF(0, 7));
    painter.drawEllipse(c, 4, 4);
  }
  m_label->setPixmap(QPixmap::fromImage(image));
}

void CJuliaPreviewDock::OpenJulia() {
  if (!m_window || m_bMandelbrot) return;
  // The window previewed, which need not be the active one, and the very constant shown.
  m_main.OpenJuliaOf(m_window, m_seed);
}

void CJuliaPreviewDock::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton &&
      m_label->geometry().contains(event->position().toPoint())) {
    OpenJulia();
    return;
  }
  QDockWidget::mousePressEvent(event);
}
