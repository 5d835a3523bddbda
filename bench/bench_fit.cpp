// "Fit Picture to Window" in the desktop program, measured: a picture's window resized so
// that the picture is 1520 × 880, and the time from the resize to the first paint of the
// remapped old picture, and to the finished picture (which includes the wait for the
// resizes to settle). For the seed place and for deep places. Not a Google Benchmark: the
// times of a real window, under a display (Xvfb does) or QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/main_window.h"
#include "app/program.h"
#include "app/view_window.h"
#include "plane/deep_place.h"

namespace {

constexpr int kRuns = 5;

// Notes the first paint of the viewport after it is armed.
class CPaintClock : public QObject {
 public:
  void Arm(const QElapsedTimer& timer) {
    m_pTimer = &timer;
    m_nPainted = -1;
  }
  qint64 Painted() const { return m_nPainted; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && m_pTimer && m_nPainted < 0) {
      m_nPainted = m_pTimer->nsecsElapsed();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  const QElapsedTimer* m_pTimer = nullptr;
  qint64 m_nPainted = -1;
};

bool Busy(CSession& session, CViewWindow& window) {
  return session.NeedsTicks() || window.View().FitPending();
}

void RunUntilIdle(CSession& session, CViewWindow& window) {
  QElapsedTimer timer;
  timer.start();
  QCoreApplication::processEvents();
  while (Busy(session, window) && timer.elapsed() < 120000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
}

// Outer size of the child window whose picture is w × h.
QSize FrameFor(CViewWindow& window, int w, int h) {
  const QSize margin = window.SubWindow()->size() - window.maximumViewportSize();
  return QSize(w, h) + margin;
}

void Measure(const char* name, CSession& session, CViewWindow& window, CPaintClock& clock,
             QSize small) {
  std::vector<double> first, done;
  for (int run = 0; run < kRuns; ++run) {
    window.SubWindow()->resize(FrameFor(window, small.width(), small.height()));
    RunUntilIdle(session, window);
    QElapsedTimer timer;
    timer.start();
    clock.Arm(timer);
    window.SubWindow()->resize(FrameFor(window, 1520, 880));
    while (clock.Painted() < 0 && timer.elapsed() < 10000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    first.push_back(clock.Painted() / 1e6);
    RunUntilIdle(session, window);
    done.push_back(timer.nsecsElapsed() / 1e6);
    const CSize size = window.View().ImageSize();
    if (size.cx != 1520 || size.cy != 880) {
      std::printf("%s: the picture is %d x %d, not 1520 x 880\n", name, size.cx, size.cy);
      return;
    }
  }
  // The render alone at that size, for comparison: "Draw".
  QElapsedTimer timer;
  timer.start();
  window.View().OnDraw();
  window.CommandHost().AfterToolAction();
  RunUntilIdle(session, window);
  const double dDraw = timer.nsecsElapsed() / 1e6;
  std::sort(first.begin(), first.end());
  std::sort(done.begin(), done.end());
  std::printf("%-30s from %d x %d: remapped picture painted %5.1f ms, finished %7.1f ms "
              "(medians of %d; best %.1f, worst %.1f); Draw alone %.1f ms\n",
              name, small.width(), small.height(), first[kRuns / 2], done[kRuns / 2], kRuns,
              done.front(), done.back(), dDraw);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTemporaryDir dir;
  QDir::setCurrent(dir.path());
  CSession session;
  std::unique_ptr<CMainWindow> main = StartProgram(session, {}, [](const std::string& text) {
    std::printf("message: %s\n", text.c_str());
  });
  if (!main) return 1;
  main->SetFitPicture(true);
  CViewWindow* window = main->ActiveViewWindow();
  RunUntilIdle(session, *window);
  CPaintClock clock;
  window->viewport()->installEventFilter(&clock);
  Measure("seed place (magnification 1)", session, *window, clock, QSize(760, 440));
  Measure("seed place", session, *window, clock, QSize(320, 240));
  struct CDeep {
    const char* name;
    const char* magnification;
    int nMaxIter;
  };
  for (const CDeep& d : {CDeep{"seahorse valley at 1e20", "1e20", 5000},
                         CDeep{"seahorse valley at 1e30", "1e30", 5000}}) {
    CParameterSet p = window->View().Params();
    SetDeepPlace(p, "-0.74364388703715870475219150611477",
                 "0.13182590420531197049313205638581", d.magnification);
    p.m_nMaxIter = d.nMaxIter;
    window->View().SetParams(p);
    main->Execute(commands::kDraw);
    RunUntilIdle(session, *window);
    Measure(d.name, session, *window, clock, QSize(760, 440));
  }
  EndProgram(session, std::move(main));
  return 0;
}
