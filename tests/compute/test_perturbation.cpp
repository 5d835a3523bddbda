// Deep pictures against brute force. Sample points of deep views go through the render's
// deep path (reference orbits, the engine's perturbed pixels, rebasing, own references)
// and are iterated directly in MPFR at a precision well above what the view needs; the
// colour indices (one above the steps made) must agree.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/lanes.h"
#include "compute/deep_render.h"
#include "support/brute_force.h"
#include "support/loaded_engine.h"

namespace {

struct CDeepView {
  const char* what;
  int nFormula;
  const char* re;  // null: a point of the repelling 2-cycle of a Julia picture
  const char* im;
  const char* magnification;  // a 320 × 240 picture is 4.67 / magnification wide
  int nMaxIter;
  int nFilter = 0;
  bool bJulia = false;
  CComplex julia{};  // the constant of a Julia picture
  // Where the samples lie, as fractions of the width from the centre: the whole view, or
  // a small box around a feature away from the centre.
  CComplex sampleCentre{0, 0};
  double dSampleSpan = 1;
  // The centre's orbit is exact in 64 bits (c = i, a Mandelbrot view of formula 1): brute
  // force iterates the samples beside it (COrbitBesideExactCentre), as deep as any view.
  bool bBesideExactCentre = false;
  // Every sample of the 16 × 12, or every second or fourth in each direction (views whose
  // every sample takes hundreds of thousands of steps of brute force).
  int nSampleStep = 1;
};

struct CComparison {
  int nSamples = 0;
  int nEqual = 0;
  int nWorst = 0;
  int nOwnReferences = 0;
  int nSkipped = 0;  // steps every sample skipped
  bool bShallow = false;  // compared through the double path
  double dWorstShare = 0;  // the largest difference as a share of brute force's count
  std::vector<int> counts;
};

constexpr CSize kSize{320, 240};

// A point of the repelling 2-cycle of z² + c, (−1 + √(−3 − 4c)) / 2: a point of its Julia
// set whose steps are never short (near a fixed point, formula 1 would stop at once).
std::pair<std::string, std::string> CyclePoint(CComplex c) {
  mpfr_t wr, wi, m, t;
  for (mpfr_ptr v : {wr, wi, m, t}) mpfr_init2(v, 400);
  mpfr_set_d(wr, c.re, MPFR_RNDN);  // w = −3 − 4c
  mpfr_mul_si(wr, wr, -4, MPFR_RNDN);
  mpfr_sub_ui(wr, wr, 3, MPFR_RNDN);
  mpfr_set_d(wi, c.im, MPFR_RNDN);
  mpfr_mul_si(wi, wi, -4, MPFR_RNDN);
  mpfr_hypot(m, wr, wi, MPFR_RNDN);  // √w = (√((|w| + re) / 2), ±√((|w| − re) / 2))
  mpfr_add(t, m, wr, MPFR_RNDN);
  mpfr_div_ui(t, t, 2, MPFR_RNDN);
  mpfr_sqrt(t, t, MPFR_RNDN);
  mpfr_sub(m, m, wr, MPFR_RNDN);
  mpfr_div_ui(m, m, 2, MPFR_RNDN);
  mpfr_sqrt(m, m, MPFR_RNDN);
  if (mpfr_sgn(wi) < 0) mpfr_neg(m, m, MPFR_RNDN);
  mpfr_sub_ui(t, t, 1, MPFR_RNDN);  // (−1 + √w) / 2
  mpfr_div_ui(t, t, 2, MPFR_RNDN);
  mpfr_div_ui(m, m, 2, MPFR_RNDN);
  char *re = nullptr, *im = nullptr;
  mpfr_asprintf(&re, "%.110Re", t);
  mpfr_asprintf(&im, "%.110Re", m);
  std::pair<std::string, std::string> point{re, im};
  mpfr_free_str(re);
  mpfr_free_str(im);
  for (mpfr_ptr v : {wr, wi, m, t}) mpfr_clear(v);
  return point;
}

CParameterSet SetOf(const CDeepView& v) {
  CParameterSet p;
  p.m_nFormula = v.nFormula;
  p.m_nMaxIter = v.nMaxIter;
  p.m_nFilter = v.nFilter;
  p.m_bJulia = v.bJulia;
  p.m_bJuliaFixed = true;
  p.m_dJuliaX = v.julia.re;
  p.m_dJuliaY = v.julia.im;
  if (v.re) {
    SetDeepPlace(p, v.re, v.im, v.magnification);
  } else {
    const auto point = CyclePoint(v.julia);
    SetDeepPlace(p, point.first, point.second, v.magnification);
  }
  return p;
}

// 16 × 12 samples of the view (or fewer, nSampleStep) through the deep path, against brute
// force.
CComparison Compare(const CDeepView& v, int nFlags = 0, bool bNucleus = true) {
  CLoadedEngine::Initialize();
  const PFN_FORMULAE_PERTURBED perturbed = CLoadedEngine::Library().FormulaePerturbed();
  EXPECT_NE(perturbed, nullptr);
  const CParameterSet p = SetOf(v);
  // A view doubles still resolve goes through the double path: the engine's own loops
  // (and the lanes) at the sample's point rounded to doubles.
  const bool bShallow = !NeedsDeep(p, kSize);
  const PFN_FORMULAE_BATCH lanes = CLoadedEngine::Library().FormulaeBatch();
  CDeepSettings settings = DeepSettingsOf(p, kSize, v.nMaxIter);
  settings.bRebase = (nFlags & FRM_DEEP_NO_REBASE) == 0;
  settings.bShortStepsSettle = (nFlags & FRM_DEEP_SHORT_STEPS_SETTLE) != 0;
  settings.bNucleus = bNucleus;
  CDeepRender deep(settings);
  EXPECT_TRUE(bShallow || deep.ComputeReferences(nullptr, nullptr)) << v.what;
  const CPlaneRect window = WindowAround(settings.frame.Placement(), kSize);
  const double width = window.dRight - window.dLeft;
  const long bruteBits = settings.frame.nBits * 2 + 128;
  CComparison result;
  std::vector<double> shallowX, shallowY, shallowIndex;
  for (int j = 0; j < 12; j += v.nSampleStep) {
    for (int i = 0; i < 16; i += v.nSampleStep) {
      const CComplex at{
          (v.sampleCentre.re + (i * 20 + 7 - 160) / 320.0 * v.dSampleSpan) * width,
          (v.sampleCentre.im + (j * 20 + 3 - 120) / 320.0 * v.dSampleSpan) * width};
      EngineResult r{};
      CComplex c, z0;
      // The sample's exact point, and what brute force makes of it.
      CMpPoint point(bruteBits), bc(bruteBits), bz(bruteBits);
      std::string re, im;
      DeepPoint(settings.frame, at, {1, 0}, bruteBits, re, im);
      if (bShallow) {
        // The double the plane puts there, exactly.
        c = z0 = {std::strtod(re.c_str(), nullptr), std::strtod(im.c_str(), nullptr)};
        mpfr_set_d(point.re, c.re, MPFR_RNDN);
        mpfr_set_d(point.im, c.im, MPFR_RNDN);
        r = CLoadedEngine::Evaluate({.nFormula = v.nFormula, .nFilter = v.nFilter,
                                     .nBailout = 4, .nMaxIter = v.nMaxIter, .cx = c.re,
                                     .cy = c.im, .z0x = c.re, .z0y = c.im});
        shallowX.push_back(c.re);
        shallowY.push_back(c.im);
        shallowIndex.push_back(r.dIndex);
      } else {
        EXPECT_TRUE(deep.ComputeAt(perturbed, r, v.nFormula, v.nFilter, 0, 4, at, c, z0));
        mpfr_set_str(point.re, re.c_str(), 10, MPFR_RNDN);
        mpfr_set_str(point.im, im.c_str(), 10, MPFR_RNDN);
      }
      const int index = frm::T(r.dIndex);
      if (v.bJulia) {
        mpfr_set_d(bc.re, v.julia.re, MPFR_RNDN);
        mpfr_set_d(bc.im, v.julia.im, MPFR_RNDN);
        mpfr_set(bz.re, point.re, MPFR_RNDN);
        mpfr_set(bz.im, point.im, MPFR_RNDN);
      } else {
        mpfr_set(bc.re, point.re, MPFR_RNDN);
        mpfr_set(bc.im, point.im, MPFR_RNDN);
        mpfr_set(bz.re, point.re, MPFR_RNDN);
        mpfr_set(bz.im, point.im, MPFR_RNDN);
      }
      int brute = 0;
      if (v.bBesideExactCentre) {
        CMpPoint c0(64);
        mpfr_set_str(c0.re, v.re, 10, MPFR_RNDN);
        mpfr_set_str(c0.im, v.im, 10, MPFR_RNDN);
        COrbitBesideExactCentre orbit(c0, bc, bruteBits);
        brute = CountSteps(1, v.nMaxIter, 4,
                           {mpfr_get_d(bc.re, MPFR_RNDN), mpfr_get_d(bc.im, MPFR_RNDN)}, orbit);
      } else if (v.nFilter == 0) {
        brute = BruteForceIndex(v.nFormula, bc, bz, v.nMaxIter, 4, bruteBits);
      } else {
        // The exact orbit, rounded to doubles, through the engine's frame and filter: a
        // reference at the sample itself, which it follows with no difference at all.
        // (Mandelbrot views: z0 = c.)
        CReferenceOrbit exact;
        EXPECT_TRUE(exact.Compute({re, im}, settings.nPower, v.nMaxIter + 1, 1.01 * kPlainFrom,
                                  bruteBits));
        const DeepOrbit orbit{reinterpret_cast<const double*>(exact.Orbit().data()),
                              static_cast<int>(exact.Orbit().size()), exact.StillFrom(), 0, {}};
        DeepPixel pixel{};
        pixel.cx = c.re;
        pixel.cy = c.im;
        pixel.z0x = z0.re;
        pixel.z0y = z0.im;
        pixel.nStart = 1;
        EngineResult e{};
        EXPECT_EQ(perturbed(&e, v.nFormula, v.nFilter, 0, 4, v.nMaxIter, &pixel, &orbit, &orbit,
                            0),
                  0);
        brute = frm::T(e.dIndex);
      }
      ++result.nSamples;
      result.nEqual += index == brute;
      result.nWorst = std::max(result.nWorst, std::abs(index - brute));
      result.dWorstShare = std::max(result.dWorstShare, std::abs(index - brute) / double(brute));
      result.counts.push_back(brute);
    }
  }
  if (bShallow) {  // the lanes, all samples at once, count as the single calls
    const int n = static_cast<int>(shallowX.size());
    std::vector<EngineResult> many(shallowX.size());
    lanes(many.data(), n, v.nFormula, v.nFilter, 0, 4, v.nMaxIter, shallowX.data(),
          shallowY.data(), shallowX.data(), shallowY.data());
    for (int i = 0; i < n; ++i) EXPECT_EQ(many[i].dIndex, shallowIndex[i]) << v.what << " " << i;
  }
  result.bShallow = bShallow;
  result.nOwnReferences = deep.OwnReferences();
  result.nSkipped = deep.SkippedSteps();
  return result;
}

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

// The centre of a seahorse-valley spiral: a Misiurewicz point whose orbit lands on the
// repelling fixed point (multiplier of modulus about 1.04) after 24 steps. The pixels about
// it linger beside the fixed point with short, slowly growing steps before they escape.
const char* const kSpiralRe =
    "-0.775683768009053797469483503934741045728246504615800394794952001400666017222819589"
    "894883159368782255028252296689050972508942991790804637379375064948277466851397737639"
    "988597830060096399129865894739475697095406364503221246672424856704985538399732979983"
    "625775760983818477478281146623356755410282100970882005954993857674353811678733249126"
    "34124650";
const char* const kSpiralIm =
    "0.1364673682946901247332744096178487651977721115924676964078001954008356659748155008"
    "754486112441786566257068230597598360099024693925511081498277537811452866499938142966"
    "666410158398654439324342409277008273232246483720868504089830142723620323826031943794"
    "303689848283662213246438553817382461272779998680223759120374542638773671580693533891"
    "0918090";

// More spiral centres, found by Newton's method (support/misiurewicz.h): in the elephant
// valley, landing on the fixed point β (multiplier 1.054) after 26 steps, where the pixels
// make a step shorter than 1e-10 right after landing; and in the valley left of the
// period-3 bulb, landing on α (multiplier 1.013) after 36 steps, where they linger longest.
const char* const kElephantSpiralRe =
    "0.2650240009655682618704834900880667308587387766264112383120582599718679229841132912"
    "55279809072390351062469463212374141770";
const char* const kElephantSpiralIm =
    "0.0030274707021966541683870722215017203338054347480830418260733576742848418287492373"
    "51259602030766108418301895459710532316";
const char* const kBulbSpiralRe =
    "-0.177847467136015928000632591733063240411256671515457154557304701932676000312590432"
    "27908428204345806976744688541724539056";
const char* const kBulbSpiralIm =
    "0.6589318047405023746811392735958908268045516783438130973725838014843670839182288137"
    "91940222008376211035840844312261731849";

// The nucleus of the minibrot of period 5230 of docs/deep-minibrot-1e-20.plv, which is a
// hundred thousandth of a pixel there; at width 1e-25 it fills a fifth of the picture, the
// rest of which escapes only after 12000 to 50000 steps.
const char* const kMinibrot5230Re = "-1.25600099358967144846443451270368355665700865841465474";
const char* const kMinibrot5230Im = "0.38239389819092353802804859432953185691260879654071525";
const CDeepView kTheMinibrot{.what = "the period-5230 minibrot itself, 1e-25", .nFormula = 1,
                             .re = kMinibrot5230Re, .im = kMinibrot5230Im,
                             .magnification = "4.67e25", .nMaxIter = 50000};

// A box beside a minibrot of period 5230 whose pixels follow its cycle for two periods and
// more before they escape: a reference not at its nucleus loses them their precision.
const CDeepView kBesideTheMinibrot{
    .what = "a minibrot beside the reference, 1e-15", .nFormula = 1,
    .re = "-1.256000993589671048464434512703683559445094535058003809796421",
    .im = "0.382393898190923838028048594329531860310117382214736502358296",
    .magnification = "4.67e15", .nMaxIter = 10000, .sampleCentre = {-0.4, -0.3},
    .dSampleSpan = 0.02};

// Deep views: places with structure at their depth (found by zooming repeatedly towards
// the pixel that escapes last), the Misiurewicz point c = i (structure at every depth),
// and a minibrot of period 5230 seen from a reference that is not on it, where pixels
// whose orbits pass closer to 0 than the reference's lose their precision unless they are
// rebased. (Its limit stays below two of the minibrot's periods: pixels that follow its
// cycle longer than that, from a reference outside it, need more than doubles carry.)
const CDeepView kViews[] = {
    {.what = "dendrite, 1e-20", .nFormula = 1, .re = "-0.100778201608892538072519443522767",
     .im = "0.9566012382287462968695953736023248", .magnification = "4.67e20", .nMaxIter = 3000},
    {.what = "dendrite, 1e-60", .nFormula = 1,
     .re = "-0.1007782016088925380723809917792249106483502433186967805860114719833828761",
     .im = "0.95660123822874629686995473725133644781617499071005518418110797008039456040",
     .magnification = "4.67e60", .nMaxIter = 3000},
    {.what = "dendrite, 1e-300", .nFormula = 1, .re = kDendrite300Re, .im = kDendrite300Im,
     .magnification = "4.67e300", .nMaxIter = 5000},
    {.what = "c = i, 1e-1000", .nFormula = 1, .re = "0", .im = "1",
     .magnification = "4.67e1000", .nMaxIter = 5000},
    {.what = "seahorse valley, 1e-20", .nFormula = 1,
     .re = "-0.743643887037218399091116879617475", .im = "0.1318259042053368802247996172135549",
     .magnification = "4.67e20", .nMaxIter = 8000},
    {.what = "z^3 + c (formula 10), 1e-20", .nFormula = 10,
     .re = "-0.5432231343108361166444348339394426", .im = "-0.2409480719013193810567557971953183",
     .magnification = "4.67e20", .nMaxIter = 3000},
    {.what = "z^6 + c (formula 13), 1e-20", .nFormula = 13,
     .re = "-0.5516101774882439949715892392162113", .im = "-0.3520619983762483713199948456488175",
     .magnification = "4.67e20", .nMaxIter = 3000},
    {.what = "on a minibrot, 1e-20", .nFormula = 1,
     .re = "-1.256000993589671448461334512703683559445094535058003809796421",
     .im = "0.382393898190923538029748594329531860310117382214736502358296",
     .magnification = "4.67e20", .nMaxIter = 12000},
    {.what = "dendrite with filter 9, 1e-20", .nFormula = 1,
     .re = "-0.100778201608892538072519443522767", .im = "0.9566012382287462968695953736023248",
     .magnification = "4.67e20", .nMaxIter = 3000, .nFilter = 9},
    {.what = "Julia set of -1.25 + 0.3i at its 2-cycle, 1e-20", .nFormula = 1, .re = nullptr,
     .im = nullptr, .magnification = "4.67e20", .nMaxIter = 3000, .bJulia = true,
     .julia = {-1.25, 0.3}},
    {.what = "seahorse spiral centre, magnification 1e13 (doubles)", .nFormula = 1,
     .re = kSpiralRe, .im = kSpiralIm, .magnification = "1e13", .nMaxIter = 3000},
    {.what = "seahorse spiral centre, magnification 1e20", .nFormula = 1, .re = kSpiralRe,
     .im = kSpiralIm, .magnification = "1e20", .nMaxIter = 3000},
    {.what = "seahorse spiral centre, magnification 1e50", .nFormula = 1, .re = kSpiralRe,
     .im = kSpiralIm, .magnification = "1e50", .nMaxIter = 6000},
    {.what = "seahorse spiral centre, magnification 1e100", .nFormula = 1, .re = kSpiralRe,
     .im = kSpiralIm, .magnification = "1e100", .nMaxIter = 9000},
    {.what = "elephant spiral centre, magnification 1e13 (doubles)", .nFormula = 1,
     .re = kElephantSpiralRe, .im = kElephantSpiralIm, .magnification = "1e13",
     .nMaxIter = 3000},
    {.what = "elephant spiral centre, magnification 1e20", .nFormula = 1,
     .re = kElephantSpiralRe, .im = kElephantSpiralIm, .magnification = "1e20",
     .nMaxIter = 3000},
    {.what = "elephant spiral centre, magnification 1e50", .nFormula = 1,
     .re = kElephantSpiralRe, .im = kElephantSpiralIm, .magnification = "1e50",
     .nMaxIter = 4000},
    {.what = "period-3 bulb spiral centre, magnification 1e20", .nFormula = 1,
     .re = kBulbSpiralRe, .im = kBulbSpiralIm, .magnification = "1e20", .nMaxIter = 6000},
    {.what = "c = i, 1e-2500", .nFormula = 1, .re = "0", .im = "1",
     .magnification = "4.67e2500", .nMaxIter = 8000, .bBesideExactCentre = true},
    {.what = "c = i, 1e-4000", .nFormula = 1, .re = "0", .im = "1",
     .magnification = "4.67e4000", .nMaxIter = 12000, .bBesideExactCentre = true},
    {.what = "c = i, 1e-10000", .nFormula = 1, .re = "0", .im = "1",
     .magnification = "4.67e10000", .nMaxIter = 30000, .bBesideExactCentre = true,
     .nSampleStep = 2},
    {.what = "c = i, 1e-100000", .nFormula = 1, .re = "0", .im = "1",
     .magnification = "4.67e100000", .nMaxIter = 300000, .bBesideExactCentre = true,
     .nSampleStep = 4},
    kBesideTheMinibrot,
};

// At least 99.9 % of the samples make exactly the steps brute force makes, and none is
// more than one step off (a pixel on the boundary). Doubles at the end of their resolution
// are what they are, but no pixel stops early there either: each makes its steps to
// within a few percent.
TEST(DeepPixels, DeepViewsMakeTheStepsBruteForceMakes) {
  for (const CDeepView& v : kViews) {
    const auto t0 = std::chrono::steady_clock::now();
    const CComparison c = Compare(v);
    std::printf("  %.1f s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    if (c.bShallow) {
      EXPECT_LT(c.dWorstShare, 0.25) << v.what;
    } else {
      EXPECT_GE(c.nEqual * 1000, c.nSamples * 999) << v.what << ": " << c.nEqual << " of "
                                                   << c.nSamples;
      EXPECT_LE(c.nWorst, 1) << v.what;
    }
    std::printf("%-55s equal %3d of %3d, own references %3d, skipped %5d\n", v.what, c.nEqual,
                c.nSamples, c.nOwnReferences, c.nSkipped);
    // The view has structure: its samples do not all make the same number of steps.
    EXPECT_NE(*std::min_element(c.counts.begin(), c.counts.end()),
              *std::max_element(c.counts.begin(), c.counts.end()))
        << v.what;
  }
}

// With a short step settling the orbit whatever follows, the pixels beside a spiral centre
// stop long before they escape: the test above would fail.
// Beside the minibrot, at a limit of 12000 its pixels follow its cycle for more than two
// periods: from a reference at its nucleus none is more than a step off (the one that is,
// of 192, lies at a band's edge, where doubles lose the last of its precision in the
// minibrot's smaller cycles), and without it four are off, some by a hundred steps.
TEST(DeepPixels, BesideAMinibrotItsNucleusKeepsThePixelsThatFollowItsCycle) {
  CDeepView v = kBesideTheMinibrot;
  v.nMaxIter = 12000;
  const CComparison nucleus = Compare(v);
  EXPECT_GE(nucleus.nEqual, nucleus.nSamples - 1);
  EXPECT_LE(nucleus.nWorst, 1);
  const CComparison centre = Compare(v, 0, false);
  EXPECT_LE(centre.nEqual, centre.nSamples - 4);
  EXPECT_GT(centre.nWorst, 10);
  std::printf("beside the minibrot, limit 12000: equal %d of %d from its nucleus, %d from the "
              "centre\n", nucleus.nEqual, nucleus.nSamples, centre.nEqual);
}

TEST(DeepPixels, WhereShortStepsSettleTheSpiralCentresStopEarly) {
  for (const CDeepView& v : kViews) {
    if (v.re != kSpiralRe && v.re != kElephantSpiralRe && v.re != kBulbSpiralRe) continue;
    const CComparison c = Compare(v, FRM_DEEP_SHORT_STEPS_SETTLE);
    if (c.bShallow) continue;
    EXPECT_LT(c.nEqual * 1000, c.nSamples * 999) << v.what;
    EXPECT_GT(c.nWorst, 100) << v.what;
  }
}

// Without rebasing (and with the reference at the centre, not at the minibrot's nucleus),
// the pixels around the minibrot go astray: the test above would fail.
TEST(DeepPixels, WithoutRebasingTheMinibrotBesideTheReferenceGlitches) {
  const CComparison c = Compare(kBesideTheMinibrot, FRM_DEEP_NO_REBASE, false);
  EXPECT_LT(c.nEqual * 1000, c.nSamples * 999);
  EXPECT_GT(c.nWorst, 100);
}

}  // namespace

