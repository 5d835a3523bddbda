// Deep zoom speed. The reference orbit in MPFR for 10^5 steps at the precision of widths
// 1e-60, 1e-300 and 1e-1000; the deep pixels of 160 × 120 pictures at those widths and of
// a Julia picture, per orbit step and per pixel, with and without the skipping of the
// steps every pixel makes alike ("skipped" is the share of all steps skipped); and the
// double lanes of the engine per step on a shallow picture, the cost the deep steps are
// measured against.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "compute/deep_render.h"
#include "compute/engine_settings.h"
#include "compute/formula_library.h"

namespace {

CFormulaLibrary& Library() {
  static CFormulaLibrary library;
  if (library.Status() == CFormulaLibrary::EStatus::NotLoaded &&
      library.Load() != CFormulaLibrary::EStatus::Loaded) {
    std::fprintf(stderr, "bench_deep: %s\n", library.ErrorText().c_str());
    std::exit(1);
  }
  return library;
}

void PerStep(benchmark::State& state, const char* name, double steps) {
  state.counters[name] = benchmark::Counter(
      steps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// 10^5 steps at the bits a width of 1e-W needs, of an orbit that never escapes and whose
// values keep every bit: c inside the main cardioid with a decimal expansion as long as
// the precision (c = i would be unfairly cheap: its orbit is 0, i, −1 + i, −i, …).
void BM_ReferenceOrbit(benchmark::State& state) {
  CParameterSet p;
  SetDeepPlace(p, "0", "1", ("4.67e" + std::to_string(state.range(0))).c_str());
  const long bits = DeepFrameOf(p).nBits;
  std::string digits;
  while (digits.size() < static_cast<std::size_t>(bits) / 3 + 10) digits += "3141592653";
  const CDeepCentre c{"-0.1" + digits, "0.2" + digits};
  for (auto _ : state) {
    CReferenceOrbit orbit;
    orbit.Compute(c, 2, 100000, 4.04, bits);
    if (orbit.Escaped()) state.SkipWithError("the orbit escaped");
    benchmark::DoNotOptimize(orbit.Orbit().data());
  }
  state.counters["bits"] = static_cast<double>(bits);
}
BENCHMARK(BM_ReferenceOrbit)->Arg(60)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

struct CDeepCase {
  const char* re;
  const char* im;
  const char* magnification;
  int nLimit;
  int nFormula = 1;
  bool bJulia = false;  // then re, im is z0 and julia the constant
  CComplex julia{};
};

const char* const kDendrite300Re =
    "-0.1007782016088925380723809917792249106483502433186967805860114593378591995"
    "8171640809594031293622755127144314298157961100745798315104398135220608881406"
    "6848658481963515453737082363720866850814068039579686147132827938673729636195"
    "4409634162315236723950112596366939455074841324192727119385961680824027411094"
    "220366174571";
const char* const kDendrite300Im =
    "0.95660123822874629686995473725133644781617499071005518418110797906094339387"
    "5442187664011515133682994791240516631245003148442636581753824317777061922164"
    "3804758662701864407412679002446904804020349738153876890984687730033029244652"
    "6904410839723152226165159681610101724872696245964783018149003505636832672633"
    "777192773396";

const CDeepCase kCases[] = {
    {"-0.100778201608892538072519443522767", "0.9566012382287462968695953736023248", "4.67e20",
     3000},
    {"-0.1007782016088925380723809917792249106483502433186967805860114719833828761",
     "0.95660123822874629686995473725133644781617499071005518418110797008039456040", "4.67e60",
     3000},
    {kDendrite300Re, kDendrite300Im, "4.67e300", 5000},
    {"0", "1", "4.67e1000", 5000},
    // z³ + c and z⁶ + c (formulas 10 and 13) at width 1e-20
    {"-0.5432231343108361166444348339394426", "-0.2409480719013193810567557971953183", "4.67e20",
     3000, 10},
    {"-0.5516101774882439949715892392162113", "-0.3520619983762483713199948456488175", "4.67e20",
     3000, 13},
    // the Julia set of −1.25 + 0.3i at a point of its repelling 2-cycle, width 1e-20: pixels
    // start on that point's orbit and restart on 0's
    {"0.23589917430464957730396304955495806569786302",
     "-0.20383227110118019947254829529473307002381930", "4.67e20", 3000, 1, true, {-1.25, 0.3}},
};

// All pixels of a 160 × 120 picture of case range(0), skipping (range(1)) or not, one by
// one or in blocks on the lanes (range(2)).
void BM_DeepPixels(benchmark::State& state) {
  const CDeepCase& c = kCases[state.range(0)];
  const CSize size{160, 120};
  CParameterSet p;
  p.m_nFormula = c.nFormula;
  p.m_nMaxIter = c.nLimit;
  p.m_bJulia = c.bJulia;
  p.m_bJuliaFixed = true;
  p.m_dJuliaX = c.julia.re;
  p.m_dJuliaY = c.julia.im;
  SetDeepPlace(p, c.re, c.im, c.magnification);
  CDeepSettings settings = DeepSettingsOf(p, size, c.nLimit);
  settings.bSkip = state.range(1) != 0;
  CDeepRender deep(settings);
  if (!deep.ComputeReferences(nullptr, nullptr)) state.SkipWithError("no reference");
  CEngineSettings engine;
  HandToEngine(Library().Initialize(), engine);
  const PFN_FORMULAE_PERTURBED perturbed = Library().FormulaePerturbed();
  const bool bBlocks = state.range(2) != 0;
  auto scratch = std::make_unique<CDeepScratch>();
  std::vector<int> px(size.cx), py(size.cx);
  std::vector<EngineResult> results(size.cx);
  std::vector<CComplex> cs(size.cx), z0s(size.cx);
  for (int x = 0; x < size.cx; ++x) px[x] = x;
  double steps = 0;
  for (auto _ : state) {
    steps = 0;
    for (int y = 0; y < size.cy; ++y) {
      if (bBlocks) {  // a row at a time, on the lanes
        std::fill(py.begin(), py.end(), y);
        deep.ComputeBlock(Library().FormulaePerturbedBatch(), perturbed, c.nFormula, 0, 0, 4, size.cx,
                          px.data(), py.data(), results.data(), cs.data(), z0s.data(), *scratch);
        for (const EngineResult& r : results) steps += r.dIndex - 1;
        continue;
      }
      for (int x = 0; x < size.cx; ++x) {
        EngineResult r{};
        CComplex cc, z0;
        deep.Compute(perturbed, r, c.nFormula, 0, 0, 4, x, y, cc, z0);
        steps += r.dIndex - 1;
      }
    }
  }
  const double skipped = static_cast<double>(deep.SkippedSteps()) * size.cx * size.cy;
  PerStep(state, "per_step", steps);
  PerStep(state, "per_computed_step", steps - skipped);
  state.counters["skipped"] = skipped / steps;
  state.counters["mean_count"] = steps / (size.cx * size.cy);
  state.SetLabel(c.magnification);
}
BENCHMARK(BM_DeepPixels)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The double lanes on shallow pictures (width 1e-8, limit 3000) of the same places as the deep
// cases, for their cost per step: range(0) 0, the dendrite (formula 1); 1, the z³ + c place
// (formula 10); 2, the Julia set of −1.25 + 0.3i.
void BM_DoubleLanes(benchmark::State& state) {
  constexpr int w = 160, h = 120;
  struct Place {
    double x, y;
    int nFormula;
    bool bJulia;
  };
  const Place places[] = {{-0.100778201608892538, 0.956601238228746297, 1, false},
                          {-0.5432231343108361166, -0.2409480719013193811, 10, false},
                          {0.2358991743046495773, -0.2038322711011801995, 1, true}};
  const Place& at = places[state.range(0)];
  const double width = 1e-8;
  std::vector<double> xs(w * h), ys(w * h), cxs(w * h), cys(w * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      xs[y * w + x] = at.x + (x - w / 2) * width / w;
      ys[y * w + x] = at.y + (y - h / 2) * width / w;
      cxs[y * w + x] = at.bJulia ? -1.25 : xs[y * w + x];
      cys[y * w + x] = at.bJulia ? 0.3 : ys[y * w + x];
    }
  }
  std::vector<EngineResult> results(w * h);
  CEngineSettings engine;
  HandToEngine(Library().Initialize(), engine);
  double steps = 0;
  for (auto _ : state) {
    Library().FormulaeBatch()(results.data(), w * h, at.nFormula, 0, 0, 4, 3000, cxs.data(),
                              cys.data(), xs.data(), ys.data());
    steps = 0;
    for (const EngineResult& r : results) steps += r.dIndex - 1;
  }
  PerStep(state, "per_step", steps);
  state.counters["mean_count"] = steps / (w * h);
}
BENCHMARK(BM_DoubleLanes)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
