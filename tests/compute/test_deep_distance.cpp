// The deep path's distance estimate at any depth, steps skipped, held to the exact orbit
// and its exact derivative in MPFR: where |z| first passes 10^10, ½ |z| ln|z| / |dz/dc|
// (dz/dz0 in a Julia picture), which at 1e-1000 is far below any double.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "compute/deep_render.h"
#include "compute/engine_settings.h"
#include "compute/pixel_pipeline.h"
#include "compute/render_rules.h"
#include "plane/deep_place.h"
#include "support/brute_force.h"
#include "support/loaded_engine.h"

namespace {

struct CDistanceView {
  const char* what;
  int nFormula;
  const char *re, *im, *magnification;
  int nMaxIter;
  bool bJulia = false;
  CComplex julia{};
  bool bSkip = true;
};

// What the exact orbit of the sample (c, or z0 in a Julia picture, at nBits) gives where
// |z|² first reaches 10^20: the step, |z| there, and log2 of the distance estimate in units
// of 2^−nScale. False when it never does within nMaxIter steps.
struct CExactCrossing {
  int nStep = 0;
  double dModulus = 0;
  double dLog2Distance = 0;
};
bool ExactCrossing(const CDistanceView& v, const std::string& re, const std::string& im,
                   long nBits, std::int64_t nScale, CExactCrossing& out) {
  const int nPower = v.nFormula == 1 ? 2 : v.nFormula - 7;
  mpfr_t zr, zi, dr, di, cr, ci, pr, pi, t0, t1, t2, m;
  for (mpfr_ptr x : {zr, zi, dr, di, cr, ci, pr, pi, t0, t1, t2, m}) mpfr_init2(x, nBits);
  mpfr_set_str(zr, re.c_str(), 10, MPFR_RNDN);
  mpfr_set_str(zi, im.c_str(), 10, MPFR_RNDN);
  if (v.bJulia) {
    mpfr_set_d(cr, v.julia.re, MPFR_RNDN);
    mpfr_set_d(ci, v.julia.im, MPFR_RNDN);
  } else {
    mpfr_set(cr, zr, MPFR_RNDN);
    mpfr_set(ci, zi, MPFR_RNDN);
  }
  mpfr_set_ui(dr, 1, MPFR_RNDN);  // z0 is c (or the Julia picture's point)
  mpfr_set_ui(di, 0, MPFR_RNDN);
  const auto times = [&](mpfr_t ar, mpfr_t ai, mpfr_t br, mpfr_t bi) {
    MpTimes(ar, ai, br, bi, t0, t1, t2);
  };
  bool bCrossed = false;
  for (int k = 0; k <= v.nMaxIter; ++k) {
    mpfr_sqr(t0, zr, MPFR_RNDN);
    mpfr_sqr(t1, zi, MPFR_RNDN);
    mpfr_add(m, t0, t1, MPFR_RNDN);
    if (mpfr_cmp_d(m, 1e20) >= 0) {
      // ½ |z| ln|z| / |dz| = ¼ |z| ln|z|² / |dz|, in units of 2^−nScale.
      const double log2Z = 0.5 * std::log2(mpfr_get_d(m, MPFR_RNDN));
      mpfr_sqr(t0, dr, MPFR_RNDN);
      mpfr_sqr(t1, di, MPFR_RNDN);
      mpfr_add(t2, t0, t1, MPFR_RNDN);
      long nExp = 0;
      const double mant = mpfr_get_d_2exp(&nExp, t2, MPFR_RNDN);
      const double log2Dz = 0.5 * (std::log2(mant) + static_cast<double>(nExp));
      out.nStep = k;
      out.dModulus = std::exp2(log2Z);
      out.dLog2Distance =
          std::log2(0.5 * log2Z * std::log(2.0)) + log2Z - log2Dz + static_cast<double>(nScale);
      bCrossed = true;
      break;
    }
    // dz ← n z^(n−1) dz (+ 1 in a Mandelbrot picture), then z ← zⁿ + c.
    mpfr_set(pr, zr, MPFR_RNDN);
    mpfr_set(pi, zi, MPFR_RNDN);
    for (int j = 2; j < nPower; ++j) times(pr, pi, zr, zi);
    times(dr, di, pr, pi);
    mpfr_mul_ui(dr, dr, nPower, MPFR_RNDN);
    mpfr_mul_ui(di, di, nPower, MPFR_RNDN);
    if (!v.bJulia) mpfr_add_ui(dr, dr, 1, MPFR_RNDN);
    times(pr, pi, zr, zi);
    mpfr_add(zr, pr, cr, MPFR_RNDN);
    mpfr_add(zi, pi, ci, MPFR_RNDN);
  }
  for (mpfr_ptr x : {zr, zi, dr, di, cr, ci, pr, pi, t0, t1, t2, m}) mpfr_clear(x);
  return bCrossed;
}

// A Misiurewicz point of z³ + c: 0 → c → c³ + c, which is fixed (c² = e^(2πi/3) − 1), with
// multiplier 3(c³ + c)² of modulus about 5.2.
const char* const kCubicRe =
    "3.40625019316606640194394244037830888977210102549125303119702632614517377348795234363098"
    "8949291399753177594601305713199721022589856485166787850209875432320051377245596544746622"
    "9899084218178487905964421090396559260244381123923871972707855442113120782319314079222550"
    "6761148761281814354527528575303670565551419910233264753710997957646040094967904932323303"
    "4041268021772802094261450090513221850876028717072970620483468811313866859115155109713783"
    "55159530248264482336245621812764983917729e-1";
const char* const kCubicIm =
    "1.27122987841870623913561299102106497672841432822677767821367914369348079134474419691467"
    "6716028263193339698518162663843728326245038164424332898286319560664588947322396657371401"
    "5302679689506918934527700571712003809231292205368581525859863376676655240443359592661903"
    "3301332456881521588968918879500702011143388281769347849655264292702935024698684736787430"
    "1991434652811349783400292607593209154708205713671668342665852300603116544350762973267563"
    "5027139631525111777050878642966589655122";

// Sampled pixels of each view, with steps skipped: every escaping sample's distance is the
// exact one to 1e-6, at depths where dz/dc is far beyond the doubles, and its smooth count
// is the exact orbit's.
TEST(DeepDistance, TheEstimateIsTheExactOrbitsAtAnyDepth) {
  const PFN_CONTINUOUS continuous = CLoadedEngine::Library().Continuous();
  ASSERT_NE(continuous, nullptr);
  const CDistanceView views[] = {
      {"dendrite, 1e-60", 1,
       "-0.1007782016088925380723809917792249106483502433186967805860114719833828761",
       "0.95660123822874629686995473725133644781617499071005518418110797008039456040", "4.67e60",
       3000},
      {"c = i, 1e-300", 1, "0", "1", "4.67e300", 5000},
      {"c = i, 1e-1000", 1, "0", "1", "4.67e1000", 5000},
      {"c = i, 1e-2500", 1, "0", "1", "4.67e2500", 12000},
      {"z^3 + c, 1e-20", 10, "-0.5432231343108361166444348339394426",
       "-0.2409480719013193810567557971953183", "4.67e20", 3000},
      {"Julia set of -1.25 + 0.3i, 1e-20", 1, "0.23589917430464957730396304955495806569786302",
       "-0.20383227110118019947254829529473307002381930", "4.67e20", 3000, true, {-1.25, 0.3}},
      // Nothing skipped: the derivative starts below the double range with the difference.
      {"c = i, 1e-1000, nothing skipped", 1, "0", "1", "4.67e1000", 5000, false, {}, false},
      {"z^3 + c at a Misiurewicz point, 1e-400, nothing skipped", 10, kCubicRe, kCubicIm,
       "4.67e400", 3000, false, {}, false},
      // At 0, far closer to it than the plane keeps its points (10^-50): the derivative's
      // first step is z0 times it. (Dust: every orbit escapes.)
      {"Julia set of -0.75 + 0.1i at 0, 1e-100", 1, "0", "0", "4.67e100", 3000, true,
       {-0.75, 0.1}, false},
  };
  for (const CDistanceView& v : views) {
    SCOPED_TRACE(v.what);
    CParameterSet p;
    p.m_nFormula = v.nFormula;
    p.m_nMaxIter = v.nMaxIter;
    p.m_bJulia = v.bJulia;
    p.m_bJuliaFixed = true;
    p.m_dJuliaX = v.julia.re;
    p.m_dJuliaY = v.julia.im;
    p.m_gradient.bOn = true;
    p.m_gradient.dDistanceShading = 1;
    SetDeepPlace(p, v.re, v.im, v.magnification);
    CLoadedEngine::Initialize(EngineSettingsOf(p));  // Julia pictures: dz/dz0
    const CSize size{160, 120};
    CDeepSettings settings = DeepSettingsOf(p, size, v.nMaxIter);
    settings.bSkip = v.bSkip;
    CDeepRender deep(settings);
    ASSERT_TRUE(deep.ComputeReferences(nullptr, nullptr));
    EXPECT_EQ(deep.SkippedSteps() > 0, v.bSkip);  // skipped: from the skip's factor
    const CPlaneRect window = WindowAround(settings.frame.Placement(), size);
    const double width = window.dRight - window.dLeft;
    // (Near 0 a Julia picture's z0² needs twice the bits of z0.)
    const long bits = (v.bJulia ? 2 : 1) * settings.frame.nBits + 160;
    int nEscaped = 0, nSame = 0;
    double worst = 0;
    for (int j = 0; j < 4; ++j) {
      for (int i = 0; i < 6; ++i) {
        const CComplex at{(i * 53 + 11 - 160) / 320.0 * width, (j * 59 + 7 - 120) / 320.0 * width};
        EngineContinuous value{0, 0, 0, FRM_CONTINUOUS_DISTANCE};
        EngineResult r{};
        CComplex c, z0;
        continuous(&value);
        ASSERT_TRUE(deep.ComputeAt(CLoadedEngine::Library().FormulaePerturbed(), r, v.nFormula,
                                   0, 0, 4, at, c, z0));
        continuous(nullptr);
        std::string re, im;
        DeepPoint(settings.frame, at, {1, 0}, bits, re, im);
        CExactCrossing exact;
        if (!ExactCrossing(v, re, im, bits, settings.frame.nScale, exact)) continue;
        ++nEscaped;
        // The exact orbit's smooth count: the same where the pixel's orbit is the same.
        const int nPower = v.nFormula == 1 ? 2 : v.nFormula - 7;
        const double logR2 = v.nFormula == 1 ? std::log(DBL_MAX) : std::log(4.0);
        const double smooth = exact.nStep + 1.0 - std::log(2.0 * std::log(exact.dModulus) /
                                                            logR2) / std::log(double(nPower));
        ASSERT_EQ(value.nKind, FRM_CONTINUOUS_ESCAPE);
        if (!(std::fabs(value.dValue - smooth) < 1e-6)) continue;
        ++nSame;
        ASSERT_GT(value.dDistance, 0) << i << "," << j;
        worst = std::fmax(worst, std::fabs(std::log2(value.dDistance) - exact.dLog2Distance));
      }
    }
    EXPECT_GT(nEscaped, 6);
    EXPECT_GE(nSame, nEscaped * 9 / 10);
    EXPECT_LT(worst, 1e-7);  // rounding along the orbit: 1e-13 at c = i, 2e-9 for z³ + c
  }
  CLoadedEngine::Initialize();
}

// Through the pixel pipeline, as a render colours it, a deep pixel's distance is in pixels
// as a shallow one's is: the exact distance over the plane's pixel size, 4 / (M · 120).
TEST(DeepDistance, ThePipelineGivesItInPixels) {
  CFormulaLibrary& library = CLoadedEngine::Library();
  const CDistanceView v{"c = i, 1e-1000", 1, "0", "1", "4.67e1000", 5000};
  CParameterSet p;
  p.m_nMaxIter = v.nMaxIter;
  p.m_gradient.bOn = true;
  p.m_gradient.dDistanceShading = 4;
  SetDeepPlace(p, v.re, v.im, v.magnification);
  CLoadedEngine::Initialize(EngineSettingsOf(p));
  const CSize size{160, 120};
  std::shared_ptr<const CGradientTable> gradient;
  CPixelRecipe recipe = RecipeOfSet(p, library, {}, size, gradient);
  const CDeepSettings settings = DeepSettingsOf(p, size, v.nMaxIter);
  auto deep = std::make_shared<CDeepRender>(settings);
  ASSERT_TRUE(deep->ComputeReferences(nullptr, nullptr));
  recipe.deep = deep;
  recipe.perturbed = library.FormulaePerturbed();
  recipe.perturbedBatch = library.FormulaePerturbedBatch();
  ASSERT_NE(recipe.perturbedContinuousBatch, nullptr);
  CEngineSettings engine = recipe.settings;
  HandToEngine(recipe.initialize, engine);
  const int y = 61;
  std::vector<int> px(size.cx), py(size.cx, y);
  for (int x = 0; x < size.cx; ++x) px[x] = x;
  auto block = std::make_unique<CPixelBlock>();
  block->Compute(recipe, size.cx, px.data(), py.data(), nullptr, nullptr);
  // log2 of a pixel's size in units of 2^−nScale.
  const double log2Pixel = 2.0 - settings.frame.dLog2Magnification - std::log2(120.0) +
                           static_cast<double>(settings.frame.nScale);
  const long bits = settings.frame.nBits + 160;
  int nCompared = 0;
  for (int x = 0; x < size.cx; x += 7) {
    double ch[3];
    int rgb[3];
    const int nIndex = block->Colour(recipe, x, ch, rgb);
    const CContinuousEntry e = block->ContinuousOf(recipe, x, nIndex, ch);
    std::string re, im;
    DeepPoint(settings.frame, deep->PixelPoint(x, y), {1, 0}, bits, re, im);
    CExactCrossing exact;
    if (!ExactCrossing(v, re, im, bits, settings.frame.nScale, exact)) continue;
    ASSERT_GT(e.fDistance, 0.0f) << x;
    EXPECT_NEAR(std::log2(e.fDistance), exact.dLog2Distance - log2Pixel, 1e-6) << x;
    ++nCompared;
  }
  EXPECT_GT(nCompared, 15);
  CLoadedEngine::Initialize();
}

}  // namespace
