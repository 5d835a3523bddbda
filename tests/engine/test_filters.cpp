// Orbit filters through the exported functions. The orbits are chosen so that every value
// is exact or easily followed by hand, and each expected record is worked out from the
// filters' definitions, step by step, in the comments.
#include <climits>
#include <cmath>
#include <vector>

#include "support/loaded_engine.h"

namespace {

// Formula 1 from 0 with c = i: (0, 1), (−1, 1), (0, −1), (−1, 1), (0, −1), … exactly,
// never settling: |zx| is 0 at odd steps, |zy| is always 1, |z|² alternates 1 and 2.
CEngineCall PeriodicI(int nFilter, int nMaxIter) {
  return {.nFilter = nFilter, .nMaxIter = nMaxIter, .cx = 0, .cy = 1};
}

// Formula 1 from (1, 1) with c = (1, 1): (1, 3), (−7, 7), (1, −97), (−9407, −193), … until
// it overflows; never within 1 of an axis or of 0.
CEngineCall Escaping(int nFilter) {
  return {.nFilter = nFilter, .nMaxIter = 100, .cx = 1, .cy = 1, .z0x = 1, .z0y = 1};
}

// Formula 1 from (2⁻³, 0) with c = 0: 2⁻⁶, 2⁻¹², 2⁻²⁴, 2⁻⁴⁸, 2⁻⁹⁶; the fifth step is
// shorter than 1e-10, so the orbit settles with nIter = 6.
CEngineCall HalvingReal(int nFilter) {
  return {.nFilter = nFilter, .nMaxIter = 100, .z0x = 0.125};
}

// Formula 1 from (2⁻³, 2⁻³) with c = 0: (0, 2⁻⁵), (−2⁻¹⁰, 0), (2⁻²⁰, 0), (2⁻⁴⁰, 0),
// (2⁻⁸⁰, 0); settles with nIter = 6. Every step has zx or zy = 0, so q = 0.
CEngineCall DiagonalToReal(int nFilter) {
  return {.nFilter = nFilter, .nMaxIter = 100, .z0x = 0.125, .z0y = 0.125};
}

class Filters : public CEngineTest {
 protected:
  void TearDown() override { CLoadedEngine::Initialize(); }
};

TEST_F(Filters, StalksEndTheOrbitAtTheirFirstTrap) {
  // Filter 1: step 1 meets |zx| = 0 < 0.02, nHitX = 1, nIter = nMaxIter, so nIter ends at
  // 11. dAccX = (1 − 0)·50 = 50, dAccY = 0, h = 11 + 25: (36 + 50, 36 + 0, 36).
  ExpectResult(CLoadedEngine::Evaluate(PeriodicI(1, 10)), 11, 86, 36, 36);
  // No trap at all: black, channels 0.
  ExpectResult(CLoadedEngine::Evaluate(Escaping(1)), 0, 0, 0, 0);
  // Filter 2: the x trap gives dAccZ = (1 − 0·4)·10 = 10, nIter = T(0 + 10) = 10; then
  // h = 10 + 25: red 35 + 50, green 35, blue the working nIter 10.
  ExpectResult(CLoadedEngine::Evaluate(PeriodicI(2, 10)), 11, 85, 35, 10);
  // The trap sets nIter to the limit INT_MAX; the next count wraps instead of overflowing.
  EXPECT_EQ(CLoadedEngine::Evaluate(PeriodicI(1, INT_MAX)).dIndex, INT_MIN);
}

TEST_F(Filters, BubblesKeepTheLastStepInsideTheDisc) {
  // Filter 6: every step is inside (m < 0.02); the last is step 5 (odd) with
  // dTrapZ = 2⁻¹⁹², dzx = 2⁻⁹⁶. m = dzx² is not above 1. dAccZ = (0.02 − 2⁻¹⁹²)·1000 = 20,
  // odd: nIter = T(16 + 20) = 36 into green; red keeps 6; blue = 6 + 36 + 36.
  ExpectResult(CLoadedEngine::Evaluate(HalvingReal(6)), 6, 6, 36, 78);
  // Filter 7: also the small disc (m < 0.02/3) at step 5. nIter ← 0; the first trap gives
  // T(20) = 20 into red; the second T(64 + 6.67) = 70 into red; blue = 70 + 6 + 70.
  ExpectResult(CLoadedEngine::Evaluate(HalvingReal(7)), 6, 70, 6, 146);
}

TEST_F(Filters, MovingAverageUsesItsAccumulatorsAsWorkingValues) {
  // Filter 3 over 40 steps: the mean of |zx| moves by 1/78 at the last step (19/39 → 1/2),
  // below 0.02, so dSmallDeltaX = 1/78. The mean of |zy| never moves (dSmallDeltaY = 0),
  // so dAccY still holds the sum of |zy|, 40. Red = (0.02 − 1/78)·1000;
  // nIter = T(41 + (red + 40)/2) = 64 into blue; green keeps 41.
  const EngineResult r = CLoadedEngine::Evaluate(PeriodicI(3, 40));
  const double red = (0.02 - (0.5 - 19.0 / 39.0)) * 1000.0;
  EXPECT_EQ(r.dIndex, 41);
  EXPECT_NEAR(r.dRed, red, 1e-9);
  EXPECT_EQ(r.dGreen, 41);
  EXPECT_EQ(r.dBlue, 64);
  // Ten steps: the mean of |zx| still moves by more than 0.02: no colour.
  ExpectResult(CLoadedEngine::Evaluate(PeriodicI(3, 10)), 0, 11, 11, 11);
}

TEST_F(Filters, RingsAroundTheModulusOfC) {
  // |c| = 1, ring (0.98, 1.02). Filter 11 watches 1/m: 1 at step 1 (trapped, nHitZ = 1),
  // 0.5 at even steps, and 1 again at odd steps (not above the trapped 1).
  // dAccZ = |1 − 1|·500 = 0, odd: T(64 + 0) into every channel.
  ExpectResult(CLoadedEngine::Evaluate(PeriodicI(11, 10)), 11, 64, 64, 64);
  // Filter 10 needs more than two hits; the orbit ran to the limit, so nothing is cleared.
  ExpectAllFields(CLoadedEngine::Evaluate(PeriodicI(10, 10)), 11);
  // An escaping orbit never enters the ring and is cleared to black.
  ExpectAllFields(CLoadedEngine::Evaluate(Escaping(10)), 0);
  ExpectAllFields(CLoadedEngine::Evaluate(Escaping(11)), 0);
}

TEST_F(Filters, HighLowStrandsTakeTheCloserBand) {
  // Filter 13, bands (−0.02, 0.02) around |cx| = 0 and (0.98, 1.02) around |cy| = 1:
  // dAccX = 0 (|zx| at odd steps), dAccY = 1, last y hit at step 10 (even). Not
  // dAccX ≥ dAccY, so nIter = T(11 + (1.02 − 1)·400) = 19 into red, even: 83 into green,
  // blue = 19 + 83 + 83.
  ExpectResult(CLoadedEngine::Evaluate(PeriodicI(13, 10)), 11, 19, 83, 185);
  // Without a hit the closing blue still applies: c = (0.3, 0.5) stays outside both bands
  // for two steps; the channels keep nIter = 3, and blue = 3 + 3 + 3.
  ExpectResult(CLoadedEngine::Evaluate({.nFilter = 13, .nMaxIter = 2, .cx = 0.3, .cy = 0.5,
                                        .z0x = 0.3, .z0y = 0.5}),
               3, 3, 3, 9);
}

TEST_F(Filters, LogLogCounts) {
  // Filter 5 at the limit: black, channels keep the count.
  ExpectResult(CLoadedEngine::Evaluate(PeriodicI(5, 10)), 0, 11, 11, 11);

  // Filter 5 escaping under z³ from 1.9 (bailout 4): one step to 1.9³, whose m is above 1:
  // nIter = T((2 − ln(ln m)/ln 2)·50·b1) with b1 = 10, i.e. T(27.35) = 27.
  CLoadedEngine::Initialize({.dBayFactor1 = 10});
  const double z = 1.9 * 1.9 * 1.9;
  const double expected = std::trunc((2 - std::log(std::log(z * z)) / std::log(2.0)) * 50 * 10);
  ASSERT_EQ(expected, 27);
  ExpectResult(
      CLoadedEngine::Evaluate({.nFormula = 10, .nFilter = 5, .nMaxIter = 100, .z0x = 1.9}), 2,
      27, 27, 27);

  // Filter 15 escaping under z³ + 1 from 0.5 (bailout 1): one step to 1.125, m = 1.27 is
  // not above 2, so 2 is used: T((2 − ln(ln 2)/ln 2)·10) = T(25.29) = 25.
  CLoadedEngine::Initialize();
  ExpectResult(CLoadedEngine::Evaluate({.nFormula = 10, .nFilter = 15, .nBailout = 1,
                                        .nMaxIter = 100, .cx = 1, .z0x = 0.5}),
               2, 25, 25, 25);
}

TEST_F(Filters, WatermarksWithdrawTrapsUntilOneFits) {
  // Filter 21 on the diagonal-to-real orbit, q = 0 at every trap, so the trap weight is
  // p = (0.02 − m)·1000: step 1 m = 2⁻¹⁰ gives 19.02, step 2 m = 2⁻²⁰ gives 19.999,
  // step 3 m = 2⁻⁴⁰ gives 19.99999999, step 4 m = 2⁻⁸⁰ gives exactly 20.
  //
  // Default watermarks (20, 150): steps 1..3 are withdrawn, step 4 is kept (20 is not
  // below 20). dAccZ = 3·4 + 0 + 20 = 32; nIter = T(6 + 32) = 38 into red; even hit:
  // 102 into green; blue = 38 + 102 + 102.
  ExpectResult(CLoadedEngine::Evaluate(DiagonalToReal(21)), 6, 38, 102, 242);

  // Lower watermark 19.5: step 1 is withdrawn, step 2 kept. dAccZ = 6 + 19.999 = 25.999;
  // nIter = T(31.999) = 31 into red; even: 95 into green; blue = 31 + 95 + 95.
  CLoadedEngine::Initialize({.dLowerWatermark = 19.5});
  ExpectResult(CLoadedEngine::Evaluate(DiagonalToReal(21)), 6, 31, 95, 221);

  // Watermarks (19.5, 19.9): every trap is withdrawn; the orbit settled below the limit,
  // so the pixel is cleared to black.
  CLoadedEngine::Initialize({.dLowerWatermark = 19.5, .dUpperWatermark = 19.9});
  ExpectResult(CLoadedEngine::Evaluate(DiagonalToReal(21)), 0, 0, 0, 0);
}

TEST_F(Filters, WeightsAndTheTierRule) {
  // One x hit at zx = 0: dWeight = 0.3, dAccX = 0.3. Filter 31 with b1 = 300.7/300:
  // nHitX = T(1000·0.3·b1) = T(300.7) = 300, tier 256..511 from x: red 255, green 44.
  CLoadedEngine::Initialize({.dBayFactor1 = 300.7 / 300.0});
  ExpectResult(CLoadedEngine::Evaluate(PeriodicI(31, 1)), 2, 255, 44, 0);
  // With b1 = 3, n = 900 is beyond the tiers: the setting form makes every channel 255.
  CLoadedEngine::Initialize({.dBayFactor1 = 3});
  ExpectResult(CLoadedEngine::Evaluate(PeriodicI(31, 1)), 2, 255, 255, 255);

  // One y hit (c = 1 from 0 reaches (1, 0)): b1 = 2 gives nHitY = 600, tier 512..767
  // from y: red and blue 255, green 600 − 512.
  CLoadedEngine::Initialize({.dBayFactor1 = 2});
  ExpectResult(CLoadedEngine::Evaluate({.nFilter = 31, .nMaxIter = 1, .cx = 1}), 2, 255, 88,
               255);

  // Filter 30, adding form: dAccX = 100 → red 100, blue 0, green the larger, 100; then
  // n = nHitX = 1 is added to red.
  CLoadedEngine::Initialize();
  ExpectResult(CLoadedEngine::Evaluate(PeriodicI(30, 1)), 2, 101, 100, 0);
  // Filter 32: dAccX = 1 + 100·0.3 = 31, h = 15.5: (46.5, 15.5, 15.5).
  ExpectResult(CLoadedEngine::Evaluate(PeriodicI(32, 1)), 2, 46.5, 15.5, 15.5);
}

// Orbit arrays with a sentinel on either side of what the engine may write.
struct COrbitArrays {
  explicit COrbitArrays(int nMaxIter) : x(nMaxIter + 2, -7.0), y(nMaxIter + 2, -7.0) {
    CLoadedEngine::Initialize({.pOrbitX = x.data(), .pOrbitY = y.data()});
  }
  std::vector<double> x, y;
};

TEST_F(Filters, OrbitArraysHoldOneValuePerStep) {
  {
    // Filters 27 and 28: the orbit itself, entries 1..50; index 0 and 51 untouched.
    COrbitArrays a(50);
    ExpectAllFields(CLoadedEngine::Evaluate(PeriodicI(27, 50)), 51);
    EXPECT_EQ(a.x[0], -7.0);
    EXPECT_EQ(a.y[0], -7.0);
    EXPECT_EQ(a.x[51], -7.0);
    for (int i = 1; i <= 50; ++i) {
      EXPECT_EQ(a.x[i], i % 2 ? 0.0 : -1.0) << i;
      EXPECT_EQ(a.y[i], i == 1 || i % 2 == 0 ? 1.0 : -1.0) << i;
    }
  }
  {
    // Filter 33 away from both axes: every written entry is 1.0 and the pixel is black.
    COrbitArrays a(100);
    const EngineResult r = CLoadedEngine::Evaluate(Escaping(33));
    EXPECT_EQ(r.dIndex, 0);
    const int steps = static_cast<int>(r.dRed) - 1;
    ASSERT_GT(steps, 3);
    for (int i = 1; i <= steps; ++i) {
      EXPECT_EQ(a.x[i], 1.0) << i;
      EXPECT_EQ(a.y[i], 1.0) << i;
    }
    EXPECT_EQ(a.x[steps + 1], -7.0);
  }
  {
    // Filter 33 with hits at zx = 0: (1 − 0/0.02)·100 = 100 there, 1.0 elsewhere.
    COrbitArrays a(3);
    ExpectAllFields(CLoadedEngine::Evaluate(PeriodicI(33, 3)), 4);
    EXPECT_EQ(a.x[1], 100.0);
    EXPECT_EQ(a.x[2], 1.0);
    EXPECT_EQ(a.x[3], 100.0);
    EXPECT_EQ(a.y[2], 1.0);
  }
  {
    // Filter 35, ring (0.98, 1.02) on |zx| and |zy|: 1 sits in its middle, 0.5.
    COrbitArrays a(2);
    ExpectAllFields(CLoadedEngine::Evaluate(PeriodicI(35, 2)), 3);
    EXPECT_EQ(a.x[1], 1.0);
    EXPECT_NEAR(a.y[1], 0.5, 1e-12);
    EXPECT_NEAR(a.x[2], 0.5, 1e-12);
    EXPECT_NEAR(a.y[2], 0.5, 1e-12);
  }
  {
    // Filter 37, bands (−0.02, 0.02) and (0.98, 1.02): 0 and 1 sit in their middles.
    COrbitArrays a(2);
    ExpectAllFields(CLoadedEngine::Evaluate(PeriodicI(37, 2)), 3);
    EXPECT_NEAR(a.x[1], 0.5, 1e-12);
    EXPECT_NEAR(a.y[1], 0.5, 1e-12);
    EXPECT_EQ(a.x[2], 1.0);
  }
  {
    // Filter 38: atan(|zx/zy|) and atan(|zy/zx|).
    COrbitArrays a(2);
    ExpectAllFields(CLoadedEngine::Evaluate(PeriodicI(38, 2)), 3);
    EXPECT_EQ(a.x[1], 0.0);
    EXPECT_EQ(a.y[1], M_PI_2);  // atan(|1/0|)
    EXPECT_EQ(a.x[2], std::atan(1.0));
  }
}

TEST_F(Filters, EveryFilterAndMethodYieldsAResultForHostileInputs) {
  std::vector<double> x(52), y(52);
  CLoadedEngine::Initialize({.pOrbitX = x.data(), .pOrbitY = y.data()});
  const double points[][2] = {{0, 0}, {0, 1}, {1e308, -1e308}, {NAN, 0}, {-0.74, 0.18}};
  for (int filter = 0; filter <= 39; ++filter) {
    for (int method = 0; method <= 40; ++method) {
      for (const auto& p : points) {
        for (int formula : {1, 10, 29}) {
          const EngineResult r = CLoadedEngine::Evaluate({.nFormula = formula,
                                                          .nFilter = filter,
                                                          .nColorMethod = method,
                                                          .nMaxIter = 50,
                                                          .cx = p[0],
                                                          .cy = p[1],
                                                          .z0x = p[1],
                                                          .z0y = p[0]});
          EXPECT_EQ(r.dIndex, std::trunc(r.dIndex));  // an integer index, always
        }
      }
    }
  }
}

}  // namespace
