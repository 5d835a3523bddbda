// What the gradient costs: the continuous value per pixel beside the plain count (double
// path, one pixel at a time and on the lanes, and deep path), and recolouring a 1920 × 1080 picture with a new gradient.
// "per_pixel" is the time of one pixel.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "image/gradient.h"
#include "image/image_buffer.h"
#include "image/pixel_planes.h"
#include "plane/deep_place.h"
#include "compute/deep_render.h"
#include "compute/formula_library.h"

namespace {

constexpr int kWidth = 320, kHeight = 240, kMaxIter = 2000;

CFormulaLibrary& Library() {
  static CFormulaLibrary library;
  if (library.Status() == CFormulaLibrary::EStatus::NotLoaded &&
      library.Load() != CFormulaLibrary::EStatus::Loaded) {
    std::fprintf(stderr, "bench_gradient: %s\n", library.ErrorText().c_str());
    std::exit(1);
  }
  library.Initialize()(0, 1, 0.02, 1, 1, 20, 150, nullptr, nullptr, 2, 2, 2, 143, 58, 27);
  return library;
}

void PerPixel(benchmark::State& state, double pixels) {
  state.counters["per_pixel"] = benchmark::Counter(
      pixels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The seahorse valley, 0.012 wide.
void Grid(std::vector<double>& cx, std::vector<double>& cy) {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      cx.push_back(-0.7495 + 0.012 * x / kWidth);
      cy.push_back(0.1269 + 0.009 * y / kHeight);
    }
  }
}

// 0: one _formulae call a pixel; 1: the same with the continuous value; 3: with the
// continuous value and the distance estimate; 2: the batch (lanes); 4: the batch with the
// continuous value (noted lanes); 5: with the distance estimate too.
void BM_Shallow(benchmark::State& state) {
  CFormulaLibrary& lib = Library();
  std::vector<double> cx, cy;
  Grid(cx, cy);
  const int n = static_cast<int>(cx.size());
  std::vector<EngineResult> r(cx.size());
  std::vector<EngineContinuous> values(cx.size());
  const int nCase = static_cast<int>(state.range(0));
  const int nFlags = nCase == 3 || nCase == 5 ? FRM_CONTINUOUS_DISTANCE : 0;
  EngineContinuous v{0, 0, 0, nFlags};
  for (auto _ : state) {
    if (nCase == 2) {
      lib.FormulaeBatch()(r.data(), n, 1, 0, 0, 4, kMaxIter, cx.data(), cy.data(), cx.data(),
                          cy.data());
    } else if (nCase >= 4) {
      lib.FormulaeBatchContinuous()(r.data(), values.data(), nFlags, n, 1, 0, 0, 4, kMaxIter,
                                    cx.data(), cy.data(), cx.data(), cy.data());
    } else {
      if (nCase != 0) lib.Continuous()(&v);
      for (int i = 0; i < n; ++i) {
        lib.Formulae()(&r[static_cast<std::size_t>(i)], 1, 0, 0, 4, kMaxIter, cx[i], cy[i],
                       cx[i], cy[i]);
      }
      lib.Continuous()(nullptr);
    }
    benchmark::DoNotOptimize(r.data());
    benchmark::DoNotOptimize(values.data());
  }
  PerPixel(state, n);
}
BENCHMARK(BM_Shallow)
    ->Arg(0)
    ->Arg(1)
    ->Arg(3)
    ->Arg(2)
    ->Arg(4)
    ->Arg(5)
    ->Unit(benchmark::kMillisecond);

// nFormula on the lanes over the grid x0 + w·x/320, y0 + h·y/240 (320 × 240, limit 2000):
// case 0 the batch (lanes), 1 with the continuous value (noted lanes), 2 with the distance.
void TimeLanes(benchmark::State& state, int nFormula, int nCase, double x0, double y0,
               double w, double h) {
  CFormulaLibrary& lib = Library();
  std::vector<double> cx, cy;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      cx.push_back(x0 + w * x / kWidth);
      cy.push_back(y0 + h * y / kHeight);
    }
  }
  const int n = static_cast<int>(cx.size());
  std::vector<EngineResult> r(cx.size());
  std::vector<EngineContinuous> values(cx.size());
  for (auto _ : state) {
    if (nCase == 0) {
      lib.FormulaeBatch()(r.data(), n, nFormula, 0, 0, 4, kMaxIter, cx.data(), cy.data(),
                          cx.data(), cy.data());
    } else {
      lib.FormulaeBatchContinuous()(r.data(), values.data(),
                                    nCase == 2 ? FRM_CONTINUOUS_DISTANCE : 0, n, nFormula, 0, 0,
                                    4, kMaxIter, cx.data(), cy.data(), cx.data(), cy.data());
    }
    benchmark::DoNotOptimize(r.data());
    benchmark::DoNotOptimize(values.data());
  }
  PerPixel(state, n);
}

