// The Misiurewicz finder of the tests: from rough seeds it reaches the spiral centres of
// several valleys, whose orbits, iterated here on their own, land on a repelling fixed
// point after exactly the preperiod asked for; a root of lower preperiod is reported as
// such.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <utility>

#include "support/misiurewicz.h"

namespace {

// The significant digits of a decimal, without sign, point or leading zeros.
std::string SignificantDigits(const std::string& s) {
  std::string digits;
  for (char ch : s)
    if (ch >= '0' && ch <= '9' && !(digits.empty() && ch == '0')) digits += ch;
  return digits;
}

// log2 |z_{j+1} − z_j| for j = k − 1 and j = k along the orbit of 0 at the decimal c.
struct CLanding {
  double dBefore;  // j = k − 1: far from zero for a proper preperiod k
  double dAfter;   // j = k: about −nBits once the orbit sits on the fixed point
};

double Log2Distance(const mpfr_t ar, const mpfr_t ai, const mpfr_t br, const mpfr_t bi,
                    mpfr_t scratch, mpfr_t scratch2) {
  mpfr_sub(scratch, ar, br, MPFR_RNDN);
  mpfr_sub(scratch2, ai, bi, MPFR_RNDN);
  mpfr_hypot(scratch, scratch, scratch2, MPFR_RNDN);
  if (mpfr_zero_p(scratch)) return -1e9;
  long exponent = 0;
  const double mantissa = mpfr_get_d_2exp(&exponent, scratch, MPFR_RNDN);
  return std::log2(mantissa) + exponent;
}

CLanding Landing(const std::string& re, const std::string& im, int k, long nBits) {
  mpfr_t cr, ci, zr, zi, pr, pi, t, u;
  for (mpfr_ptr v : {cr, ci, zr, zi, pr, pi, t, u}) mpfr_init2(v, nBits);
  mpfr_set_str(cr, re.c_str(), 10, MPFR_RNDN);
  mpfr_set_str(ci, im.c_str(), 10, MPFR_RNDN);
  mpfr_set_zero(zr, 1);
  mpfr_set_zero(zi, 1);
  CLanding landing{};
  for (int j = 0; j <= k; ++j) {
    mpfr_set(pr, zr, MPFR_RNDN);
    mpfr_set(pi, zi, MPFR_RNDN);
    mpfr_sqr(t, zr, MPFR_RNDN);  // z ← z² + c
    mpfr_sqr(u, zi, MPFR_RNDN);
    mpfr_sub(t, t, u, MPFR_RNDN);
    mpfr_mul(zi, zi, zr, MPFR_RNDN);
    mpfr_mul_2ui(zi, zi, 1, MPFR_RNDN);
    mpfr_add(zi, zi, ci, MPFR_RNDN);
    mpfr_add(zr, t, cr, MPFR_RNDN);
    if (j == k - 1) landing.dBefore = Log2Distance(zr, zi, pr, pi, t, u);
    if (j == k) landing.dAfter = Log2Distance(zr, zi, pr, pi, t, u);
  }
  for (mpfr_ptr v : {cr, ci, zr, zi, pr, pi, t, u}) mpfr_clear(v);
  return landing;
}

TEST(Misiurewicz, RoughSeedReachesTheSeahorseCentreOfPreperiod24) {
  // c whose orbit lands on the α fixed point after 24 steps, to 100 significant digits.
  const std::string re =
      "-0.7756837680090537974694835039347410457282465046158003947949520014006660172228195898948831593687822550";
  const std::string im =
      "0.1364673682946901247332744096178487651977721115924676964078001954008356659748155008754486112441786566";
  const CMisiurewicz m = FindMisiurewicz(-0.7757, 0.1365, 24, 400);
  ASSERT_TRUE(m.bConverged);
  EXPECT_EQ(m.nPreperiod, 24);
  EXPECT_EQ(m.re.substr(0, re.size()), re);
  EXPECT_EQ(m.im.substr(0, im.size()), im);
  EXPECT_NEAR(m.dMultiplier, 1.04, 0.01);
  // Every digit handed out holds to within the last few: a solve at twice the bits agrees.
  const CMisiurewicz fine = FindMisiurewicz(-0.7757, 0.1365, 24, 800);
  const std::size_t nDigits = static_cast<std::size_t>(400 * std::log10(2.0)) - 3;
  for (const auto& [coarse, precise] : {std::pair{m.re, fine.re}, std::pair{m.im, fine.im}}) {
    ASSERT_GE(SignificantDigits(coarse).size(), nDigits);
    EXPECT_EQ(SignificantDigits(coarse).substr(0, nDigits),
              SignificantDigits(precise).substr(0, nDigits));
  }
}

TEST(Misiurewicz, CentresOfTheValleysLandOnARepellingFixedPointAfterExactlyKSteps) {
  struct CCase {
    const char* valley;
    double re, im;  // the seed
    int k;
  } const cases[] = {
      {"seahorse", -0.7757, 0.1365, 24},
      {"seahorse", -0.7686, 0.1166, 28},
      {"elephant", 0.265, 0.003, 26},
      {"elephant", 0.2876, 0.011, 20},
      {"period-3 bulb", -0.0337, 0.6881, 24},
      {"period-3 bulb", -0.1778, 0.6589, 36},
      {"period-4 bulb", 0.2397, 0.5658, 28},
  };
  constexpr long kBits = 600;
  for (const CCase& c : cases) {
    const CMisiurewicz m = FindMisiurewicz(c.re, c.im, c.k, kBits);
    ASSERT_TRUE(m.bConverged) << c.valley << " " << c.k;
    EXPECT_EQ(m.nPreperiod, c.k) << c.valley;
    const CLanding landing = Landing(m.re, m.im, c.k, kBits);
    EXPECT_GT(landing.dBefore, -20) << c.valley << " " << c.k;
    EXPECT_LT(landing.dAfter, -(kBits - 40)) << c.valley << " " << c.k;
    // The multiplier of a fixed point of z² + c is 1 ± √(1 − 4c).
    const std::complex<double> point(std::stod(m.re), std::stod(m.im));
    const std::complex<double> root = std::sqrt(1.0 - 4.0 * point);
    const double alpha = std::abs(1.0 - root), beta = std::abs(1.0 + root);
    EXPECT_GT(m.dMultiplier, 1) << c.valley << " " << c.k;
    EXPECT_LT(std::min(std::abs(m.dMultiplier - alpha), std::abs(m.dMultiplier - beta)), 1e-9)
        << c.valley << " " << c.k;
  }
}

TEST(Misiurewicz, ARootThatLandsEarlierReportsItsOwnPreperiod) {
  struct CCase {
    double re, im;
    int k;
    int nLands;
  } const cases[] = {
      {-1.99, 0, 5, 2},            // −2: 0, −2, 2, 2, …
      {-0.1008, 0.9566, 7, 4},     // the branch point of the 1/3 limb
  };
  for (const CCase& c : cases) {
    const CMisiurewicz m = FindMisiurewicz(c.re, c.im, c.k, 200);
    ASSERT_TRUE(m.bConverged) << c.re;
    EXPECT_EQ(m.nPreperiod, c.nLands) << c.re;
  }
}

}  // namespace
