// The Julia preview on the window's pool (two cores: two workers, the window's thread
// computing nothing): from the start of a point to its first pass (one pixel in 8 × 8) and
// to its last, at 256 × 192 for formula 1 at limit 1000; and a 1024 × 768 render of the
// window (limit 1000) alone, and with a preview started again every 5 ms beside it.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "base/usable_cpus.h"
#include "batch/console_platform.h"
#include "persist/plovenar_doc.h"
#include "compute/julia_preview.h"
#include "view/plovenar_view.h"

namespace {

struct CBench {
  explicit CBench(CSize size) : pool(UsableCpus()), doc(platform) {
    app.g_nDefaultWidth = size.cx;
    app.g_nDefaultHeight = size.cy;
    app.g_bStepsInFlight = true;
    doc.SetImageSize(size);
    doc.Picture().Create(size.cx, size.cy);
    view = std::make_unique<CPlovenarView>(doc, platform, app, pool);
    {
      CParameterSet p = view->Params();
      p.m_nMaxIter = 1000;
      view->SetParams(p);
    }
  }
  ~CBench() {
    view.reset();
    pool.WaitIdle();
  }
  void RenderToEnd() {
    while (view->IsRendering()) {
      view->OnUpdate(kTickHint);
      if (view->WaitingForWorkers()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  CAppValues app;
  CRenderPool pool;
  CConsolePlatform platform;
  CPlovenarDoc doc;
  std::unique_ptr<CPlovenarView> view;
};

constexpr CSize kPreview{256, 192};

void Preview(benchmark::State& state, int nPass) {
  CBench b({320, 240});
  CJuliaPreview preview(b.pool);
  int i = 0;
  for (auto _ : state) {
    // Points of the seahorse valley, a new one each time.
    preview.Start(b.view->JuliaPreviewRecipe({-0.745 + 1e-4 * (i++ % 50), 0.11}, kPreview),
                  kPreview);
    while (preview.Latest() < nPass) {
    }
    state.PauseTiming();
    preview.Cancel();
    b.pool.WaitIdle();
    state.ResumeTiming();
  }
}

void BM_PreviewFirstPass(benchmark::State& state) { Preview(state, 1); }
BENCHMARK(BM_PreviewFirstPass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PreviewFinished(benchmark::State& state) { Preview(state, CJuliaPreview::kPasses); }
BENCHMARK(BM_PreviewFinished)->Unit(benchmark::kMillisecond)->UseRealTime();

// range(0): previews beside the render (1) or not (0).
void BM_WindowRender(benchmark::State& state) {
  CBench b({1024, 768});
  CJuliaPreview preview(b.pool);
  for (auto _ : state) {
    std::atomic<bool> bDone{false};
    std::thread mouse;
    if (state.range(0) != 0) {
      mouse = std::thread([&] {
        for (int i = 0; !bDone.load(); ++i) {
          preview.Start(b.view->JuliaPreviewRecipe({-0.745 + 1e-4 * (i % 50), 0.11}, kPreview),
                        kPreview);
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
      });
    }
    b.view->OnFormula(1);
    b.RenderToEnd();
    bDone = true;
    if (mouse.joinable()) mouse.join();
    state.PauseTiming();
    preview.Cancel();
    b.pool.WaitIdle();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WindowRender)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
