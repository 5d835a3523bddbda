// PlainLog, the engine's own ln: within one unit in the last place of the true value over
// every exponent a double has (subnormal to huge, and the hard region just around 1), and
// libm's answers at the edges.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "engine/plain_log.h"

namespace {

double FromBits(std::uint64_t b) {
  double x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

// |got − ln x| in units of the last place of ln x, from the 64-bit significand of logl
// (11 bits beyond a double's: its own error is far below the bound tested).
double UlpError(double x, double got) {
  const long double want = std::log(static_cast<long double>(x));
  const double near = static_cast<double>(want);
  const double ulp = std::nextafter(std::fabs(near), INFINITY) - std::fabs(near);
  return static_cast<double>(std::fabs(static_cast<long double>(got) - want) / ulp);
}

TEST(PlainLog, WithinAnUlpEverywhere) {
  std::mt19937_64 random(31);
  struct CRange {
    const char* pName;
    std::uint64_t nFrom, nTo;  // bit patterns of positive doubles
  };
  const CRange ranges[] = {
      {"every positive double", 1, 0x7FEFFFFFFFFFFFFFull},
      {"subnormal", 1, 0x000FFFFFFFFFFFFFull},
      {"around 1", 0x3FEE000000000000ull, 0x3FF1000000000000ull},  // 0.94 .. 1.06
      {"the values' own range", 0x4410000000000000ull, 0x7E40000000000000ull},  // 1e20 .. 1e300
  };
  for (const CRange& r : ranges) {
    std::uniform_int_distribution<std::uint64_t> bits(r.nFrom, r.nTo);
    double worst = 0, at = 0;
    for (int i = 0; i < 400000; ++i) {
      const double x = FromBits(bits(random));
      const double e = UlpError(x, frm::PlainLog(x));
      if (e > worst) worst = e, at = x;
    }
    EXPECT_LT(worst, 1.0) << r.pName << ": " << worst << " ulp at " << at;
  }
  // Exact where ln is: at 1, and 2^k to the last place of k ln 2.
  EXPECT_EQ(frm::PlainLog(1.0), 0.0);
  for (int k : {-1074, -1022, -1, 1, 52, 1023}) {
    const double x = std::ldexp(1.0, k);
    EXPECT_LT(UlpError(x, frm::PlainLog(x)), 1.0) << "2^" << k;
  }
}

TEST(PlainLog, EdgesAsLibm) {
  EXPECT_EQ(frm::PlainLog(0.0), -INFINITY);
  EXPECT_EQ(frm::PlainLog(-0.0), -INFINITY);
  EXPECT_EQ(frm::PlainLog(INFINITY), INFINITY);
  EXPECT_TRUE(std::isnan(frm::PlainLog(-1.0)));
  EXPECT_TRUE(std::isnan(frm::PlainLog(-INFINITY)));
  EXPECT_TRUE(std::isnan(frm::PlainLog(NAN)));
  EXPECT_EQ(frm::PlainLog(DBL_MAX), std::log(DBL_MAX));
  EXPECT_EQ(frm::PlainLog(FromBits(1)), std::log(FromBits(1)));
}

}  // namespace