namespace {

// The lanes give every pixel exactly what the pixel alone gets: whole pictures of views
// with rebasing, own references and skipped steps, block by block against one by one.
TEST(DeepPixels, BlocksOnTheLanesGiveWhatEachPixelAloneGets) {
  CLoadedEngine::Initialize();
  CFormulaLibrary& library = CLoadedEngine::Library();
  ASSERT_NE(library.FormulaePerturbedBatch(), nullptr);
  const CSize size{96, 72};
  // Dendrite, c = i, z³ + c and z⁶ + c, a minibrot, a Julia set, a spiral centre, a
  // minibrot with its inside, the minibrot beside.
  for (const CDeepView& v : {kViews[0], kViews[3], kViews[5], kViews[6], kViews[7], kViews[9],
                             kViews[11], kTheMinibrot, kBesideTheMinibrot}) {
    CParameterSet p = SetOf(v);
    p.m_bJulia = v.bJulia;
    CDeepRender deep(DeepSettingsOf(p, size, v.nMaxIter));
    ASSERT_TRUE(deep.ComputeReferences(nullptr, nullptr));
    auto scratch = std::make_unique<CDeepScratch>();
    int nDifferent = 0;
    for (int y = 0; y < size.cy; ++y) {
      std::vector<int> px(size.cx), py(size.cx, y);
      for (int x = 0; x < size.cx; ++x) px[x] = x;
      std::vector<EngineResult> block(size.cx);
      std::vector<CComplex> c(size.cx), z0(size.cx);
      deep.ComputeBlock(library.FormulaePerturbedBatch(), library.FormulaePerturbed(),
                        v.nFormula, v.nFilter, 0, 4, size.cx, px.data(), py.data(), block.data(),
                        c.data(), z0.data(), *scratch);
      for (int x = 0; x < size.cx; ++x) {
        EngineResult alone{};
        CComplex ca, za;
        ASSERT_TRUE(deep.Compute(library.FormulaePerturbed(), alone, v.nFormula, v.nFilter, 0, 4,
                                 x, y, ca, za));
        nDifferent += std::memcmp(&alone, &block[x], sizeof alone) != 0;
      }
    }
    EXPECT_EQ(nDifferent, 0) << v.what;
  }
}

}  // namespace

