// The engine's numeric building blocks: T(), the real sine and cosine rules, and complex
// arithmetic by the component formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>

#include "engine/complex_math.h"
#include "base/truncate.h"

namespace {

TEST(Truncation, TowardZeroWithOneValueForEverythingUnrepresentable) {
  const struct {
    double v;
    std::int32_t expected;
  } cases[] = {
      {4.9, 4},
      {-3.7, -3},
      {-0.999, 0},
      {2147483647.0, 2147483647},
      {2147483647.9, 2147483647},
      {2147483648.0, INT32_MIN},
      {-2147483648.0, INT32_MIN},
      {-2147483648.9, INT32_MIN},
      {-2147483649.0, INT32_MIN},
      {1e300, INT32_MIN},
      {INFINITY, INT32_MIN},
      {-INFINITY, INT32_MIN},
      {NAN, INT32_MIN},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(frm::T(c.v), c.expected) << c.v;
  }
}

TEST(RealTrig, HugeArgumentsAndNonFiniteValues) {
  const double big = 9223372036854775808.0;  // 2^63
  EXPECT_EQ(frm::RealSin(big), 0.0);
  EXPECT_EQ(frm::RealCos(big), 1.0);
  EXPECT_EQ(frm::RealSin(-big), 0.0);
  EXPECT_EQ(frm::RealCos(-1e300), 1.0);
  const double below = std::nextafter(big, 0.0);
  EXPECT_EQ(frm::RealSin(below), std::sin(below));
  EXPECT_TRUE(std::isnan(frm::RealSin(INFINITY)));
  EXPECT_TRUE(std::isnan(frm::RealCos(-INFINITY)));
  EXPECT_TRUE(std::isnan(frm::RealSin(NAN)));
  EXPECT_EQ(frm::RealSin(0.5), std::sin(0.5));
}

TEST(ComplexArithmetic, RealConstantsTakePartAsComplexNumbers) {
  // (2, 0)·(inf, 1): the imaginary part is 2·1 + 0·inf = NaN, as the formulas dictate.
  const frm::Complex p = frm::Mul(2.0, frm::Complex{INFINITY, 1.0});
  EXPECT_EQ(p.x, INFINITY);
  EXPECT_TRUE(std::isnan(p.y));
  // Division by (k, 0) goes through the full quotient: (a·k + b·0)/(k·k + 0·0).
  const frm::Complex q = frm::Div(frm::Complex{1.0, 3.0}, 3.0);
  EXPECT_EQ(q.x, (1.0 * 3.0) / 9.0);
  EXPECT_EQ(q.y, (3.0 * 3.0) / 9.0);
  // Quotient by zero: 0/0 in both parts.
  const frm::Complex r = frm::Div(1.0, frm::Complex{0.0, 0.0});
  EXPECT_TRUE(std::isnan(r.x));
  EXPECT_TRUE(std::isnan(r.y));
}

TEST(ComplexFunctions, AgreeWithTheirDefinitions) {
  const frm::Complex points[] = {{0.7, 0.4}, {-2.5, 1.3}, {3.0, -0.2}, {0.0, 0.0}};
  for (const frm::Complex& z : points) {
    const std::complex<double> w{z.x, z.y};
    const frm::Complex s = frm::CSin(z);
    const frm::Complex c = frm::CCos(z);
    EXPECT_NEAR(s.x, std::sin(w).real(), 1e-14);
    EXPECT_NEAR(s.y, std::sin(w).imag(), 1e-14);
    EXPECT_NEAR(c.x, std::cos(w).real(), 1e-14);
    EXPECT_NEAR(c.y, std::cos(w).imag(), 1e-14);
  }
  const frm::Complex l = frm::CLog({-1.0, 0.0});
  EXPECT_EQ(l.x, 0.0);
  EXPECT_EQ(l.y, M_PI);  // the angle lies in (−π, π]
  EXPECT_EQ(frm::CLog({0.0, 0.0}).x, -INFINITY);
}

}  // namespace
