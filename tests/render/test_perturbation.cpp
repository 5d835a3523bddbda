// Deep pictures against brute force: sample pixels of deep views iterated directly in
// MPFR, at a precision well above what the view needs, must make the same number of steps
// as their perturbed iteration over one reference orbit.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "render/perturbation.h"
#include "render/reference_orbit.h"

namespace {

// re + i·im = centre + offset, in MPFR (exactly: the offset's mantissas are doubles).
void SetMoved(mpfr_t re, mpfr_t im, const CDeepCentre& centre, const CFloatExp& offset,
              mpfr_t scratch) {
  mpfr_set_str(re, centre.re.c_str(), 10, MPFR_RNDN);
  mpfr_set_str(im, centre.im.c_str(), 10, MPFR_RNDN);
  mpfr_set_d(scratch, offset.m.re, MPFR_RNDN);
  mpfr_mul_2si(scratch, scratch, offset.e, MPFR_RNDN);
  mpfr_add(re, re, scratch, MPFR_RNDN);
  mpfr_set_d(scratch, offset.m.im, MPFR_RNDN);
  mpfr_mul_2si(scratch, scratch, offset.e, MPFR_RNDN);
  mpfr_add(im, im, scratch, MPFR_RNDN);
}

// The steps z ← zⁿ + c makes before |z|² exceeds the bailout, in MPFR: at c = centre +
// offset from z0 = c or 0, or in a Julia picture (julia not null) at c = *julia from
// z0 = centre + offset.
int BruteForceSteps(const CDeepCentre& centre, const CFloatExp& offset, bool bZ0IsC,
                    const CDeepCentre* julia, int nPower, int nMaxIter, double dBailout,
                    long nBits) {
  mpfr_t cr, ci, zr, zi, br, bi, t0, t1, t2;
  for (mpfr_ptr v : {cr, ci, zr, zi, br, bi, t0, t1, t2}) mpfr_init2(v, nBits);
  if (julia) {
    SetMoved(zr, zi, centre, offset, t0);
    SetMoved(cr, ci, *julia, CFloatExp{}, t0);
  } else {
    SetMoved(cr, ci, centre, offset, t0);
    if (bZ0IsC) {
      mpfr_set(zr, cr, MPFR_RNDN);
      mpfr_set(zi, ci, MPFR_RNDN);
    } else {
      mpfr_set_zero(zr, 1);
      mpfr_set_zero(zi, 1);
    }
  }
  int nSteps = 0;
  while (nSteps < nMaxIter) {
    mpfr_set(br, zr, MPFR_RNDN);
    mpfr_set(bi, zi, MPFR_RNDN);
    for (int j = 1; j < nPower; ++j) {  // z ← z · base
      mpfr_mul(t0, zr, br, MPFR_RNDN);
      mpfr_mul(t1, zi, bi, MPFR_RNDN);
      mpfr_mul(t2, zr, bi, MPFR_RNDN);
      mpfr_mul(zi, zi, br, MPFR_RNDN);
      mpfr_add(zi, zi, t2, MPFR_RNDN);
      mpfr_sub(zr, t0, t1, MPFR_RNDN);
    }
    mpfr_add(zr, zr, cr, MPFR_RNDN);
    mpfr_add(zi, zi, ci, MPFR_RNDN);
    ++nSteps;
    const double re = mpfr_get_d(zr, MPFR_RNDN), im = mpfr_get_d(zi, MPFR_RNDN);
    if (re * re + im * im > dBailout) break;
  }
  for (mpfr_ptr v : {cr, ci, zr, zi, br, bi, t0, t1, t2}) mpfr_clear(v);
  return nSteps;
}

// The width 10^log10Width over n pixels, at any exponent.
CFloatExp PixelStep(double dLog10Width, int n) {
  mpfr_t w;
  mpfr_init2(w, 128);
  const std::string width = "1e" + std::to_string(static_cast<long>(dLog10Width));
  mpfr_set_str(w, width.c_str(), 10, MPFR_RNDN);
  mpfr_div_ui(w, w, static_cast<unsigned long>(n), MPFR_RNDN);
  long e = 0;
  const double m = mpfr_get_d_2exp(&e, w, MPFR_RNDN);
  mpfr_clear(w);
  return CFloatExp::From({m, 0}, e);
}

struct CDeepView {
  const char* what;
  CDeepCentre centre;
  double dLog10Width;
  int nPower;
  int nMaxIter;
  bool bZ0IsC;
  // Where the samples lie, as fractions of the width from the centre: the whole view, or
  // a small box around a feature away from the centre.
  CComplex sampleCentre{0, 0};
  double dSampleSpan = 1;
  const CDeepCentre* julia = nullptr;  // the constant of a Julia picture
};

// The centre of a view whose reference lies 0.4 and 0.3 of the width beside the nucleus
// of a period-5230 minibrot.
const CDeepCentre kMinibrotBeside{
    "-1.256000993589671048464434512703683559445094535058003809796421",
    "0.382393898190923838028048594329531860310117382214736502358296"};

// centre + offset as decimal strings, with digits to spare for nBits.
CDeepCentre Moved(const CDeepCentre& centre, const CFloatExp& offset, long nBits) {
  mpfr_t re, im, scratch;
  for (mpfr_ptr v : {re, im, scratch}) mpfr_init2(v, nBits);
  SetMoved(re, im, centre, offset, scratch);
  const int digits = static_cast<int>(nBits * 0.30103) + 10;
  char* text = nullptr;
  CDeepCentre moved;
  mpfr_asprintf(&text, "%.*Re", digits, re);
  moved.re = text;
  mpfr_free_str(text);
  mpfr_asprintf(&text, "%.*Re", digits, im);
  moved.im = text;
  mpfr_free_str(text);
  for (mpfr_ptr v : {re, im, scratch}) mpfr_clear(v);
  return moved;
}

struct CComparison {
  int nSamples = 0;
  int nOwnReferences = 0;  // pixels that outlived the orbits and took one of their own
  int nEqual = 0;
  int nWorst = 0;
  std::vector<int> counts;
};

// A 320 × 240 view sampled on a 16 × 12 grid.
CComparison Compare(const CDeepView& v, bool bRebase) {
  CReferenceOrbit reference;
  const double bailout = 4;
  const long bits = CReferenceOrbit::BitsForWidth(v.dLog10Width);
  // A Julia picture's pixels start on the orbit from its centre, and restart on the one
  // from 0; a Mandelbrot picture's do both on the one from 0 at its centre.
  CReferenceOrbit critical;
  if (v.julia) {
    EXPECT_TRUE(reference.Compute(*v.julia, v.nPower, v.nMaxIter, bailout, bits, nullptr,
                                  v.centre));
    EXPECT_TRUE(critical.Compute(*v.julia, v.nPower, v.nMaxIter, bailout, bits));
  } else {
    // One step more than the limit: pixels from z0 = c start at its step 1.
    EXPECT_TRUE(reference.Compute(v.centre, v.nPower, v.nMaxIter + 1, bailout, bits));
  }
  const CFloatExp step = PixelStep(v.dLog10Width, 320);
  const long bruteBits = CReferenceOrbit::BitsForWidth(v.dLog10Width) * 2 + 128;
  CComparison result;
  for (int j = 0; j < 12; ++j) {
    for (int i = 0; i < 16; ++i) {
      const CFloatExp dc =
          Times(step, {v.sampleCentre.re * 320 + (i * 20 + 7 - 160) * v.dSampleSpan,
                       v.sampleCentre.im * 320 + (j * 20 + 3 - 120) * v.dSampleSpan});
      const auto iterate = [&](const CReferenceOrbit& orbit, const CFloatExp& offset) {
        return v.julia ? IteratePerturbed(CPixelStart{&orbit, 0, offset, CFloatExp{}},
                                          critical, v.nMaxIter, bailout, bRebase)
                       : IteratePerturbed(orbit, offset, v.bZ0IsC, v.nMaxIter, bailout,
                                          bRebase);
      };
      CPerturbedPixel pixel = iterate(reference, dc);
      if (pixel.bNeedsReference) {  // a reference at the pixel itself, as a render takes
        ++result.nOwnReferences;
        const CDeepCentre at = Moved(v.centre, dc, bits);
        CReferenceOrbit own;
        if (v.julia) {
          EXPECT_TRUE(own.Compute(*v.julia, v.nPower, v.nMaxIter, bailout, bits, nullptr, at));
        } else {
          EXPECT_TRUE(own.Compute(at, v.nPower, v.nMaxIter + 1, bailout, bits));
        }
        pixel = iterate(own, CFloatExp{});
        EXPECT_FALSE(pixel.bNeedsReference);
      }
      const int perturbed = pixel.nSteps;
      const int brute = BruteForceSteps(v.centre, dc, v.bZ0IsC, v.julia, v.nPower,
                                        v.nMaxIter, bailout, bruteBits);
      ++result.nSamples;
      result.nEqual += perturbed == brute;
      result.nWorst = std::max(result.nWorst, std::abs(perturbed - brute));
      result.counts.push_back(brute);
    }
  }
  return result;
}

// Deep views: places with structure at their depth (found by zooming repeatedly towards
// the pixel that escapes last), and a minibrot of period 5230 seen from a reference that
// is not on it, where pixels whose orbits pass closer to zero than the reference's lose
// their precision unless they are rebased.
const CDeepView kViews[] = {
    {"dendrite, 1e-20",
     {"-0.100778201608892538072519443522767", "0.9566012382287462968695953736023248"},
     -20, 2, 3000, true},
    {"dendrite, 1e-20, z0 = 0",
     {"-0.100778201608892538072519443522767", "0.9566012382287462968695953736023248"},
     -20, 2, 3000, false},
    {"dendrite, 1e-30",
     {"-0.100778201608892538072380991779646771860287",
      "0.9566012382287462968699547372514145758434869"},
     -30, 2, 3000, true},
    {"dendrite, 1e-60",
     {"-0.1007782016088925380723809917792249106483502433186967805860114719833828761",
      "0.95660123822874629686995473725133644781617499071005518418110797008039456040"},
     -60, 2, 3000, true},
    {"dendrite, 1e-300",
     {"-0.1007782016088925380723809917792249106483502433186967805860114593378591995"
      "8171640809594031293622755127144314298157961100745798315104398135220608881406"
      "6848658481963515453737082363720866850814068039579686147132827938673729636195"
      "4409634162315236723950112596366939455074841324192727119385961680824027411094"
      "220366174571",
      "0.95660123822874629686995473725133644781617499071005518418110797906094339387"
      "5442187664011515133682994791240516631245003148442636581753824317777061922164"
      "3804758662701864407412679002446904804020349738153876890984687730033029244652"
      "6904410839723152226165159681610101724872696245964783018149003505636832672633"
      "777192773396"},
     -300, 2, 5000, true},
    {"seahorse valley, 1e-20",
     {"-0.743643887037218399091116879617475", "0.1318259042053368802247996172135549"},
     -20, 2, 6000, true},
    {"z^3 + c, 1e-20",
     {"-0.5432231343108361166444348339394426", "-0.2409480719013193810567557971953183"},
     -20, 3, 3000, true},
    {"z^6 + c, 1e-20",
     {"-0.5516101774882439949715892392162113", "-0.3520619983762483713199948456488175"},
     -20, 6, 3000, true},
    {"on a minibrot, 1e-20",
     {"-1.256000993589671448461334512703683559445094535058003809796421",
      "0.382393898190923538029748594329531860310117382214736502358296"},
     -20, 2, 12000, true},
    {"a minibrot beside the reference, 1e-15", kMinibrotBeside, -15, 2, 12000, true,
     {-0.4, -0.3}, 0.02},
};

// At least 99.9 % of the samples make exactly the steps brute force makes, and none is
// more than one step off (a pixel on the boundary).
TEST(Perturbation, DeepViewsMakeTheStepsBruteForceMakes) {
  for (const CDeepView& v : kViews) {
    const CComparison c = Compare(v, true);
    EXPECT_GE(c.nEqual * 1000, c.nSamples * 999) << v.what << ": " << c.nEqual << " of "
                                                 << c.nSamples;
    EXPECT_LE(c.nWorst, 1) << v.what;
    // The view has structure: its samples do not all make the same number of steps.
    EXPECT_NE(*std::min_element(c.counts.begin(), c.counts.end()),
              *std::max_element(c.counts.begin(), c.counts.end()))
        << v.what;
  }
}

// Without rebasing, the pixels around the minibrot go astray: the test above would fail.
TEST(Perturbation, WithoutRebasingTheMinibrotBesideTheReferenceGlitches) {
  const CComparison c = Compare(kViews[std::size(kViews) - 1], false);
  EXPECT_LT(c.nEqual * 1000, c.nSamples * 999);
  EXPECT_GT(c.nWorst, 100);
}

}  // namespace