namespace {

// With a gradient the blocks give every pixel's continuous value too, exactly as the pixel
// alone gets it (the lanes give each pixel back for its last steps, which note it), and
// the same counts.
TEST(DeepPixels, NotedBlocksGiveTheValueEachPixelAloneGets) {
  CLoadedEngine::Initialize();
  CFormulaLibrary& library = CLoadedEngine::Library();
  ASSERT_NE(library.FormulaePerturbedBatchContinuous(), nullptr);
  const PFN_CONTINUOUS continuous = library.Continuous();
  const CSize size{96, 72};
  struct CCase {
    CDeepView v;
    int nNoteFlags;
    bool bEscapes = true;  // some of its pixels escape
    bool bSkip = true;     // steps skipped (the derivative then starts from the skip's)
  };
  constexpr int kDistance = FRM_CONTINUOUS_DISTANCE;
  for (const CCase& t : {CCase{kViews[0], 0}, CCase{kViews[3], 0}, CCase{kViews[5], 0},
                         CCase{kViews[6], 0}, CCase{kViews[9], 0}, CCase{kViews[11], 0},
                         CCase{kTheMinibrot, 0}, CCase{kBesideTheMinibrot, 0},
                         CCase{kViews[0], kDistance}, CCase{kViews[0], kDistance, true, false},
                         CCase{kViews[5], kDistance, true, false},
                         CCase{kViews[6], kDistance, true, false},
                         CCase{kViews[9], kDistance, true, false},
                         CCase{kTheMinibrot, kDistance, true, false},
                         // Inside the main cardioid, where every orbit settles on its point.
                         CCase{{.what = "inside the cardioid, 1e15", .nFormula = 1,
                                .re = "-0.1", .im = "0.1", .magnification = "1e15",
                                .nMaxIter = 3000},
                               0, false}}) {
    const CDeepView& v = t.v;
    CParameterSet p = SetOf(v);
    CLoadedEngine::Initialize(EngineSettingsOf(p));  // Julia pictures: dz/dz0
    CDeepSettings settings = DeepSettingsOf(p, size, v.nMaxIter);
    settings.bSkip = t.bSkip;
    CDeepRender deep(settings);
    ASSERT_TRUE(deep.ComputeReferences(nullptr, nullptr));
    auto scratch = std::make_unique<CDeepScratch>();
    int nDifferent = 0, nEscaped = 0, nDistances = 0;
    EngineContinuous target{};
    for (int y = 0; y < size.cy; ++y) {
      std::vector<int> px(size.cx), py(size.cx, y);
      for (int x = 0; x < size.cx; ++x) px[x] = x;
      std::vector<EngineResult> block(size.cx);
      std::vector<EngineContinuous> values(size.cx);
      std::vector<CComplex> c(size.cx), z0(size.cx);
      const CDeepNoting noting{library.FormulaePerturbedBatchContinuous(), values.data(),
                               t.nNoteFlags, &target};
      continuous(&target);
      deep.ComputeBlock(library.FormulaePerturbedBatch(), library.FormulaePerturbed(),
                        v.nFormula, v.nFilter, 0, 4, size.cx, px.data(), py.data(), block.data(),
                        c.data(), z0.data(), *scratch, &noting);
      for (int x = 0; x < size.cx; ++x) {
        EngineResult alone{};
        EngineContinuous value{0, 0, 0, t.nNoteFlags};
        CComplex ca, za;
        continuous(&value);
        ASSERT_TRUE(deep.Compute(library.FormulaePerturbed(), alone, v.nFormula, v.nFilter, 0, 4,
                                 x, y, ca, za));
        nDifferent += std::memcmp(&alone, &block[x], sizeof alone) != 0 ||
                      std::memcmp(&value, &values[x], sizeof value) != 0;
        nEscaped += value.nKind == FRM_CONTINUOUS_ESCAPE;
        nDistances += value.dDistance > 0;
      }
      continuous(nullptr);
    }
    EXPECT_EQ(nDifferent, 0) << v.what;
    EXPECT_EQ(nEscaped > 0, t.bEscapes) << v.what;
    // Distances wherever they were asked for, steps skipped or not.
    EXPECT_EQ(nDistances > 0, t.nNoteFlags == kDistance) << v.what;
  }
  CLoadedEngine::Initialize();
}

}  // namespace

