// Each formula's start-up and first steps against a second, independent transcription of
// the formula in std::complex notation. The two differ only in rounding (std::complex
// divides with scaling), so they must agree to many digits; a wrong sign, term, power or
// start value shows at once.
#include <gtest/gtest.h>

#include <complex>
#include <functional>

#include "engine/engine_state.h"
#include "engine/formulas.h"

namespace {

using C = std::complex<double>;
const C I{0.0, 1.0};

// The working state of one reference orbit. c is mutable because some start-ups turn or replace
// it, and z2 carries a second value from step to step for formulas 3 and 14 to 17.
struct COrbit {
  C z, c, z2;
  bool bJulia;
};

// n must be at least 1: the loop makes n − 1 multiplications, so P(z, 1) is z itself.
C P(C z, int n) {  // z^n by plain repeated multiplication
  C r = z;
  for (int i = 1; i < n; ++i) r *= z;
  return r;
}

// d is whatever divisor the row states, and it need not be the exact derivative of n. Formula 37,
// for example, divides z³ − z + c by 3z², without the −1, so a row must not be "simplified" by
// differentiating its numerator.
C Newton(C z, C n, C d) { return z - n / d; }

struct CReference {
  int nFormula;
  std::function<void(COrbit&)> start;  // may be empty: the start value is kept
  std::function<void(COrbit&)> step;
};

// The test calls start without checking it, and calling an empty std::function throws, so rows
// that keep their start value name this function.
void NoStart(COrbit&) {}

// Newton step of a polynomial family with its top powers n, n−1, n−2.
C Mset(C z, C c, int n) {
  // For n = 5 this is (z⁴c + z⁵ + c) / (5z⁴ + 4z³c). The lowest power is n − 2, so n must be at
  // least 3.
  return Newton(z, P(z, n - 1) * c + P(z, n) + c,
                double(n) * P(z, n - 1) + (double(n - 1) * P(z, n - 2)) * c);
}
C Polygon(C z, C c, int n) {
  // The extra z in the numerator is what adds 1 to the divisor.
  return Newton(z, P(z, n - 1) * c + P(z, n) + z + c,
                double(n) * P(z, n - 1) + (double(n - 1) * P(z, n - 2)) * c + 1.0);
}
C Flower(C z, C c, int n) {
  // Here z is subtracted, giving −1 in the divisor, and c has no constant term of its own.
  return Newton(z, P(z, n - 1) * c + P(z, n) - z,
                double(n) * P(z, n - 1) + (double(n - 1) * P(z, n - 2)) * c - 1.0);
}

// In the rows that use it, k/m is (n − 2)/n in lowest terms for top power n: 3/5 for n = 5, 2/3
// for n = 6, 18/19 for n = 38. That is where the derivative of the divisor vanishes, with the
// start value standing in c's place. k and m are captured by value because the lambda outlives
// this call.
std::function<void(COrbit&)> ScaledStart(double k, double m) {
  return [k, m](COrbit& o) { o.z = -(k * o.z) / m; };
}

// The table is built once, on the first call, and later calls share it. The rows therefore keep no
// state of their own; everything that changes lives in the COrbit passed in.
const std::vector<CReference>& References() {
  static const std::vector<CReference> refs = {
      {1, NoStart, [](COrbit& o) { o.z = o.z * o.z + o.c; }},
      {2, [](COrbit& o) { if (!o.bJulia) o.z = 1.0; },
       [](COrbit& o) { o.z = o.z - (P(o.z, 3) - 1.0) / (3.0 * o.z * o.z) + o.c; }},
      {3, [](COrbit& o) { o.z *= I; o.c *= I; o.z2 = 0.0; },
       [](COrbit& o) {
         // One step of formula 3 makes two iterations. The second needs z2 from the previous step,
         // so z2 may be overwritten only after t is computed.
         const C z1 = o.z * o.z - 0.5 * o.z + o.c;
         const C t = z1 * z1 - 0.5 * o.z2 + o.c;
         o.z2 = z1;
         o.z = t;
       }},
      {4, NoStart, [](COrbit& o) { o.z = o.z * o.z / (1.0 + o.z) + o.c; }},
      {5, NoStart,
       [](COrbit& o) {
         o.z = ((P(o.z, 3) - o.z - 1.0) / (3.0 * o.z * o.z - 1.0) - o.z) * o.c;
       }},
      {6, [](COrbit& o) { if (!o.bJulia) o.z = 0.0; },
       [](COrbit& o) {
         o.z = o.z - ((o.c - 1.0) * o.z + P(o.z, 3) - o.c) / (3.0 * o.z * o.z + o.c - 1.0);
       }},
      {7, [](COrbit& o) { if (!o.bJulia) o.z = 0.0; },
       [](COrbit& o) {
         o.z = o.z - (o.c * o.z + P(o.z, 3) - o.z - o.c) / (3.0 * o.z * o.z + o.c - 1.0) + o.c;
       }},
      {8, [](COrbit& o) { if (!o.bJulia) o.z = 1.0; },
       [](COrbit& o) {
         o.z = o.z - (P(o.z, 4) - o.z) / (4.0 * P(o.z, 3) - 1.0) + o.c;
       }},
      {9, [](COrbit& o) { if (!o.bJulia) o.z = 1.0; },
       [](COrbit& o) {
         // Formula 9 differs from formula 8 only here: the divisor ends in −z instead of −1.
         o.z = o.z - (P(o.z, 4) - o.z) / (4.0 * P(o.z, 3) - o.z) + o.c;
       }},
      {10, NoStart, [](COrbit& o) { o.z = P(o.z, 3) + o.c; }},
      {11, NoStart, [](COrbit& o) { o.z = P(o.z, 4) + o.c; }},
      {12, NoStart, [](COrbit& o) { o.z = P(o.z, 5) + o.c; }},
      {13, NoStart, [](COrbit& o) { o.z = P(o.z, 6) + o.c; }},
      {14, [](COrbit& o) { o.z2 = 1.0; },
       [](COrbit& o) {
         // z1 has to be taken from the old z, before the next line replaces it. As z2 starts at 1,
         // the first step gives z and z2 the same value, z² + c; they part from the second step
         // on.
         const C z1 = o.z * o.z + o.c;
         o.z = o.c * o.z2 + o.z * o.z;
         o.z2 = z1;
       }},
      {15, [](COrbit& o) { o.z *= -I; o.c *= -I; o.z2 = 0.0; },
       [](COrbit& o) {
         // The two parts of the turned c act as separate real parameters: the imaginary part
         // weights the previous z, the real part is added. z2 starts at 0, so the weighted term
         // first shows in the second step.
         const C t = o.c.imag() * o.z2 + (o.z * o.z + o.c.real());
         o.z2 = o.z;
         o.z = t;
       }},
      {16, [](COrbit& o) { o.z *= -I; o.c *= -I; o.z2 = 0.0; },
       [](COrbit& o) {
         const C t = o.c.imag() * o.z2 + (P(o.z, 3) + o.c.real());
         o.z2 = o.z;
         o.z = t;
       }},
      {17, [](COrbit& o) { if (o.bJulia) o.z *= -I; o.c *= -I; o.z2 = o.z; },
       [](COrbit& o) {
         // Unlike 15 and 16, this formula starts z2 at the start value, so the weighted term
         // counts from the first step. The start-up turns z only in Julia mode but turns c in
         // both.
         const C t = o.c.imag() * o.z2 + (0.5 * o.c.real() + P(o.z, 3));
         o.z2 = o.z;
         o.z = t;
       }},
      {18, [](COrbit& o) { o.z = -o.z / 3.0; },
       [](COrbit& o) {
         const C z = o.z, c = o.c;
         o.z = Newton(z, P(z, 3) + z * z * c - z + c, 3.0 * z * z + 2.0 * c * z - 1.0);
       }},
      {19, [](COrbit& o) { o.z = -o.z / 3.0; },
       [](COrbit& o) {
         const C z = o.z, c = o.c;
         o.z = Newton(z, P(z, 3) + z * z * c + z + c, 3.0 * z * z + 2.0 * c * z + 1.0);
       }},
      {20, [](COrbit& o) { o.z = o.z / 2.0; },
       [](COrbit& o) {
         const C z = o.z, c = o.c;
         o.z = Newton(z, P(z, 4) - P(z, 3) * c - z - c, 4.0 * P(z, 3) - 3.0 * z * z * c - 1.0);
       }},
      {21, [](COrbit& o) { o.z = -1.0 / (3.0 * o.z); },
       [](COrbit& o) {
         const C z = o.z, c = o.c;
         o.z = Newton(z, P(z, 3) * c + z * z + z + c, 3.0 * z * z * c + 2.0 * z + 1.0);
       }},
      {22, [](COrbit& o) { if (!o.bJulia) o.z = -0.5; },
       [](COrbit& o) {
         const C z = o.z, c = o.c;
         o.z = Newton(z, P(z, 3) * c + P(z, 4) * c + z + c,
                      4.0 * P(z, 3) * c + 3.0 * z * z * c + 1.0);
       }},
      {23, [](COrbit& o) { o.z = -0.5 / o.z; },
       [](COrbit& o) {
         const C z = o.z, c = o.c;
         // Only the fourth power carries c here, while formula 22 multiplies both powers by it.
         o.z = Newton(z, P(z, 3) + P(z, 4) * c + z + c, 4.0 * P(z, 3) * c + 3.0 * z * z + 1.0);
       }},
      {24, [](COrbit& o) { o.z = -o.z / 3.0; },
       [](COrbit& o) {
         const C z = o.z, c = o.c;
         o.z = Newton(z, z * z * c + P(z, 3) + c, 3.0 * z * z + 2.0 * z * c);
       }},
      {25, [](COrbit& o) { o.z = -o.z / 2.0; },
       [](COrbit& o) {
         const C z = o.z, c = o.c;
         o.z = Newton(z, P(z, 3) * c + P(z, 4) + c, 4.0 * P(z, 3) + 3.0 * z * z * c);
       }},
      {26, ScaledStart(3, 5), [](COrbit& o) { o.z = Mset(o.z, o.c, 5); }},
      {27, ScaledStart(5, 7), [](COrbit& o) { o.z = Mset(o.z, o.c, 7); }},
      {28, ScaledStart(7, 9), [](COrbit& o) { o.z = Mset(o.z, o.c, 9); }},
      {29, ScaledStart(11, 13), [](COrbit& o) { o.z = Mset(o.z, o.c, 13); }},
      {30, ScaledStart(7, 9), [](COrbit& o) { o.z = Mset(o.z, o.c, 9); }},
      {31, ScaledStart(3, 5), [](COrbit& o) { o.z = Polygon(o.z, o.c, 5); }},
      {32, ScaledStart(2, 3), [](COrbit& o) { o.z = Polygon(o.z, o.c, 6); }},
      {33, ScaledStart(5, 7), [](COrbit& o) { o.z = Polygon(o.z, o.c, 7); }},
      {34, ScaledStart(7, 9), [](COrbit& o) { o.z = Polygon(o.z, o.c, 9); }},
      {35, ScaledStart(11, 13), [](COrbit& o) { o.z = Flower(o.z, o.c, 13); }},
      {36, NoStart,
       [](COrbit& o) {
         const C z = o.z, c = o.c;
         o.z = Newton(z, P(z, 4) * c - z + c, 4.0 * P(z, 3) * c);
       }},
      {37, NoStart,
       [](COrbit& o) { o.z = Newton(o.z, P(o.z, 3) - o.z + o.c, 3.0 * o.z * o.z); }},
      {38, NoStart,
       [](COrbit& o) {
         const C z = o.z, c = o.c;
         o.z = Newton(z, P(z, 3) * c - z * c - 1.0, 3.0 * z * z * c);
       }},
      {39, NoStart,
       [](COrbit& o) {
         const C z = o.z, c = o.c;
         o.z = Newton(z, P(z, 3) * c - z * z * c - 1.0, 3.0 * z * z * c);
       }},
      {40, NoStart,
       [](COrbit& o) {
         const C z = o.z, c = o.c;
         // A Newton step for z³c − 1 comes first, and its result then goes through z²c + c, all
         // within one counted step.
         const C z1 = Newton(z, P(z, 3) * c - 1.0, 3.0 * z * z * c);
         o.z = z1 * z1 * c + c;
       }},
      {41, NoStart,
       [](COrbit& o) {
         const C z = o.z, c = o.c;
         o.z = Newton(z, P(z, 3) * c - z - 1.0, 3.0 * z * z * c - z);
       }},
      {42, NoStart,
       [](COrbit& o) {
         // The numerator is that of formula 38; only the −z in the divisor sets the two apart.
         // Formulas 39 and 44 likewise share a numerator and differ in their divisors.
         const C z = o.z, c = o.c;
         o.z = Newton(z, P(z, 3) * c - z * c - 1.0, 3.0 * z * z * c - z);
       }},
      {43, NoStart,
       [](COrbit& o) {
         const C z = o.z, c = o.c;
         o.z = Newton(z, P(z, 3) * c - z * z - 1.0, 3.0 * z * z * c - 3.0 * z * z - 3.0 * z);
       }},
      {44, NoStart,
       [](COrbit& o) {
         const C z = o.z, c = o.c;
         o.z = Newton(z, P(z, 3) * c - z * z * c - 1.0, 3.0 * z * z * c - z * c - z);
       }},
      {45, NoStart,
       [](COrbit& o) {
         const C z = o.z, c = o.c;
         // The Newton part does not involve c, which enters only in the product that follows.
         const C z1 = Newton(z, P(z, 3) - z, 3.0 * z * z - 1.0);
         o.z = z1 * z1 * c;
       }},
      {46, NoStart, [](COrbit& o) { o.z = std::cos(o.z * o.c) * o.c; }},
      {47, NoStart,
       [](COrbit& o) {
         const C s = std::sin(o.z * o.z);
         // Squaring h below makes the whole step sin⁴(z²)/4 + c.
         const C h = s * s / 2.0;
         o.z = h * h + o.c;
       }},
      {48, NoStart, [](COrbit& o) { o.z = std::log(std::sin(o.z * o.z)) + o.c; }},
      {49, NoStart,
       [](COrbit& o) {
         const C z = o.z, c = o.c;
         // cos and sin take the real numbers Im(z) and Re(z), so they only scale the two terms and
         // do not turn them.
         o.z = c * z * std::cos(z.imag()) + z * z * std::sin(z.real()) + c;
       }},
      {50, [](COrbit& o) { o.c = std::cos(o.c); },
       [](COrbit& o) { o.z = std::sin(o.z) * o.c; }},
      {51, NoStart, [](COrbit& o) { o.z = std::sin(P(o.z, 4)) * o.c; }},
      {52, ScaledStart(3, 4), [](COrbit& o) { o.z = Flower(o.z, o.c, 8); }},
      {53, ScaledStart(2, 3),
       [](COrbit& o) {
         // The constant term is −1 and not c, so none of the three family helpers fits this row.
         const C z = o.z, c = o.c;
         o.z = Newton(z, P(z, 5) * c + P(z, 6) - 1.0, 6.0 * P(z, 5) + 5.0 * P(z, 4) * c);
       }},
      {54, ScaledStart(13, 15), [](COrbit& o) { o.z = Flower(o.z, o.c, 15); }},
      {55, [](COrbit& o) { o.z = 1.0 / (4.0 * o.z); },
       [](COrbit& o) {
         const C z = o.z, c = o.c;
         o.z = Newton(z, 4.0 * P(z, 3) * c - 3.0 * z * z - 2.0 * z,
                      12.0 * z * z * c - 6.0 * z - 2.0);
       }},
      {56, ScaledStart(23, 25), [](COrbit& o) { o.z = Flower(o.z, o.c, 25); }},
      {57, ScaledStart(18, 19), [](COrbit& o) { o.z = Flower(o.z, o.c, 38); }},
      {58, ScaledStart(24, 25), [](COrbit& o) { o.z = Flower(o.z, o.c, 50); }},
      {59, [](COrbit& o) { o.z = -1.0 / (2.0 * o.z); },
       [](COrbit& o) {
         const C z = o.z, c = o.c;
         o.z = Newton(z, 5.0 * P(z, 4) + 6.0 * P(z, 5) * c - 1.0,
                      30.0 * P(z, 4) * c + 20.0 * P(z, 3));
       }},
      {60, [](COrbit& o) { o.z = -4896.0 / (5814.0 * o.z); },
       [](COrbit& o) {
         const C z = o.z, c = o.c;
         // The factors come from differentiating: 18·17 = 306 and 19·18 = 342. Once more gives
         // 306·16 = 4896 and 342·17 = 5814, the two numbers in the start-up.
         o.z = Newton(z, 18.0 * P(z, 17) + 19.0 * P(z, 18) * c - z,
                      342.0 * P(z, 17) * c + 306.0 * P(z, 16) - 1.0);
       }},
  };
  return refs;
}

// Runs the engine's formula for exactly nSteps steps (the loop must not stop earlier).
frm::EngineState RunEngine(int nFormula, int nSteps, C c, C z0, bool bJulia) {
  // Value-initialization sets the fields not assigned below to zero.
  frm::EngineState s{};
  s.bJulia = bJulia ? 1 : 0;
  s.nFormula = nFormula;
  s.nMaxIter = nSteps;
  // The bailout is set far out so that an orbit that grows within a few steps is not cut short.
  s.nBailout = 1000000000;
  s.c = {c.real(), c.imag()};
  s.z = s.z0 = {z0.real(), z0.imag()};
  // RunFormula works in place, so the returned state holds the z reached and also c as the
  // start-up left it. With nSteps = 0 it shows the start-up alone.
  frm::RunFormula(s);
  return s;
}

void ExpectClose(C expected, frm::Complex actual) {
  // The tolerance is absolute up to magnitude 1 and relative beyond it: an expected value of size
  // 250 may be off by 2.5e-8. A NaN on either side fails the comparison.
  const double scale = std::max(1.0, std::abs(expected));
  EXPECT_NEAR(actual.x, expected.real(), 1e-10 * scale);
  EXPECT_NEAR(actual.y, expected.imag(), 1e-10 * scale);
}

TEST(FormulaSteps, EveryFormulaFollowsItsTableRow) {
  // A row dropped from the table would otherwise go unnoticed, because the loop below tests only
  // the rows it finds.
  ASSERT_EQ(References().size(), 60u);
  const C c{-0.41, 0.57};
  const C z0{0.93, 0.41};
  for (bool bJulia : {false, true}) {
    for (const CReference& ref : References()) {
      SCOPED_TRACE(testing::Message() << "formula " << ref.nFormula << " julia " << bJulia);
      // One step would not be enough: the formulas with a z2 use the value stored by one step only
      // in the next.
      const int steps = 3;
      const frm::EngineState s = RunEngine(ref.nFormula, steps, c, z0, bJulia);
      // The count ends one above the number of steps, so three steps give 4. Any other count means
      // z belongs to a different step than the reference's, and comparing them would say nothing.
      ASSERT_EQ(s.nIter, steps + 1) << "the orbit stopped early; choose another point";

      COrbit o{z0, c, 0.0, bJulia};
      ref.start(o);
      for (int i = 0; i < steps; ++i) ref.step(o);
      // Only z is compared; a wrong c or z2 shows because it has fed into z.
      ExpectClose(o.z, s.z);
    }
  }
}

TEST(FormulaSteps, StartUpsOfTheRotatedAndReplacedConstants) {
  // Formula 3 from (1, 0) with c = (0.5, 0) begins at z = (0, 1), c = (0, 0.5).
  frm::EngineState s = RunEngine(3, 0, {0.5, 0}, {1, 0}, false);
  // Exact comparison is possible because a quarter turn only swaps the parts and changes a sign.
  EXPECT_EQ(s.z.x, 0.0);
  EXPECT_EQ(s.z.y, 1.0);
  EXPECT_EQ(s.c.x, 0.0);
  EXPECT_EQ(s.c.y, 0.5);

  // Formula 17 in Mandelbrot mode rotates only c; z2 starts as the start value (1, 0),
  // which the first step shows: z = Im(c′)·z2 + (0.5·Re(c′) + z³) with c′ = c·(−i).
  s = RunEngine(17, 0, {0.2, 0.3}, {1, 0}, false);
  EXPECT_EQ(s.z.x, 1.0);
  EXPECT_EQ(s.z.y, 0.0);
  // (0.2, 0.3)·(−i) = (0.3, −0.2).
  EXPECT_DOUBLE_EQ(s.c.x, 0.3);
  EXPECT_DOUBLE_EQ(s.c.y, -0.2);
  s = RunEngine(17, 1, {0.2, 0.3}, {1, 0}, false);
  // In numbers: −0.2 + (0.15 + 1) = 0.95. Had z2 started at 0, the result would be 1.15.
  EXPECT_DOUBLE_EQ(s.z.x, -0.2 * 1.0 + (0.5 * 0.3 + 1.0));
  EXPECT_DOUBLE_EQ(s.z.y, 0.0);

  // Formula 50 with c = 0: ccos(0) = (1, 0), so every step is z ← csin(z).
  s = RunEngine(50, 3, {0, 0}, {0.7, 0.4}, true);
  // One nested sine for each of the three steps; the factor c′ = 1 leaves them unscaled.
  const C expected = std::sin(std::sin(std::sin(C{0.7, 0.4})));
  ExpectClose(expected, s.z);
  // c holds cos(0) after all three steps, so the cosine is applied once at start-up. Repeating it
  // each step would have moved c away from 1.
  EXPECT_EQ(s.c.x, 1.0);
  EXPECT_EQ(s.c.y, 0.0);
}

TEST(FormulaSteps, TwinFormulasAgreeUpToRounding) {
  // 28 and 30 are one polynomial with a different grouping of z⁹.
  const frm::EngineState a = RunEngine(28, 4, {0.3, 0.7}, {0.5, -0.4}, true);
  // Both runs need the same mode, c and start, because their start-ups scale by the same −7/9. The
  // reference table uses one helper for both formulas, so this test compares the engine's two
  // versions directly.
  const frm::EngineState b = RunEngine(30, 4, {0.3, 0.7}, {0.5, -0.4}, true);
  ExpectClose(C{a.z.x, a.z.y}, b.z);
}

}  // namespace
