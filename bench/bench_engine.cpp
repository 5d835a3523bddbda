// Engine speed over a 640 × 480 grid of the default window (-7/3..7/3 × -1.75..1.75),
// iteration limit 1000, through the library as the program loads it. The counter
// "per_step" is the time of one orbit step, "per_pixel" that of one _formulae call. The baseline is a plain z² + c loop with the
// same counting and convergence test, compiled with the same flags.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "compute/formula_library.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kMaxIter = 1000;
constexpr double kLeft = -7.0 / 3.0;
constexpr double kRight = 7.0 / 3.0;
constexpr double kBottom = -1.75;
constexpr double kTop = 1.75;

double PointX(int x) { return kLeft + x * (kRight - kLeft) / kWidth; }
double PointY(int y) { return kBottom + y * (kTop - kBottom) / kHeight; }

CFormulaLibrary& Library() {
  static CFormulaLibrary library;
  if (library.Status() == CFormulaLibrary::EStatus::NotLoaded &&
      library.Load() != CFormulaLibrary::EStatus::Loaded) {
    std::fprintf(stderr, "bench_engine: %s\n", library.ErrorText().c_str());
    std::exit(1);
  }
  return library;
}

void SetSteps(benchmark::State& state, double steps) {
  state.counters["per_step"] =
      benchmark::Counter(steps, benchmark::Counter::kIsIterationInvariantRate |
                                    benchmark::Counter::kInvert);
}

// One call of _formulae per grid point; returns the orbit steps done (meaningful without
// filter and colour method, when every result field is the step count plus one).
double EvaluateGrid(int formula, int filter, int method) {
  const PFN_FORMULAE formulae = Library().Formulae();
  double steps = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      EngineResult r;
      formulae(&r, formula, filter, method, 4, kMaxIter, PointX(x), PointY(y), PointX(x),
               PointY(y));
      steps += r.dIndex - 1;
    }
  }
  return steps;
}

void InitializeDefaults() {
  static double orbitX[kMaxIter + 1];
  static double orbitY[kMaxIter + 1];
  Library().Initialize()(0, 1, 0.02, 1.0, 1.0, 20.0, 150.0, orbitX, orbitY, 2, 2, 2, 143, 58,
                         27);
}

// Arguments: formula, filter, colour method.
void BM_Formula(benchmark::State& state) {
  InitializeDefaults();
  for (auto _ : state) {
    benchmark::DoNotOptimize(EvaluateGrid(static_cast<int>(state.range(0)),
                                          static_cast<int>(state.range(1)),
                                          static_cast<int>(state.range(2))));
  }
  state.counters["per_pixel"] =
      benchmark::Counter(kWidth * kHeight, benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
}
BENCHMARK(BM_Formula)
    ->ArgNames({"formula", "filter", "method"})
    ->Args({1, 2, 0})
    ->Args({1, 21, 0})
    ->Args({1, 27, 0})
    ->Args({1, 0, 36})
    ->Unit(benchmark::kMillisecond);

void BM_FormulaSteps(benchmark::State& state) {
  InitializeDefaults();
  double steps = 0;
  for (auto _ : state) steps = EvaluateGrid(static_cast<int>(state.range(0)), 0, 0);
  SetSteps(state, steps);
}
BENCHMARK(BM_FormulaSteps)->Arg(1)->Arg(29)->Arg(48)->Unit(benchmark::kMillisecond);

// The same grid through the batch entry point, one column of 480 points per call: the
// four-lane path for formulas 1 and 10..13.
void BM_FormulaStepsBatch(benchmark::State& state) {
  InitializeDefaults();
  const PFN_FORMULAE_BATCH batch = Library().FormulaeBatch();
  const int formula = static_cast<int>(state.range(0));
  std::vector<double> cx(kHeight), cy(kHeight);
  std::vector<EngineResult> results(kHeight);
  double steps = 0;
  for (auto _ : state) {
    steps = 0;
    for (int x = 0; x < kWidth; ++x) {
      for (int y = 0; y < kHeight; ++y) {
        cx[y] = PointX(x);
        cy[y] = PointY(y);
      }
      batch(results.data(), kHeight, formula, 0, 0, 4, kMaxIter, cx.data(), cy.data(), cx.data(),
            cy.data());
      for (const EngineResult& r : results) steps += r.dIndex - 1;
    }
  }
  SetSteps(state, steps);
}
BENCHMARK(BM_FormulaStepsBatch)->Arg(1)->Arg(10)->Arg(12)->Unit(benchmark::kMillisecond);

// The two standard views (1024 × 768, limit 1000: the whole set, and the boundary zoom at
// width 1e-4 by the seahorse valley) through the batch entry in
// blocks of 512 points, as a render's units hand them over: the engine's share of those
// jobs, on one thread and on two at once (each doing whole jobs: the time is per job, so
// perfect scaling halves it). Argument 0 is the full view, 1 the zoom.
void BM_CompareJobBatch(benchmark::State& state) {
  InitializeDefaults();
  const PFN_FORMULAE_BATCH batch = Library().FormulaeBatch();
  constexpr int kW = 1024, kH = 768, kBlock = 512;
  const bool bZoom = state.range(0) == 1;
  const double centreX = bZoom ? -0.743643887037151 : -0.5;
  const double centreY = bZoom ? 0.131825904205330 : 0.0;
  const double width = bZoom ? 1e-4 : 4.0;
  const double height = width * 3 / 4;
  std::vector<double> cx(kW * kH), cy(kW * kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      cx[y * kW + x] = centreX - width / 2 + x * (width / kW);
      cy[y * kW + x] = centreY - height / 2 + y * (height / kH);
    }
  }
  std::vector<EngineResult> results(kBlock);
  double steps = 0;
  for (auto _ : state) {
    steps = 0;
    for (int i = 0; i < kW * kH; i += kBlock) {
      batch(results.data(), kBlock, 1, 0, 0, 4, kMaxIter, cx.data() + i, cy.data() + i,
            cx.data() + i, cy.data() + i);
      for (const EngineResult& r : results) steps += r.dIndex - 1;
    }
  }
  SetSteps(state, steps);
  state.counters["steps"] = steps;
}
BENCHMARK(BM_CompareJobBatch)
    ->ArgName("zoom")
    ->Arg(0)
    ->Arg(1)
    ->Threads(1)
    ->Threads(2)
    ->Unit(benchmark::kMillisecond);

// The hand-written loop formula 1 is measured against.
int PlainMandel(double cx, double cy, int maxIter) {
  double zx = cx;
  double zy = cy;
  double convergence = 1.0;
  int n = 0;
  for (;;) {
    const int k = n;
    n = k + 1;
    if (maxIter <= k || !(convergence > 1e-20)) break;
    const double ox = zx;
    const double oy = zy;
    zx = ox * ox - oy * oy + cx;
    zy = oy * ox + oy * ox + cy;
    const double dx = zx - ox;
    const double dy = zy - oy;
    convergence = dx * dx + dy * dy;
  }
  return n;
}

void BM_BaselineZ2PlusC(benchmark::State& state) {
  double steps = 0;
  for (auto _ : state) {
    steps = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const int n = PlainMandel(PointX(x), PointY(y), kMaxIter);
        benchmark::DoNotOptimize(n);
        steps += n - 1;
      }
    }
  }
  SetSteps(state, steps);
}
BENCHMARK(BM_BaselineZ2PlusC)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
