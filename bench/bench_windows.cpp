// A long session in the desktop program, measured: 50 windows opened, each rendering a
// 1024 × 768 picture (one in five with a statistics filter), and closed again, with the
// resident memory before, after the first and after the last; and the worker threads
// while five windows are open. Run it with QT_QPA_PLATFORM=offscreen where there is no
// display.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <malloc.h>
#include <unistd.h>

#include "app/main_window.h"
#include "app/program.h"
#include "app/view_window.h"
#include "base/large_buffer.h"
#include "base/usable_cpus.h"

namespace {

double ResidentMegabytes() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

int Threads() {
  int n = 0;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* e = readdir(dir)) n += e->d_name[0] != '.';
    closedir(dir);
  }
  return n;
}

// Runs the event loop until the session has nothing left to render.
void RenderAll(CSession& session) {
  QElapsedTimer timer;
  timer.start();
  QCoreApplication::processEvents();
  while (session.NeedsTicks() && timer.elapsed() < 60000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
}

CViewWindow* OpenRendering(CMainWindow& main, CSession& session, int n) {
  CViewWindow* window = main.NewDocument();
  CPlovenarView& view = window->View();
  view.OnImageSize(5, 0, 0);  // 1024 × 768
  if (n % 5 == 4) view.OnFilter(28);
  view.OnReset();
  main.TicksIfNeeded();
  RenderAll(session);
  return window;
}

}  // namespace

int main(int argc, char** argv) {
  KeepLargeBlocksMapped();  // as the program does
  QApplication app(argc, argv);
  QTemporaryDir dir;
  const QString old = QDir::currentPath();
  QDir::setCurrent(dir.path());
  {
    CSession session;
    std::unique_ptr<CMainWindow> main = StartProgram(session, {}, [](const std::string&) {});
    if (!main) return 1;
    RenderAll(session);
    const int nThreadsOne = Threads();
    std::vector<CViewWindow*> five;
    for (int i = 0; i < 4; ++i) five.push_back(OpenRendering(*main, session, i));
    std::printf("threads: %d with one window, %d with five; %d workers; %d usable CPUs\n",
                nThreadsOne, Threads(), session.Pool().Threads(), UsableCpus());
    for (CViewWindow* w : five) delete w->SubWindow();
    QCoreApplication::processEvents();

    const double before = ResidentMegabytes();
    double afterFirst = 0;
    const int nWindows = argc > 1 ? std::atoi(argv[1]) : 50;
    for (int i = 0; i < nWindows; ++i) {
      CViewWindow* w = OpenRendering(*main, session, i);
      delete w->SubWindow();
      QCoreApplication::processEvents();
      if (i == 0) afterFirst = ResidentMegabytes();
      if ((i + 1) % 25 == 0) {
        const struct mallinfo2 m = mallinfo2();
        std::printf("  after %d: %.1f MB (heap %.1f MB in use, %.1f MB free; mapped %.1f MB)\n", i + 1,
                    ResidentMegabytes(), m.uordblks / 1048576.0, m.fordblks / 1048576.0,
                    m.hblkhd / 1048576.0);
      }
    }
    std::printf("resident: %.1f MB before, %.1f MB after the first window, %.1f MB after %d\n",
                before, afterFirst, ResidentMegabytes(), nWindows);
    EndProgram(session, std::move(main));
  }
  QDir::setCurrent(old);
  return 0;
}
