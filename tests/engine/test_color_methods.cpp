// Colour methods through the exported functions, on orbits whose final value is known:
// fixed points z = z² + c reached in one step (the step is 0, so nIter = 2), and the
// periodic orbit of c = i. Expected values are worked out from each method by hand.
#include <cmath>

#include "support/loaded_engine.h"

namespace {

// Formula 1 from z with c = z − z², a fixed point: one step, nIter = 2, final z = z.
CEngineCall FixedPoint(int nColorMethod, double x, double y, int nMaxIter = 100) {
  // z² = (x² − y², 2xy)
  return {.nColorMethod = nColorMethod, .nMaxIter = nMaxIter, .cx = x - (x * x - y * y),
          .cy = y - 2 * x * y, .z0x = x, .z0y = y};
}

// Nine steps of the orbit of c = i: channels 10, final z = (0, −1).
CEngineCall PeriodicINine(int nColorMethod) {
  return {.nColorMethod = nColorMethod, .nMaxIter = 9, .cx = 0, .cy = 1};
}

class ColorMethods : public CEngineTest {
 protected:
  void TearDown() override { CLoadedEngine::Initialize(); }
};

TEST_F(ColorMethods, AdditiveMethodsAddOneValueToEveryChannel) {
  // 6: atan(|1/1|)·10·b1 on (1, 1).
  ExpectAllFieldsButIndex(CLoadedEngine::Evaluate(FixedPoint(6, 1, 1)), 2,
                          2 + std::atan(1.0) * 10);
  // 4: only the second term is scaled: atan(1) − atan(1)·100 with x0 = y0 = 1.
  ExpectAllFieldsButIndex(CLoadedEngine::Evaluate(FixedPoint(4, 1, 1)), 2,
                          2 + (std::atan(1.0) - std::atan(1.0) * 100));
  // 8 away from both axes changes nothing; near both (z = 0, conditioned to 1e-20) it adds
  // (1 − 1e-20/0.02)·100 twice.
  ExpectAllFields(CLoadedEngine::Evaluate(FixedPoint(8, 1, 1)), 2);
  ExpectAllFieldsButIndex(CLoadedEngine::Evaluate(FixedPoint(8, 0, 0)), 2, 202);
}

TEST_F(ColorMethods, ConditioningOfTheOrbitValue) {
  // Method 6 reads atan(|ax/ay|). At z = 0 both became 1e-20: atan(1), not NaN.
  ExpectAllFieldsButIndex(CLoadedEngine::Evaluate(FixedPoint(6, 0, 0)), 2,
                          2 + std::atan(1.0) * 10);
  // No step (limit 0, channels 1): 5e25 becomes 1e20, so |x/y| = 1 with y = 1e20 ...
  const CEngineCall big{.nColorMethod = 6, .nMaxIter = 0, .z0x = 5e25, .z0y = 1e20};
  ExpectAllFieldsButIndex(CLoadedEngine::Evaluate(big), 1, 1 + std::atan(1.0) * 10);
  // ... while −5e25 stays as it is.
  CEngineCall negative = big;
  negative.z0x = -5e25;
  ExpectAllFieldsButIndex(CLoadedEngine::Evaluate(negative), 1, 1 + std::atan(5e5) * 10);
}

TEST_F(ColorMethods, GeometricMethods) {
  // 19 with N = 8 (g = 0.5) at x0 = y0 = 1: (2 + 2)·b2.
  ExpectAllFieldsButIndex(CLoadedEngine::Evaluate(FixedPoint(19, 1, 1, 8)), 2, 6);
  // 20: h = sqrt(2² + 2²), added as h·b1 and then h·b2.
  CLoadedEngine::Initialize({.dBayFactor1 = 3, .dBayFactor2 = 0.5});
  const double h = std::sqrt(8.0);
  ExpectAllFieldsButIndex(CLoadedEngine::Evaluate(FixedPoint(20, 1, 1, 8)), 2,
                          (2 + h * 3) + h * 0.5);
}

TEST_F(ColorMethods, RadialAngleByQuadrant) {
  // 21 with N = 180: the angle in degrees with the factor 57.2958, so (1, 1) gives
  // 45.000016, not 45.
  const struct {
    double x, y;
    double angle;  // radians, before the factor
  } cases[] = {
      {1, 1, std::atan(1.0)},
      {-1, 1, std::atan(-1.0) + M_PI},
      {-1, -1, std::atan(1.0) + M_PI},
      {1, -1, std::atan(-1.0) + 2 * M_PI},
      {0, -1, std::atan(-1e20) + 2 * M_PI},  // x = 0 counts as x ≥ 0: 270
      {0, 1, std::atan(1e20)},               // 90
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    const EngineResult r = CLoadedEngine::Evaluate(FixedPoint(21, c.x, c.y, 180));
    EXPECT_DOUBLE_EQ(r.dRed, 2 + c.angle * 57.2958);
  }
  EXPECT_NEAR(CLoadedEngine::Evaluate(FixedPoint(21, 1, 1, 180)).dRed - 2, 45.000016, 5e-7);
}

TEST_F(ColorMethods, BlendsWithStepsAndStartValues) {
  // Defaults: steps 2, starts 143, 58, 27, b2 = 1, channels 10.
  // 29: S·ch·b2 + O.
  ExpectResult(CLoadedEngine::Evaluate(PeriodicINine(29)), 10, 163, 78, 47);
  // 30: green first (2·10 + 143 = 163), red from the new green (2·163 + 58).
  ExpectResult(CLoadedEngine::Evaluate(PeriodicINine(30)), 10, 384, 163, 47);
  // 23 at z = 0 (x = y = 1e-20): the first term is negligible, S·ch + 2·O.
  ExpectResult(CLoadedEngine::Evaluate(FixedPoint(23, 0, 0)), 2, 2 * 2 + 286, 2 * 2 + 116,
               2 * 2 + 54);
  // Final z = (0, −1), x conditioned to 1e-20.
  // 31: blue first = Blend(~0, 2, 143, 10) = 306; green = Blend(~0, 2, 58, 10) = 136;
  //     red = Blend(200·|y·y| = 200, 2, 27, new blue 306) = 400 + 27 + 612 + 27.
  ExpectResult(CLoadedEngine::Evaluate(PeriodicINine(31)), 10, 1066, 136, 306);
  // 32: blue first = 306; red = Blend(~0, 2, 58, 10) = 136; green last from the new blue.
  ExpectResult(CLoadedEngine::Evaluate(PeriodicINine(32)), 10, 136, 1066, 306);
}

TEST_F(ColorMethods, MethodTwentyEightTruncatesEachChannel) {
  // Fixed point (0.5, 0), y conditioned to 1e-20, c0 = 0.25, channels 2:
  // red k = 200·b2·|0.25 + 1e-40 − 0.25| = 0, green and blue k = 200·b2·0.25 = 50·b2.
  // b2 = 1.809: green = 90.45·2 + 58 + 4 + 58 = 300.9 → 300; with blue step −2 and start
  // 80: −180.9 + 80 − 4 + 80 = −24.9 → −24 (toward zero); red = 143 + 4 + 143.
  CLoadedEngine::Initialize({.dBayFactor2 = 1.809, .nStepBlue = -2, .nStartBlue = 80});
  ExpectResult(CLoadedEngine::Evaluate(FixedPoint(28, 0.5, 0)), 2, 290, 300, -24);
}

TEST_F(ColorMethods, NeverChangeTheIndex) {
  // Filter 1 finds no trap on an escaping orbit: index 0 whatever the method computes.
  for (int method = 0; method <= 40; ++method) {
    SCOPED_TRACE(method);
    EXPECT_EQ(CLoadedEngine::Evaluate({.nFilter = 1,
                                       .nColorMethod = method,
                                       .nMaxIter = 100,
                                       .cx = 1,
                                       .cy = 1,
                                       .z0x = 1,
                                       .z0y = 1})
                  .dIndex,
              0);
  }
}

}  // namespace
