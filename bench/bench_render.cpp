// Whole renders through the view's steps, against calling _formulae for the same pixels
// directly, and what the window's thread sees: its longest step, and how soon it may step
// again after Abort or a new request.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "bench/bench_view.h"

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kMaxIter = 1000;

void BM_RenderThroughTicks(benchmark::State& state) {
  CBenchView b(1, {kWidth, kHeight}, false);
  {
    CParameterSet p = b.view->Params();
    p.m_nMaxIter = kMaxIter;
    b.view->SetParams(p);
  }
  for (auto _ : state) {
    b.view->OnFormula(1);
    b.RenderToEnd();
  }
}
BENCHMARK(BM_RenderThroughTicks)->Unit(benchmark::kMillisecond);

void BM_FormulaeDirectly(benchmark::State& state) {
  CBenchView b(1, {kWidth, kHeight}, false);  // only for its binding and its window
  CPlovenarView& view = *b.view;
  view.ComputeWindow();
  const PFN_FORMULAE formulae = view.FormulaLibrary().Formulae();
  view.FormulaLibrary().Initialize()(0, 1, 0.02, 1, 1, 20, 150, nullptr, nullptr, 2, 2, 2, 143,
                                     58, 27);
  const double left = view.Params().m_dLeft, bottom = view.Params().m_dBottom;
  const double dx = view.Params().m_dRight - view.Params().m_dLeft;
  const double dy = view.Params().m_dTop - view.Params().m_dBottom;
  for (auto _ : state) {
    for (int x = 0; x < kWidth; ++x) {
      for (int y = 0; y < kHeight; ++y) {
        const double cx = left + x * dx / kWidth;
        const double cy = bottom + y * dy / kHeight;
        EngineResult r;
        formulae(&r, 1, 0, 0, 4, kMaxIter, cx, cy, cx, cy);
        benchmark::DoNotOptimize(r);
      }
    }
  }
}
BENCHMARK(BM_FormulaeDirectly)->Unit(benchmark::kMillisecond);

// The parameter file of a standard job: zoom 0 the full view, 1 the boundary zoom.
std::string CompareJobFile(bool bZoom) {
  const double cx = bZoom ? -0.743643887037151 : -0.5;
  const double cy = bZoom ? 0.131825904205330 : 0.0;
  const double w = bZoom ? 1e-4 : 4.0;
  const double h = w * 3 / 4;
  auto real = [](double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return std::string(text);
  };
  const std::vector<std::string> lines{
      "1.) ", "1", "0", "1", "1000", "143", "58", "27", "2", "2", "2", "4.000000",
      real(cx - w / 2), real(cy - h / 2), real(cx + w / 2), real(cy + h / 2),
      "-1.5", "-1.5", "1.5", "1.5", real(cx), real(cy), "0", "0", "1.000000", "1.000000",
      "0.000000", "0.020000", "0", "0", "1e-11", "0", "4", "20", "150", "1", "0", "1", "1",
      "0", "0"};
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  const std::string path = std::filesystem::temp_directory_path() /
                           ("plovenar_bench_" + std::to_string(::getpid()) + ".plv");
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// The two standard jobs (1024 × 768, limit 1000, formula 1) without process
// start-up and file writing: "in_flight" 0 as the command line renders them (no planes,
// eight units a step, the steps waiting for their units), 1 as the window does (planes
// kept, the units in the workers' hands between steps, and the steps resting until the
// pool's wake).
void BM_CompareJobRender(benchmark::State& state) {
  const std::string path = CompareJobFile(state.range(0) == 1);
  const bool bInFlight = state.range(2) == 1;
  CBenchView b(static_cast<int>(state.range(1)), {1024, 768}, bInFlight, bInFlight,
               bInFlight ? 1 : 8);
  for (auto _ : state) {
    b.view->LoadParametersFrom(path);
    b.RenderToEnd();
  }
  std::filesystem::remove(path);
  if (!b.view->RenderFinished() || !b.platform.m_messages.empty()) state.SkipWithError("no render");
}
BENCHMARK(BM_CompareJobRender)
    ->ArgNames({"zoom", "threads", "in_flight"})
    ->ArgsProduct({{0, 1}, {1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The longest single step of the window's thread while formula 48 renders a 1024 × 768
// picture at the default limit: what decides whether the window answers at once. The first
// render also makes the picture and the planes.
void BM_LongestStepFormula48(benchmark::State& state) {
  double longest = 0;
  for (auto _ : state) {
    CBenchView b(static_cast<int>(state.range(0)), {1024, 768}, true);
    b.view->OnFormula(48);
    while (b.view->IsRendering()) {
      b.RestWhileWaiting();
      const auto t0 = Clock::now();
      b.view->OnUpdate(kTickHint);
      longest = std::max(longest, Milliseconds(Clock::now() - t0).count());
    }
  }
  state.counters["longest_step_ms"] = longest;
}
BENCHMARK(BM_LongestStepFormula48)->ArgNames({"threads"})->Arg(1)->Arg(2)
    ->Unit(benchmark::kMillisecond)->Iterations(3);

// How long the window's thread is held by Abort, and by a new request, while formula 1
// renders the full view at an iteration limit of 10^6: the time from the command to the
// end of the window's next step.
void BM_AbortAndRequestAtLimitOneMillion(benchmark::State& state) {
  CBenchView b(2, {1024, 768}, true);
  double worstAbort = 0, worstRequest = 0;
  for (auto _ : state) {
    b.view->OnFormula(1);
    {
      CParameterSet p = b.view->Params();
      p.m_nMaxIter = 1000000;
      b.view->SetParams(p);
    }
    for (int i = 0; i < 4; ++i) b.Step();  // set-up, and the workers deep in their units
    auto t0 = Clock::now();
    b.view->OnAbort();
    b.view->OnUpdate(kTickHint);
    worstAbort = std::max(worstAbort, Milliseconds(Clock::now() - t0).count());
    if (b.view->IsRendering()) state.SkipWithError("the abort did not end the render");

    b.view->OnDraw();
    for (int i = 0; i < 4; ++i) b.Step();
    t0 = Clock::now();
    b.view->OnReset();  // a new request while the workers are busy
    b.view->OnUpdate(kTickHint);
    worstRequest = std::max(worstRequest, Milliseconds(Clock::now() - t0).count());
    b.view->OnAbort();
    b.view->OnUpdate(kTickHint);
  }
  state.counters["abort_ms"] = worstAbort;
  state.counters["request_ms"] = worstRequest;
}
BENCHMARK(BM_AbortAndRequestAtLimitOneMillion)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