namespace {

// Pictures whose pixels start on one orbit and restart on another (Julia pictures; a
// Mandelbrot picture turned by i, whose z0 is the unturned point) run on the lanes too,
// the critical orbit taken on at every rebase, and every pixel is what it is alone; so
// do pixels that go on beyond the radius to a bailout far out.
TEST(DeepPixels, OnTwoOrbitsAndToAFarBailoutTheLanesGiveWhatEachPixelAloneGets) {
  CLoadedEngine::Initialize();
  CFormulaLibrary& library = CLoadedEngine::Library();
  ASSERT_NE(library.FormulaePerturbedBatch(), nullptr);
  const CSize size{96, 72};
  struct CCase {
    CDeepView view;
    CComplex orient{1, 0};
    int nBailout = 4;
  };
  const CCase cases[] = {
      {kViews[9]},
      // Dust: the critical orbit escapes after a few dozen steps, and with it the steps a
      // restarted pixel may make on it.
      {{.what = "Julia set of -0.75 + 0.1i (dust) at its 2-cycle, 1e-20", .nFormula = 1,
        .re = nullptr, .im = nullptr, .magnification = "4.67e20", .nMaxIter = 3000,
        .bJulia = true, .julia = {-0.75, 0.1}}},
      {{.what = "Julia set of i at its 2-cycle, 1e-40", .nFormula = 1, .re = nullptr,
        .im = nullptr, .magnification = "4.67e40", .nMaxIter = 3000, .bJulia = true,
        .julia = {0, 1}}},
      {{.what = "dendrite turned by i, 1e-20", .nFormula = 1,
        .re = "0.9566012382287462968695953736023248", .im = "0.100778201608892538072519443522767",
        .magnification = "4.67e20", .nMaxIter = 3000},
       {0, 1}},
      {kViews[5], {1, 0}, 1000},  // z³ + c
  };
  for (const CCase& one : cases) {
    const CDeepView& v = one.view;
    CParameterSet p = SetOf(v);
    p.m_dOrientRe = one.orient.re;
    p.m_dOrientIm = one.orient.im;
    CDeepRender deep(DeepSettingsOf(p, size, v.nMaxIter));
    ASSERT_TRUE(deep.ComputeReferences(nullptr, nullptr)) << v.what;
    int nDifferent = 0, nOnLanes = 0, nEscaped = 0;
    for (int y = 0; y < size.cy; ++y) {
      auto scratch = std::make_unique<CDeepScratch>();  // every lane waiting
      std::vector<int> px(size.cx), py(size.cx, y);
      for (int x = 0; x < size.cx; ++x) px[x] = x;
      std::vector<EngineResult> block(size.cx);
      std::vector<CComplex> c(size.cx), z0(size.cx);
      deep.ComputeBlock(library.FormulaePerturbedBatch(), library.FormulaePerturbed(),
                        v.nFormula, 0, 0, one.nBailout, size.cx, px.data(), py.data(),
                        block.data(), c.data(), z0.data(), *scratch);
      const auto* lanes = reinterpret_cast<const frm::DeepLane*>(scratch->lanes);
      for (int x = 0; x < size.cx; ++x) {
        EngineResult alone{};
        CComplex ca, za;
        ASSERT_TRUE(deep.Compute(library.FormulaePerturbed(), alone, v.nFormula, 0, 0,
                                 one.nBailout, x, y, ca, za));
        nDifferent += std::memcmp(&alone, &block[x], sizeof alone) != 0;
        nOnLanes += lanes[x].state == frm::kDeepLaneDone;
        nEscaped += alone.dIndex <= v.nMaxIter;
      }
    }
    EXPECT_EQ(nDifferent, 0) << v.what;
    // Most pixels end on the lanes, and the picture is no flat one.
    EXPECT_GT(nOnLanes, size.cx * size.cy / 2) << v.what;
    EXPECT_GT(nEscaped, size.cx * size.cy / 10) << v.what;
  }
}

}  // namespace

