// Whole deep renders as the command line makes them, on 1 and 2 threads: c = i at widths
// 1e-1000, 1e-3000 and 1e-10000 (320 × 240, limit 30000), the view of
// docs/deep-minibrot-1e-20.plv (1024 × 768, limit 12000), and its minibrot of period 5230
// itself at width 1e-25 (512 × 384, limit 50000). Each reports its time, the steps its
// pixels count (the colour indices less one), the time per counted step, the steps every
// pixel skipped and the share of pixels at the limit.
//
// A render this deep takes seconds to minutes: one iteration each.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench/bench_view.h"
#include "plane/deep_place.h"
#include "compute/deep_render.h"

namespace {

struct CDeepViewCase {
  const char* what;
  const char* re;
  const char* im;
  const char* magnification;  // 4.67 / width for 320 × 240
  int nLimit;
  CSize size;
};

const CDeepViewCase kViews[] = {
    {"c=i 1e-1000", "0", "1", "4.67e1000", 30000, {320, 240}},
    {"c=i 1e-3000", "0", "1", "4.67e3000", 30000, {320, 240}},
    {"c=i 1e-10000", "0", "1", "4.67e10000", 30000, {320, 240}},
    {"minibrot 1e-20", "-1.256000993589671448461334512703683559445094535058003809796421",
     "0.382393898190923538029748594329531860310117382214736502358296", "4.67e20", 12000,
     {1024, 768}},
    {"minibrot 5230 itself 1e-25", "-1.25600099358967144846443451270368355665700865841465474",
     "0.38239389819092353802804859432953185691260879654071525", "4.67e25", 50000, {512, 384}},
};

void BM_DeepView(benchmark::State& state) {
  const CDeepViewCase& v = kViews[state.range(0)];
  const int nThreads = static_cast<int>(state.range(1));
  double seconds = 0;
  for (auto _ : state) {
    // The command line's way: no steps in flight, eight units a step, planes kept to count.
    CBenchView b(nThreads, v.size, false, true, 8);
    CParameterSet p = b.view->Params();
    p.m_nFormula = 1;
    p.m_nMaxIter = v.nLimit;
    SetDeepPlace(p, v.re, v.im, v.magnification);
    b.view->SetParams(p);
    const auto t0 = std::chrono::steady_clock::now();
    b.view->RequestRender();
    b.RenderToEnd();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!b.view->RenderFinished()) state.SkipWithError("the render did not finish");
    const CPixelPlanes& planes = b.view->Planes();
    double steps = 0, atLimit = 0;
    for (std::size_t i = 0; i < planes.Count(); ++i) {
      const int index = planes.Entries()[i].nIndex;
      steps += index - 1;
      atLimit += index > v.nLimit;
    }
    const auto deep = b.view->DeepReferences();
    state.counters["seconds"] = seconds;
    state.counters["counted_steps"] = steps;
    state.counters["ns_per_counted_step"] = seconds * 1e9 / steps;
    state.counters["skipped_per_pixel"] = deep ? deep->SkippedSteps() : 0;
    state.counters["share_at_limit"] = atLimit / static_cast<double>(planes.Count());
  }
  state.SetLabel(v.what);
}
BENCHMARK(BM_DeepView)
    ->ArgNames({"view", "threads"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1, 2}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
