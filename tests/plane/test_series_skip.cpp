// The steps every pixel skips at the start of a deep picture leave each pixel exactly
// where its own orbit is: the difference the skip gives the picture's farthest pixel
// against the difference its exact orbit has after as many steps, at every depth.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <climits>
#include <cmath>
#include <vector>

#include "plane/series_skip.h"
#include "support/brute_force.h"

namespace {

// The orbit of i from 0 (0, i, −1 + i, −i, −1 + i, …): exact in doubles.
std::vector<CComplex> OrbitOfI(int nSteps) {
  std::vector<CComplex> Z{{0, 0}};
  for (int k = 0; k < nSteps; ++k) {
    const CComplex z = Z.back();
    Z.push_back({z.re * z.re - z.im * z.im, 2 * z.re * z.im + 1});
  }
  return Z;
}

TEST(SeriesSkip, TheSkippedStepsLeaveTheFarthestPixelWhereItsExactOrbitIs) {
  // The width's decimal exponent; the corner of a 320 × 240 picture about c = i.
  for (int nDepth : {300, 1000, 2500, 3000, 4000, 10000, 100000}) {
    SCOPED_TRACE(testing::Message() << "width 1e-" << nDepth);
    // Each step of the 2-cycle beside i multiplies a difference by √(4√2): about 2.66
    // steps a decade.
    const int nLimit = static_cast<int>(2.7 * nDepth) + 100;
    const std::vector<CComplex> Z = OrbitOfI(nLimit + 2);
    const double log2Width = -nDepth * std::log2(10.0);
    const long nScale = static_cast<long>(std::floor(-log2Width)) + 2;
    const CComplex corner{-0.58, 0.44};  // frame units: times 2^−nScale
    CSeriesSkipInput in;
    in.nStart = 1;  // z0 = c: step 1 of the orbit from 0
    in.nLimit = nLimit;
    in.dLog2Radius = std::log2(std::hypot(corner.re, corner.im)) - static_cast<double>(nScale);
    const CSeriesSkip skip = SeriesSkip(Z, in);
    // Skipping goes on until the differences are within reach of doubles: from a width of
    // 1e-D to above 1e-20.
    EXPECT_GT(skip.nSteps, (nDepth - 20) * 2.6) << skip.nSteps;

    const long nBits = nScale + 128;
    CMpPoint c0(64), c(nBits);
    mpfr_set_zero(c0.re, 1);
    mpfr_set_ui(c0.im, 1, MPFR_RNDN);
    mpfr_set_d(c.re, corner.re, MPFR_RNDN);
    mpfr_mul_2si(c.re, c.re, -nScale, MPFR_RNDN);
    mpfr_set_d(c.im, corner.im, MPFR_RNDN);
    mpfr_mul_2si(c.im, c.im, -nScale, MPFR_RNDN);
    mpfr_add_ui(c.im, c.im, 1, MPFR_RNDN);
    COrbitBesideExactCentre exact(c0, c, nBits);
    for (int k = 0; k < skip.nSteps; ++k) {
      exact.Next();
      exact.Take();
    }
    const CWideComplex skipped = skip.a * CWideComplex::Of(corner, -nScale);
    const CWideComplex wrong = skipped + CWideComplex::Of({-1, 0}) * exact.Difference();
    EXPECT_LT(wrong.Log2Abs() - exact.Difference().Log2Abs(), -40)
        << "skipped " << skip.nSteps << " steps";
  }
}

// However large the limit, the skip ends with the orbit it is given: the last step is
// counted without wrapping past the largest int.
TEST(SeriesSkip, TheLargestLimitSkipsAsAnyLimitBeyondTheOrbit) {
  const std::vector<CComplex> Z = OrbitOfI(1000);
  CSeriesSkipInput in;
  in.nStart = 1;  // z0 = c: step 1 of the orbit from 0
  in.dLog2Radius = -1000 * std::log2(10.0);  // a picture 1e-1000 wide about c = i
  in.nLimit = 5000;
  const int nBeyond = SeriesSkip(Z, in).nSteps;
  EXPECT_GT(nBeyond, 0);
  in.nLimit = INT_MAX;
  EXPECT_EQ(SeriesSkip(Z, in).nSteps, nBeyond);
}

}  // namespace