namespace {

// The brute force beside c = i's exact orbit counts what direct iteration counts, where
// direct iteration is affordable.
TEST(BruteForce, BesideTheExactCentreIsDirectIteration) {
  for (const char* magnification : {"4.67e300", "4.67e2500"}) {
    CParameterSet p;
    SetDeepPlace(p, "0", "1", magnification);
    const CDeepFrame frame = DeepFrameOf(p);
    const long bits = frame.nBits * 2 + 128;
    const int limit = std::string(magnification) == "4.67e300" ? 3000 : 8000;
    CMpPoint c0(64);
    mpfr_set_zero(c0.re, 1);
    mpfr_set_ui(c0.im, 1, MPFR_RNDN);
    for (int i = 0; i < 6; ++i) {
      CMpPoint c(bits);
      std::string re, im;
      DeepPoint(frame, {-1.9 + 0.77 * i, 1.4 - 0.53 * i}, {1, 0}, bits, re, im);
      mpfr_set_str(c.re, re.c_str(), 10, MPFR_RNDN);
      mpfr_set_str(c.im, im.c_str(), 10, MPFR_RNDN);
      COrbitBesideExactCentre beside(c0, c, bits);
      const int direct = BruteForceIndex(1, c, c, limit, 4, bits);
      EXPECT_EQ(CountSteps(1, limit, 4, {0, 1}, beside), direct) << magnification << " " << i;
      EXPECT_LE(direct, limit) << "the sample escapes";
    }
  }
}

}  // namespace

