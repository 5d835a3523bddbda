// Moving about through the real widget at 1024 × 768: from a wheel notch to the first frame
// that shows the change (the scaled preview painted), and from Back or Forward to a kept
// picture on screen. A frame at 60 Hz is 16.7 ms. The render that follows a notch is not
// timed. Last, how long a notch over a poster and the opening of a big picture hold the
// window's thread. Run it with QT_QPA_PLATFORM=offscreen where there is no display.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QMdiArea>
#include <memory>
#include <string>

#include "app/main_window.h"
#include "app/program.h"
#include "app/view_window.h"
#include "base/large_buffer.h"
#include "persist/plovenar_doc.h"

namespace {

struct CProgram {
  QTemporaryDir dir;
  CSession session;
  std::unique_ptr<CMainWindow> main;
  CViewWindow* window = nullptr;
};
CProgram* g_program = nullptr;

void RenderAll() {
  QElapsedTimer timer;
  timer.start();
  QCoreApplication::processEvents();
  while (g_program->session.NeedsTicks() && timer.elapsed() < 60000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
}

CViewWindow& Window() { return *g_program->window; }

// A notch over a point of the picture, and the frame that shows it.
void Notch(int nDelta) {
  QWidget* viewport = Window().viewport();
  const QPointF at(300, 200);
  QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, nDelta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &event);
  viewport->repaint();
}

void BM_WheelNotchToFrame(benchmark::State& state) {
  int nDelta = 120;
  for (auto _ : state) {
    Notch(nDelta);
    state.PauseTiming();
    RenderAll();
    nDelta = -nDelta;  // in and out again: the same two places throughout
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WheelNotchToFrame)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_BackOrForwardToAKeptPicture(benchmark::State& state) {
  Notch(120);
  RenderAll();
  bool bBack = true;
  for (auto _ : state) {
    g_program->main->Execute(bBack ? commands::kBack : commands::kForward);
    Window().viewport()->repaint();
    if (g_program->session.NeedsTicks()) state.SkipWithError("the kept picture was rendered");
    bBack = !bBack;
  }
}
BENCHMARK(BM_BackOrForwardToAKeptPicture)->Unit(benchmark::kMillisecond)->Iterations(200);

// Orbit View on: a mouse move over the picture, the orbit traced, and the frame that shows
// it, alternating between two neighbouring points of the period-3 bulb, whose orbits run
// to the limit ("values" counts what was traced).
void BM_OrbitViewMouseMoveToFrame(benchmark::State& state) {
  if (!g_program->main->OrbitViewOn()) g_program->main->Execute(commands::kOrbitView);
  QWidget* viewport = Window().viewport();
  const CParameterSet& p = Window().View().Params();
  const CSize size = Window().View().ImageSize();
  // The picture's pixel of −0.1226 + 0.7449i, and where the viewport shows it.
  const QPointF origin = Window().PicturePoint(QPointF(0, 0));
  const QPointF pixel((-0.1226 - p.m_dLeft) / (p.m_dRight - p.m_dLeft) * size.cx,
                      size.cy - (0.7449 - p.m_dBottom) / (p.m_dTop - p.m_dBottom) * size.cy);
  int i = 0;
  for (auto _ : state) {
    const QPointF at = pixel - origin + QPointF(i++ & 1, 0);
    QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    viewport->repaint();
  }
  state.counters["values"] = Window().Orbit().nValues;
  g_program->main->Execute(commands::kOrbitView);
}
BENCHMARK(BM_OrbitViewMouseMoveToFrame)->Unit(benchmark::kMillisecond)->Iterations(200);

// Pictures too big to be moved or read on the window's thread. They run last: the window
// keeps the poster's size after them.
constexpr int kPoster = 30000;  // XY Size 30000 × 30000: 2.7 GB

// Events until the picture has changed (the job's set-up has installed what it made), then
// the render stopped.
void UntilPictureChanges(std::uint64_t nChanges) {
  CPlovenarView& view = Window().View();
  QElapsedTimer timer;
  timer.start();
  while (view.GetDocument().Picture().Changes() == nChanges && timer.elapsed() < 120000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  g_program->main->Execute(commands::kAbort);
  QCoreApplication::processEvents();
}

// A notch over the poster, until the window's thread takes the next event. The preview
// is made by the render's set-up on a worker, and is not timed.
void BM_PosterNotchHoldsTheWindow(benchmark::State& state) {
  CPlovenarView& view = Window().View();
  if (view.ImageSize() != CSize{kPoster, kPoster}) {
    const std::uint64_t n = view.GetDocument().Picture().Changes();
    view.OnImageSize(10, kPoster, kPoster);
    g_program->main->TicksIfNeeded();
    UntilPictureChanges(n);
  }
  int nDelta = 120;
  for (auto _ : state) {
    const std::uint64_t n = view.GetDocument().Picture().Changes();
    Notch(nDelta);
    state.PauseTiming();
    UntilPictureChanges(n);
    nDelta = -nDelta;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PosterNotchHoldsTheWindow)->Unit(benchmark::kMillisecond)->Iterations(6);

// A 16000 × 16000 PNG opened from the window: until the window's thread takes the next
// event ("held"), and until its window is open ("open"). Read in place, as a picture named
// on the command line is, the window's thread is held for all of it.
std::string BigPng() {
  static const std::string path = [] {
    CImageBuffer big;
    big.Create(16000, 16000);
    const std::string p = QDir::current().filePath("big.png").toStdString();
    big.WritePicture(p);
    return p;
  }();
  return path;
}

void BM_BigPngOpenHoldsTheWindow(benchmark::State& state) {
  const std::string path = BigPng();
  double dOpen = 0;
  for (auto _ : state) {
    const int nWindows = g_program->main->MdiArea()->subWindowList().size();
    QElapsedTimer timer;
    timer.start();
    g_program->main->OpenDocumentLater(path);
    state.PauseTiming();
    while (g_program->main->MdiArea()->subWindowList().size() == nWindows) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    dOpen += timer.nsecsElapsed() * 1e-9;
    g_program->main->Execute(commands::kClose);
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["open_s"] = dOpen / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BigPngOpenHoldsTheWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BigPngOpenInPlace(benchmark::State& state) {
  const std::string path = BigPng();
  for (auto _ : state) {
    g_program->main->OpenDocument(path);
    state.PauseTiming();
    g_program->main->Execute(commands::kClose);
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BigPngOpenInPlace)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  KeepLargeBlocksMapped();  // as the program does
  QApplication app(argc, argv);
  CProgram program;
  g_program = &program;
  QDir::setCurrent(program.dir.path());
  program.main = StartProgram(program.session, {});
  if (!program.main) return 1;
  RenderAll();
  program.window = program.main->ActiveViewWindow();
  program.window->View().OnImageSize(5, 0, 0);  // 1024 × 768
  program.window->View().OnReset();
  program.main->TicksIfNeeded();
  RenderAll();
  // The whole picture in sight.
  program.main->showNormal();
  program.main->resize(1300, 1000);
  program.window->SubWindow()->resize(1024 + 40, 768 + 60);
  QCoreApplication::processEvents();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  program.main->close();
  program.session.End(program.main->AppPlatform());
  return 0;
}
