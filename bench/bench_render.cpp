// A whole 640 × 480 render of formula 1 at iteration limit 1000 through the view's tick
// loop (MapPixel, WritePixel, picture and planes), against calling _formulae for the same
// pixels directly. The loop may cost at most a few percent more.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "batch/console_platform.h"
#include "persist/plovenar_doc.h"
#include "render/plovenar_view.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kMaxIter = 1000;

void BM_RenderThroughTicks(benchmark::State& state) {
  CAppValues app;
  app.g_nDefaultWidth = kWidth;
  app.g_nDefaultHeight = kHeight;
  CConsolePlatform platform;
  CPlovenarDoc doc(platform);
  doc.m_dib.Create(kWidth, kHeight);
  CPlovenarView view(doc, platform, app);
  view.Params().m_nMaxIter = kMaxIter;
  for (auto _ : state) {
    view.OnFormula(1);
    while (view.m_bRenderRequested) view.OnUpdate(kTickHint);
  }
}
BENCHMARK(BM_RenderThroughTicks)->Unit(benchmark::kMillisecond);

void BM_FormulaeDirectly(benchmark::State& state) {
  CConsolePlatform platform;
  CPlovenarDoc doc(platform);
  CAppValues app;
  app.g_nDefaultWidth = kWidth;
  app.g_nDefaultHeight = kHeight;
  CPlovenarView view(doc, platform, app);  // only for its binding and its window
  view.ComputeWindow();
  const PFN_FORMULAE formulae = view.m_formulaLib.Formulae();
  view.m_formulaLib.Initialize()(0, 1, 0.02, 1, 1, 20, 150, nullptr, nullptr, 2, 2, 2, 143, 58,
                                 27);
  const double left = view.Params().m_dLeft, bottom = view.Params().m_dBottom;
  const double dx = view.Params().m_dRight - view.Params().m_dLeft, dy = view.Params().m_dTop - view.Params().m_dBottom;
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

// The two jobs of bench/compare.sh (1024 × 768, limit 1000, formula 1) rendered as the
// command line renders them (no planes kept, eight units a step), without process start-up
// and file writing: the render alone, on one thread and on two. Argument "zoom": 0 the full
// view, 1 the boundary zoom; "in_flight" 1 renders as the window does, with the units in the
// workers' hands between steps and a step every millisecond while they are busy.
void BM_CompareJobRender(benchmark::State& state) {
  const bool bZoom = state.range(0) == 1;
  const double cx = bZoom ? -0.743643887037151 : -0.5;
  const double cy = bZoom ? 0.131825904205330 : 0.0;
  const double w = bZoom ? 1e-4 : 4.0;
  const double h = w * 3 / 4;
  auto real = [](double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return std::string(text);
  };
  // The parameter file of bench/compare.sh, line by line.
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
  CAppValues app;
  app.g_nDefaultWidth = 1024;
  app.g_nDefaultHeight = 768;
  app.g_nRenderThreads = static_cast<int>(state.range(1));
  app.g_bKeepPlanes = 0;
  app.g_nUnitsPerStep = 8;
  app.g_bAsyncSteps = static_cast<int>(state.range(2));
  CConsolePlatform platform;
  CPlovenarDoc doc(platform);
  doc.m_dib.Create(1024, 768);
  CPlovenarView view(doc, platform, app);
  for (auto _ : state) {
    view.LoadParametersFrom(path);
    while (view.m_bRenderRequested) {
      if (view.WaitingForWorkers()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      view.OnUpdate(kTickHint);
    }
  }
  std::filesystem::remove(path);
  if (!view.m_bRenderFinished || !platform.m_messages.empty()) state.SkipWithError("no render");
}
BENCHMARK(BM_CompareJobRender)
    ->ArgNames({"zoom", "threads", "in_flight"})
    ->ArgsProduct({{0, 1}, {1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The longest single step of the window's thread while formula 48 renders a 1024 × 768
// picture at the default limit: what decides whether the window answers at once.
void BM_LongestStepFormula48(benchmark::State& state) {
  CAppValues app;
  app.g_nDefaultWidth = 1024;
  app.g_nDefaultHeight = 768;
  app.g_nRenderThreads = static_cast<int>(state.range(0));
  app.g_bAsyncSteps = static_cast<int>(state.range(1));  // as the window's steps run
  CConsolePlatform platform;
  CPlovenarDoc doc(platform);
  doc.m_dib.Create(1024, 768);
  CPlovenarView view(doc, platform, app);
  double longest = 0;
  for (auto _ : state) {
    view.OnFormula(48);
    while (view.m_bRenderRequested) {
      // The window looks again a millisecond later while the workers are busy.
      if (view.WaitingForWorkers()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const auto t0 = std::chrono::steady_clock::now();
      view.OnUpdate(kTickHint);
      const std::chrono::duration<double, std::milli> step = std::chrono::steady_clock::now() - t0;
      longest = std::max(longest, step.count());
    }
  }
  state.counters["longest_step_ms"] = longest;
}
BENCHMARK(BM_LongestStepFormula48)->ArgNames({"threads", "in_flight"})
    ->Args({1, 0})->Args({2, 0})->Args({2, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