namespace {

// Pixels inside the minibrot whose nucleus is the reference stop at its period and count
// to the limit: every pixel of the picture, on the lanes and one by one, is what running
// every pixel to the limit gives; a good part of them is inside; and brute force takes
// those about the nucleus to the limit too.
TEST(DeepPixels, ThePixelsInsideAMinibrotAreToldAtItsPeriod) {
  CLoadedEngine::Initialize();
  CFormulaLibrary& library = CLoadedEngine::Library();
  const CDeepView& v = kTheMinibrot;
  const CSize size{64, 48};
  CParameterSet p = SetOf(v);
  std::vector<double> told, run;
  CDeepFrame frame;
  std::vector<CComplex> inside;  // frame points of pixels told inside
  for (bool bInside : {true, false}) {
    CDeepSettings settings = DeepSettingsOf(p, size, v.nMaxIter);
    settings.bInside = bInside;
    frame = settings.frame;
    CDeepRender deep(settings);
    ASSERT_TRUE(deep.ComputeReferences(nullptr, nullptr));
    auto scratch = std::make_unique<CDeepScratch>();
    std::vector<double>& out = bInside ? told : run;
    for (int y = 0; y < size.cy; ++y) {
      std::vector<int> px(size.cx), py(size.cx, y);
      for (int x = 0; x < size.cx; ++x) px[x] = x;
      std::vector<EngineResult> block(size.cx);
      std::vector<CComplex> c(size.cx), z0(size.cx);
      deep.ComputeBlock(library.FormulaePerturbedBatch(), library.FormulaePerturbed(), 1, 0, 0,
                        4, size.cx, px.data(), py.data(), block.data(), c.data(), z0.data(),
                        *scratch);
      for (int x = 0; x < size.cx; ++x) {
        EngineResult alone{};
        CComplex ca, za;
        ASSERT_TRUE(deep.Compute(library.FormulaePerturbed(), alone, 1, 0, 0, 4, x, y, ca, za));
        EXPECT_EQ(alone.dIndex, block[x].dIndex) << x << ", " << y;
        out.push_back(block[x].dIndex);
        // The pixels about the nucleus, at the picture's centre, deep inside the minibrot.
        if (bInside && std::abs(x - size.cx / 2) < 3 && std::abs(y - size.cy / 2) < 3 &&
            (x + y) % 2 == 0) {
          EXPECT_GT(block[x].dIndex, v.nMaxIter);
          inside.push_back(deep.PixelPoint(x, y));
        }
      }
    }
  }
  EXPECT_EQ(told, run);
  const auto nInside = std::count(run.begin(), run.end(), v.nMaxIter + 1.0);
  EXPECT_GT(nInside * 10, static_cast<long>(run.size())) << nInside << " inside";
  ASSERT_GE(inside.size(), 4u);
  const long bits = frame.nBits * 2 + 128;
  for (const CComplex at : inside) {
    CMpPoint c(bits);
    std::string re, im;
    DeepPoint(frame, at, {1, 0}, bits, re, im);
    mpfr_set_str(c.re, re.c_str(), 10, MPFR_RNDN);
    mpfr_set_str(c.im, im.c_str(), 10, MPFR_RNDN);
    EXPECT_EQ(BruteForceIndex(1, c, c, v.nMaxIter, 4, bits), v.nMaxIter + 1);
  }
}

}  // namespace