// z⁴ + c (formula 11, the bailout loop) over its whole set: cases as TimeLanes.
void BM_ShallowPower(benchmark::State& state) {
  TimeLanes(state, 11, static_cast<int>(state.range(0)), -1.6, -1.2, 3.2, 2.4);
}
BENCHMARK(BM_ShallowPower)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Formula 1 over other views: view 0 the whole set, 1 the elephant valley, 2 a seahorse
// tail 1e-9 wide (doubles still resolve it); cases as TimeLanes.
void BM_ShallowViews(benchmark::State& state) {
  struct CView {
    double x, y, w;
  };
  constexpr CView kViews[] = {
      {-2.2, -1.2, 3.2}, {0.25, 0.0, 0.1}, {-0.743643887, 0.131825904, 1e-9}};
  const CView v = kViews[state.range(0)];
  TimeLanes(state, 1, static_cast<int>(state.range(1)), v.x, v.y, v.w, v.w * 0.75);
}
BENCHMARK(BM_ShallowViews)->ArgsProduct({{0, 1, 2}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

// The seahorse valley at 1e30 on the deep path: 0 pixel by pixel, 1 with the continuous
// value, 2 with the distance estimate too, 3 in blocks (lanes), 4 in blocks with the
// continuous value (the noted batch), 5 in blocks with the distance too, 6 the same with no
// steps skipped (as the distance once had to be made).
void BM_Deep(benchmark::State& state) {
  CFormulaLibrary& lib = Library();
  CParameterSet p;
  p.m_nMaxIter = 4000;
  SetDeepPlace(p, "-0.743643887037158704752191506114774", "0.131825904205311970493132056385139",
               "1e30");
  const CSize size{160, 120};
  CDeepSettings settings = DeepSettingsOf(p, size, p.m_nMaxIter);
  const int nCase = static_cast<int>(state.range(0));
  if (nCase == 6) settings.bSkip = false;
  CDeepRender deep(settings);
  deep.ComputeReferences(nullptr, nullptr);
  auto scratch = std::make_unique<CDeepScratch>();
  const int nFlags = nCase == 2 || nCase >= 5 ? FRM_CONTINUOUS_DISTANCE : 0;
  EngineContinuous v{0, 0, 0, nFlags};
  for (auto _ : state) {
    if (nCase >= 3) {
      EngineContinuous target{};
      std::vector<EngineContinuous> values(size.cx);
      const CDeepNoting noting{lib.FormulaePerturbedBatchContinuous(), values.data(), nFlags,
                               &target};
      const bool bNoted = nCase >= 4;
      if (bNoted) lib.Continuous()(&target);
      for (int y = 0; y < size.cy; ++y) {
        std::vector<int> px(size.cx), py(size.cx, y);
        for (int x = 0; x < size.cx; ++x) px[x] = x;
        std::vector<EngineResult> r(size.cx);
        std::vector<CComplex> c(size.cx), z0(size.cx);
        deep.ComputeBlock(lib.FormulaePerturbedBatch(), lib.FormulaePerturbed(), 1, 0, 0, 4,
                          size.cx, px.data(), py.data(), r.data(), c.data(), z0.data(), *scratch,
                          bNoted ? &noting : nullptr);
        benchmark::DoNotOptimize(values.data());
      }
      lib.Continuous()(nullptr);
      continue;
    }
    if (nCase >= 1) lib.Continuous()(&v);
    for (int y = 0; y < size.cy; ++y) {
      for (int x = 0; x < size.cx; ++x) {
        EngineResult r;
        CComplex c, z0;
        deep.Compute(lib.FormulaePerturbed(), r, 1, 0, 0, 4, x, y, c, z0);
        benchmark::DoNotOptimize(r);
      }
    }
    lib.Continuous()(nullptr);
  }
  PerPixel(state, size.cx * size.cy);
}
BENCHMARK(BM_Deep)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

// A 1920 × 1080 picture recoloured from its planes with a new gradient (its table made too).
void BM_Recolour(benchmark::State& state) {
  constexpr int w = 1920, h = 1080;
  CImageBuffer picture;
  picture.Create(w, h);
  CPixelPlanes planes;
  planes.Allocate(w, h, true);
  std::mt19937 random(1);
  std::uniform_real_distribution<double> value(1, 500);
  for (std::size_t i = 0; i < planes.Count(); ++i) {
    planes.Continuous()[i] = {value(random), 3.0f, i % 7 == 0 ? 0 : 1};
  }
  CGradient g;
  g.dDistanceShading = state.range(0) ? 4 : 0;
  int n = 0;
  for (auto _ : state) {
    g.dOffset = (n++ % 256) / 256.0;
    const CGradientTable table(g);
    picture.MapGradient(planes, table);
    benchmark::DoNotOptimize(picture.GetBits());
  }
  PerPixel(state, w * h);
}
BENCHMARK(BM_Recolour)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
