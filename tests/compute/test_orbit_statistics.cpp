// Fractal dimension and variance statistics of the orbit arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "compute/orbit_statistics.h"

namespace {

TEST(OrbitStatistics, FractalDimensionOfThreeSamples) {
  // X = (0, 1, 2): mean 1, sd = sqrt(2/2) = 1, range 2, D = ln(2/3)/ln(1/3) = 0.369070;
  // FD_0 = 2 − D = 1.630930; FD = 1/(1 − D) = 1.584963 (D is not above 0.5).
  const double a[] = {0, 1, 2};
  const double b[] = {0, 1, 2};
  const double d = std::log(2.0 / 3.0) / std::log(1.0 / 3.0);
  const double fd0 = 2 - d, fd = 1 / (1 - d);

  COrbitStatistics r = ComputeOrbitStatistics(27, 1, 1.0, a, b, 3);
  EXPECT_DOUBLE_EQ(r.dChannel1, fd0 * 200);  // 326.19
  EXPECT_EQ(r.nIndex, 3 + 326);

  r = ComputeOrbitStatistics(33, 3, 0.5, a, b, 3);
  EXPECT_DOUBLE_EQ(r.dChannel1, (fd0 + fd0) * 0.5 * 200);
  EXPECT_DOUBLE_EQ(r.dChannel2, fd0 * 0.5 * 200);

  r = ComputeOrbitStatistics(38, 6, 1.0, a, b, 3);  // one whole number in all three
  EXPECT_EQ(r.dChannel1, std::trunc(fd * 200));
  EXPECT_EQ(r.dChannel3, r.dChannel1);

  r = ComputeOrbitStatistics(37, 10, 1.0, a, b, 3);
  EXPECT_DOUBLE_EQ(r.dChannel1, fd * fd * 200);
  EXPECT_DOUBLE_EQ(r.dChannel3, fd * 200);
}

TEST(OrbitStatistics, ShortOrbits) {
  const double a[] = {0, 3, 5};
  // Index 2: black under a fractal-dimension filter, coloured under a variance filter.
  EXPECT_EQ(ComputeOrbitStatistics(27, 8, 1.0, a, a, 2).nIndex, 0);
  const COrbitStatistics sd = ComputeOrbitStatistics(28, 0, 1.0, a, a, 2);
  // var = ((0 − 1.5)² + (3 − 1.5)²)/2 = 2.25 for both; ln 2.25 · 30 = 24.33.
  EXPECT_DOUBLE_EQ(sd.dChannel3, 30 * std::log(2.25));
  EXPECT_EQ(sd.nIndex, 2 + 24);
  EXPECT_EQ(ComputeOrbitStatistics(34, 0, 1.0, a, a, 1).nIndex, 0);
}

TEST(OrbitStatistics, ZeroScaleGivesZeroChannelsAndIndexN) {
  const double a[] = {0, 1, 3, 7};
  const double b[] = {0, -2, 5, 1};
  for (int filter : {27, 28}) {
    const COrbitStatistics r = ComputeOrbitStatistics(filter, 4, 0.0, a, b, 4);
    EXPECT_EQ(r.dChannel1, 0);
    EXPECT_EQ(r.dChannel2, 0);
    EXPECT_EQ(r.dChannel3, 0);
    EXPECT_EQ(r.nIndex, 4);
  }
}

TEST(OrbitStatistics, DegenerateSamplesGiveChannelZeroAndAValidIndex) {
  const double zeros[] = {0, 0, 0, 0};
  const double spread[] = {0, 2, 0, 2};
  const double overflowed[] = {0, 1e308, INFINITY, NAN};
  struct {
    const char* what;
    int filter;
    const double* a;
    const double* b;
  } const cases[] = {
      {"no spread: sd and range 0", 27, zeros, zeros},
      {"no spread in one array", 35, spread, zeros},
      {"overflowed samples", 38, overflowed, spread},
      {"zero variance in one array: ln 0", 28, spread, zeros},
      {"non-finite variance", 36, overflowed, overflowed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const COrbitStatistics r = ComputeOrbitStatistics(c.filter, 4, 1.0, c.a, c.b, 4);
    EXPECT_TRUE(std::isfinite(r.dChannel1));
    EXPECT_TRUE(std::isfinite(r.dChannel2));
    EXPECT_TRUE(std::isfinite(r.dChannel3));
    EXPECT_GE(r.nIndex, 4);
  }
  // Both variances 0: channels and k are 0.
  const COrbitStatistics flat = ComputeOrbitStatistics(28, 0, 1.0, zeros, zeros, 4);
  EXPECT_EQ(flat.dChannel1, 0);
  EXPECT_EQ(flat.nIndex, 4);
  // Only one variance 0: ln 0 gives channel 0 where it appears; the mean variance still
  // counts: var = 1, so channel 3 = 30·ln(0.5) and k = −20.
  const COrbitStatistics half = ComputeOrbitStatistics(28, 0, 1.0, spread, zeros, 4);
  EXPECT_EQ(half.dChannel1, 0);  // 30·ln 1
  EXPECT_EQ(half.dChannel2, 0);  // 30·ln 0, made 0
  EXPECT_DOUBLE_EQ(half.dChannel3, 30 * std::log(0.5));
  EXPECT_EQ(half.nIndex, 4 + 20);
}

TEST(OrbitStatistics, UnknownVariantIsAnFdError) {
  const double a[] = {0, 1, 2};
  for (int variant : {0, 11, -3}) {
    const COrbitStatistics r = ComputeOrbitStatistics(27, variant, 1.0, a, a, 3);
    EXPECT_TRUE(r.bFdError);
    EXPECT_EQ(r.dChannel1, 0);
    EXPECT_EQ(r.nIndex, 3);
  }
  EXPECT_FALSE(ComputeOrbitStatistics(28, 0, 1.0, a, a, 3).bFdError);  // variance: no variant
}

TEST(OrbitStatistics, ElementZeroAlwaysTakesPart) {
  // All samples above 0 but element 0 is 0: the range includes it.
  const double a[] = {0, 5, 6};
  const COrbitStatistics r = ComputeOrbitStatistics(27, 1, 1.0, a, a, 3);
  // mean 11/3, sd = sqrt(((11/3)² + (4/3)² + (7/3)²)/2), range 6.
  const double mean = 11.0 / 3;
  const double sd = std::sqrt((mean * mean + (5 - mean) * (5 - mean) + (6 - mean) * (6 - mean)) / 2);
  const double d = std::log(6 / (3 * sd)) / std::log(1.0 / 3);
  EXPECT_DOUBLE_EQ(r.dChannel1, (2 - d) * 200);
}

}  // namespace
