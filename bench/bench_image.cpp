// Picture operations: MapColors over 1024 × 1024 (colour cycling calls it once per idle
// turn) and one full kernel pass over 1024 × 768 through the view's render loop.
#include <benchmark/benchmark.h>

#include "base/usable_cpus.h"
#include "batch/console_platform.h"
#include "persist/plovenar_doc.h"
#include "view/plovenar_view.h"

namespace {

void BM_MapColors(benchmark::State& state) {
  CImageBuffer dib;
  dib.Create(1024, 1024);
  CPixelPlanes planes;
  planes.Allocate(1024, 1024);
  for (std::size_t i = 0; i < planes.Count(); ++i) {
    const auto v = static_cast<std::int32_t>(i * 2654435761u >> 20);
    planes.Entries()[i] = {v % 7 == 0 ? 0 : v, v, v / 3, v * 5};
  }
  int start = 0;
  for (auto _ : state) {
    dib.MapColors(2, 3, 5, start, 58, 27, planes, 4);
    start = (start + 2) & 255;
    benchmark::DoNotOptimize(dib.GetBits());
  }
  state.counters["per_pixel"] =
      benchmark::Counter(1024.0 * 1024.0, benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
}
BENCHMARK(BM_MapColors)->Unit(benchmark::kMillisecond);

void BM_KernelPass(benchmark::State& state) {
  CAppValues app;
  app.g_nDefaultWidth = 1024;
  app.g_nDefaultHeight = 768;
  CRenderPool pool(UsableCpus() - 1);  // and this thread, as the command line
  CConsolePlatform platform;
  CPlovenarDoc doc(platform);
  doc.SetImageSize({1024, 768});
  doc.Picture().Create(1024, 768);  // the test pattern: every kind of neighbourhood
  CPlovenarView view(doc, platform, app, pool);
  view.KernelDlg().m_weights = KernelPreset(EKernelPreset::Blur).weights;
  for (auto _ : state) {
    view.OnKernelApply();
    while (view.IsRendering()) view.OnUpdate(kTickHint);
  }
}
BENCHMARK(BM_KernelPass)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
