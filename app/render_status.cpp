// The status panes that follow the active view's render: the iteration limit with the
// share of pixels that reached it, and a progress bar with the time taken and an estimate
// of the rest, shown once a render has run for half a second. And the automatic limit's
// setting, kept between runs.
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSettings>
#include <QStatusBar>

#include "app/main_window.h"
#include "app/view_window.h"
#include "view/render_estimate.h"

namespace {

constexpr const char* kAutomaticLimitKey = "navigate/automaticLimit";
constexpr qint64 kQuietMs = 500;  // a render quicker than this shows no bar
constexpr int kBarSteps = 1000;

}  // namespace

void CMainWindow::BuildRenderPanes() {
  m_progressPane = new QWidget;
  m_progressPane->setObjectName("progressPane");
  auto* layout = new QHBoxLayout(m_progressPane);
  layout->setContentsMargins(0, 0, 0, 0);
  m_progressBar = new QProgressBar;
  m_progressBar->setObjectName("renderProgress");
  m_progressBar->setRange(0, kBarSteps);
  m_progressBar->setMaximumWidth(160);
  m_progressBar->setMaximumHeight(m_message->fontMetrics().height() + 4);
  m_progressText = new QLabel;
  m_progressText->setObjectName("progressText");
  layout->addWidget(m_progressBar);
  layout->addWidget(m_progressText);
  m_progressPane->setVisible(false);
  statusBar()->addPermanentWidget(m_progressPane);
  m_limitPane = new QLabel;
  m_limitPane->setObjectName("limitPane");
  m_limitPane->setAccessibleName("Iteration limit");
  m_limitPane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  statusBar()->addPermanentWidget(m_limitPane);
  // The clock moves between the render's steps too (a reference orbit commits nothing).
  m_progressTimer.setInterval(250);
  connect(&m_progressTimer, &QTimer::timeout, this, [this] { UpdateRenderPanes(); });
}

void CMainWindow::UpdateRenderPanes() {
  if (!m_limitPane) return;
  CViewWindow* window = ActiveViewWindow();
  if (!window) {
    m_limitPane->clear();
    m_progressPane->setVisible(false);
    m_progressTimer.stop();
    return;
  }
  const CPlovenarView& view = window->View();
  m_limitPane->setText(QString::fromStdString(view.LimitText()));
  const CPlovenarView::CStanding standing = view.Standing();
  if (!standing.bRunning) {
    m_progressPane->setVisible(false);
    m_progressTimer.stop();
    m_pTimedView = nullptr;
    return;
  }
  if (m_pTimedView != &view || m_nTimedSerial != standing.nSerial) {
    m_pTimedView = &view;
    m_nTimedSerial = standing.nSerial;
    m_renderClock.start();
    m_phaseClock.start();
    m_bTimedReference = standing.bReference;
  }
  if (m_bTimedReference && !standing.bReference) {  // the pixels begin: their own pace
    m_bTimedReference = false;
    m_phaseClock.start();
  }
  if (!m_progressTimer.isActive()) m_progressTimer.start();
  const qint64 ms = m_renderClock.elapsed();
  if (ms < kQuietMs) return;
  m_progressBar->setValue(static_cast<int>(standing.dDone * kBarSteps));
  m_progressBar->setFormat(standing.bReference ? "reference %p%" : "%p%");
  const std::string text = ProgressText(ms / 1000.0, m_phaseClock.elapsed() / 1000.0,
                                        standing.dDone);
  m_progressText->setText(QString::fromStdString(standing.bReference ? text + " (reference)"
                                                                      : text));
  m_progressPane->setVisible(true);
}

void CMainWindow::RestoreAutomaticLimit() {
  m_session.Values().g_bAutomaticLimit = QSettings().value(kAutomaticLimitKey, true).toBool();
}

void CMainWindow::SaveAutomaticLimit() {
  QSettings().setValue(kAutomaticLimitKey, m_session.Values().g_bAutomaticLimit);
}
