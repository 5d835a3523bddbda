// _formulae_orbit: the values an orbit takes, as the engine itself iterates it. Each traced
// value must be the z that the same orbit has after that many steps (the run stopped
// there by its limit), for every kind of formula; and for z² + c, the iterates a plain
// transcription of the step gives, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/engine_state.h"
#include "engine/formulas.h"
#include "engine/frm_core.h"

namespace {

struct CTrace {
  std::vector<double> x, y;
  int nCount = 0;
  EngineResult result{};
};

CTrace Traced(int nFormula, int nMaxIter, double cx, double cy, double z0x, double z0y,
              int nCapacity = 1001) {
  CTrace t;
  t.x.assign(static_cast<std::size_t>(nCapacity) + 1, -99);
  t.y.assign(static_cast<std::size_t>(nCapacity) + 1, -99);
  t.nCount = _formulae_orbit(&t.result, nFormula, 4, nMaxIter, cx, cy, z0x, z0y, t.x.data(),
                             t.y.data(), nCapacity);
  return t;
}

// z after a run of the formula stopped by the limit n (as _formulae leaves it in the state).
frm::Complex ZAfter(int nFormula, int n, double cx, double cy, double z0x, double z0y) {
  frm::EngineState s{};
  s.nFormula = nFormula;
  s.nBailout = 4;
  s.nMaxIter = n;
  s.c = {cx, cy};
  s.z = s.z0 = {z0x, z0y};
  frm::RunFormula(s);
  return s.z;
}

// Equal, or both not a number (an escaping orbit of formula 1 runs until it overflows).
bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

TEST(OrbitTrace, EveryValueIsTheOrbitsOwnAfterThatManySteps) {
  struct CCase {
    const char* what;
    int nFormula;
    double cx, cy, z0x, z0y;
  } const cases[] = {
      {"z² + c escaping", 1, 0.3, 0.6, 0.3, 0.6},
      {"z² + c settling on its fixed point", 1, -0.2, 0.1, -0.2, 0.1},
      {"z² + c on a 3-cycle", 1, -0.122561, 0.744862, -0.122561, 0.744862},
      {"z³ + c", 10, -0.5, 0.2, -0.5, 0.2},
      {"Nova (starts from 1)", 2, 0.1, 0.05, 0.3, 0.4},
      {"Ushiki's Phoenix (rotates z)", 3, -0.3, 0.2, 0.1, 0.1},
      {"a Newton step (formula 18)", 18, 0.5, 0.25, 1.2, -0.4},
      {"a Newton step (formula 37)", 37, 0.3, 0.1, 0.7, 0.2},
  };
  for (const CCase& c : cases) {
    const CTrace t = Traced(c.nFormula, 200, c.cx, c.cy, c.z0x, c.z0y);
    ASSERT_GT(t.nCount, 1) << c.what;
    // One value more than the steps made: the start value, then one per step.
    EXPECT_EQ(t.nCount, static_cast<int>(t.result.dIndex)) << c.what;
    for (int k = 0; k < t.nCount; ++k) {
      const frm::Complex z = ZAfter(c.nFormula, k, c.cx, c.cy, c.z0x, c.z0y);
      EXPECT_TRUE(Same(t.x[k], z.x)) << c.what << ", value " << k;
      EXPECT_TRUE(Same(t.y[k], z.y)) << c.what << ", value " << k;
    }
  }
}

TEST(OrbitTrace, ZSquaredPlusCIsItsPlainTranscription) {
  const double cx = -0.122561, cy = 0.744862;
  const CTrace t = Traced(1, 300, cx, cy, cx, cy);
  double x = cx, y = cy;
  for (int k = 0; k < t.nCount; ++k) {
    EXPECT_EQ(t.x[k], x) << k;
    EXPECT_EQ(t.y[k], y) << k;
    const double nx = x * x - y * y + cx;
    y = x * y + y * x + cy;
    x = nx;
  }
  // The rabbit's orbit settles on its 3-cycle.
  const int n = t.nCount - 1;
  EXPECT_NEAR(t.x[n], t.x[n - 3], 1e-9);
  EXPECT_NEAR(t.y[n], t.y[n - 3], 1e-9);
  EXPECT_GT(std::hypot(t.x[n] - t.x[n - 1], t.y[n] - t.y[n - 1]), 0.1);
}

TEST(OrbitTrace, TheBufferIsNeverWrittenPastItsCapacity) {
  const CTrace t = Traced(1, 5000, -0.2, 0.1, -0.2, 0.1, 10);
  EXPECT_EQ(t.nCount, 10);
  EXPECT_EQ(t.x[10], -99);  // the guard element stays
  // The result is the orbit's, however short the trace.
  EXPECT_EQ(t.result.dIndex, Traced(1, 5000, -0.2, 0.1, -0.2, 0.1).result.dIndex);
  EXPECT_EQ(Traced(1, 100, 0.3, 0.6, 0.3, 0.6, 0).nCount, 0);
}

}  // namespace
