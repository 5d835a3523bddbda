// The per-iteration half of the orbit filters: after every orbit step, watch z and record
// traps, running means or orbit-array entries. Comparisons are strict and a NaN meets no
// trap. The trigonometric work happens only when a trap is met.
#include "engine/filter_support.h"
#include "engine/filters.h"

namespace frm {

namespace {

void CopyOrbitValue(EngineState& s) {
  s.dzx = s.z.x;
  s.dzy = s.z.y;
}

// The orbit arrays belong to the caller; without them there is nothing to fill.
void StoreOrbit(EngineState& s, double x, double y) {
  if (s.pOrbitX) s.pOrbitX[s.nIter] = x;
  if (s.pOrbitY) s.pOrbitY[s.nIter] = y;
}

// 1.) Stalks I: the first approach to each axis ends the orbit.
void StepStalksI(EngineState& s) {
  const double zx = s.z.x, zy = s.z.y;
  if (std::fabs(zx) < s.dStrands && s.nHitX == 0) {
    s.nHitX = s.nIter;
    s.dzx = zx;
    s.nIter = s.nMaxIter;
  }
  if (std::fabs(zy) < s.dStrands && s.nHitY == 0) {
    s.nHitY = s.nIter;  // already nMaxIter when the x test was met in this step
    s.dzy = zy;
    s.nIter = s.nMaxIter;
  }
}

// 2.), 8.) Stalks and bubbles: the first trap of each kind ends the orbit.
void StepStalksAndBubbles(EngineState& s, double m) {
  const double zx = s.z.x, zy = s.z.y;
  if (4.0 * s.dStrands > m && s.nHitZ == 0) {
    s.nHitZ = 1;
    s.dTrapZ = m;
    s.dzy = zy;
    s.nIter = s.nMaxIter;
  }
  if (std::fabs(zx) < s.dStrands && s.nHitX == 0) {
    s.nHitX = 1;
    s.dzx = zx;
    s.nIter = s.nMaxIter;
  }
  if (std::fabs(zy) < s.dStrands && s.nHitY == 0) {
    s.nHitY = 1;
    s.dzy = zy;
    s.nIter = s.nMaxIter;
  }
}

// 3.) Moving Average I: running means of |zx| and |zy| and their last small change.
void StepMovingAverageI(EngineState& s, double m) {
  if (!(m < 1e6 || std::isnan(m))) return;
  s.dAccX = s.dAccX + std::fabs(s.z.x);
  s.dAvgX = s.dAccX / s.nIter;
  const double dx = s.dAvgX - s.dzx;
  s.dzx = s.dAvgX;
  if (std::fabs(dx) < s.dStrands) s.dSmallDeltaX = std::fabs(dx);
  s.dAccY = s.dAccY + std::fabs(s.z.y);
  s.dAvgY = s.dAccY / s.nIter;
  const double dy = s.dAvgY - s.dzy;
  s.dzy = s.dAvgY;
  if (std::fabs(dy) < s.dStrands) s.dSmallDeltaY = std::fabs(dy);
}

// 4.) Moving Average II: running mean of the squared modulus.
void StepMovingAverageII(EngineState& s, double m) {
  if (!(m < 1e6 || std::isnan(m))) return;
  s.dAccZ = s.dAccZ + m;
  s.dAvgZ = s.dAccZ / s.nIter;
  const double d = s.dAvgZ - s.dTrapZ;
  s.dTrapZ = s.dAvgZ;
  if (std::fabs(d) < s.dStrands) {
    s.dSmallDeltaZ = std::fabs(d);
    CopyOrbitValue(s);
  }
}

// 6.), 7.) Bubbles: the last step inside the disc; 7 also watches a disc a third as wide.
void StepBubbles(EngineState& s, double m, bool bDual) {
  if (m < s.dStrands) {
    s.dTrapZ = m;
    s.nHitZ = s.nIter;
    CopyOrbitValue(s);
  }
  if (bDual && s.dStrands / 3.0 > m) {
    s.dTrapZ2 = m;
    s.nHitZ2 = s.nIter;
    CopyOrbitValue(s);
  }
}

// 9.), 29.), 30.) Stalks: the last step near each axis.
void StepStalksII(EngineState& s) {
  if (std::fabs(s.z.x) < s.dStrands) {
    s.dzx = s.z.x;
    s.nHitX = s.nIter;
  }
  if (std::fabs(s.z.y) < s.dStrands) {
    s.dzy = s.z.y;
    s.nHitY = s.nIter;
  }
}

// 10.), 11.), 12.) Rings: the largest value v inside the ring around |c|.
void StepRings(EngineState& s, double v) {
  if (s.dRingLo < v && v < s.dRingHi && s.dTrapZ < v) {
    s.dTrapZ = v;
    s.nHitZ = s.nIter;
    CopyOrbitValue(s);
  }
}

// 13.) Hi Lo Strands I: the last step inside the bands around |cx| and |cy|.
void StepHiLoStrandsI(EngineState& s) {
  const double ax = std::fabs(s.z.x), ay = std::fabs(s.z.y);
  if (s.dBandLoX < ax && ax < s.dBandHiX) {
    s.dAccX = ax;
    s.nHitX = s.nIter;
    s.dzx = s.z.x;
  }
  if (s.dBandLoY < ay && ay < s.dBandHiY) {
    s.dAccY = ay;
    s.nHitY = s.nIter;
    s.dzy = s.z.y;
  }
}

// 14.) Hi Lo Strands II: the last modulus inside the ring.
void StepHiLoStrandsII(EngineState& s, double r) {
  if (s.dRingLo < r && r < s.dRingHi) {
    s.dTrapZ = r;
    s.nHitZ = s.nIter;
    CopyOrbitValue(s);
  }
}

// 17.) atan & stalks II: the first approach to each axis adds q to the orbit value.
void StepAtanStalks(EngineState& s) {
  if (std::fabs(s.z.x) < s.dStrands && s.dAccX == 0.0) {
    s.dAccX = 1.0;
    s.dzx = s.dzx + AtanProduct(s.z.x, s.z.y);
    s.nHitX = s.nIter;
  }
  if (std::fabs(s.z.y) < s.dStrands && s.dAccY == 0.0) {
    s.dAccY = 1.0;
    s.dzy = s.dzy + AtanProduct(s.z.x, s.z.y);
    s.nHitY = s.nIter;
  }
}

// 18.) atan & bubbles III: q summed over every step inside the disc.
void StepAtanBubblesIII(EngineState& s, double m) {
  if (m < s.dStrands) {
    const double q = AtanProduct(s.z.x, s.z.y);
    s.dTrapZ = s.dTrapZ + (q + q) * s.dBayFactor2;
    CopyOrbitValue(s);
  }
}

// 19.), 20.) atan & bubbles IV, V: steps that reach further out inside the disc.
void StepAtanBubblesGrowing(EngineState& s, double r, double factor) {
  if (r < s.dStrands && r > s.dTrapZ) {
    s.dAccZ = s.dAccZ + AtanProduct(s.z.x, s.z.y) * factor * s.dBayFactor2;
    s.dTrapZ = r;
    s.nHitZ = s.nIter;
    CopyOrbitValue(s);
  }
}

// The value A that filters 21..25 record at their trap.
double WatermarkTrapValue(int nFilter, double zx, double zy) {
  switch (nFilter) {
    case 21:
    case 24:
      return 100.0 * AtanProduct(zx, zy);
    case 22:
      return (std::atan(std::fabs(zx / zy)) - std::atan(std::fabs(zy / zx))) * 30.0;
    case 23:
      return std::atan(std::fabs(zx / zy)) * 30.0;
    default:  // 25
      return RealSin(100.0 * (zx * zx)) * RealSin(100.0 * (zy * zy)) * 100.0;
  }
}

// 21.)..25.) The first step inside the disc is trapped; a trap whose weight p falls
// outside the watermarks is withdrawn, so a later step may be caught instead.
void StepWatermarkBubbles(EngineState& s, double m) {
  const double zx = s.z.x, zy = s.z.y;
  if (m < s.dStrands && s.dTrapZ == 0.0) {
    s.dTrapZ = m;
    s.nHitZ = s.nIter;
    s.dAccZ = WatermarkTrapValue(s.nFilter, zx, zy);
    if (s.nFilter >= 23) s.dProdXY = zx * zy;
  }
  const double p = (s.dStrands - s.dTrapZ) * 1000.0 * s.dBayFactor2 + s.dAccZ;
  if (p < s.dLowerWatermark || p > s.dUpperWatermark) {
    s.dAccZ = 0.0;
    s.dTrapZ = 0.0;
    s.nHitZ = 0;
    s.dzx = zx;
    s.dzy = zy;
  }
}

// 26.) atan & bubbles VI: the first step inside the disc.
void StepAtanBubblesVI(EngineState& s, double r) {
  if (r < s.dStrands && s.dTrapZ == 0.0) {
    s.dAccZ = s.dAccZ + 4.0 * AtanProduct(s.z.x, s.z.y) * s.dBayFactor2;
    s.dTrapZ = r;
    s.nHitZ = s.nIter;
    CopyOrbitValue(s);
  }
}

// 29.), 30.) Stalks & Bubbles: stalks as 9, plus a count of steps inside the disc.
void StepStalksAndBubblesCount(EngineState& s, double m) {
  StepStalksII(s);
  if (m < s.dStrands) {
    s.dTrapZ = m;
    s.nHitZ = WrapAdd(s.nHitZ, 1);
    CopyOrbitValue(s);
  }
}

// 31.), 32.) Weights: every step near an axis blends its closeness into the weight.
void StepWeights(EngineState& s) {
  if (std::fabs(s.z.x) < s.dStrands) {
    s.dWeight = 0.3 * ((1.0 - std::fabs(s.z.x) / s.dStrands) * s.dBayFactor2);
    s.dAccX = (s.dAccX + s.dWeight) - s.dAccX * s.dWeight;
    s.nHitX = WrapAdd(s.nHitX, 1);
    s.dzx = s.z.x;
  }
  if (std::fabs(s.z.y) < s.dStrands) {
    s.dWeight = 0.3 * ((1.0 - std::fabs(s.z.y) / s.dStrands) * s.dBayFactor2);
    s.dAccY = (s.dAccY + s.dWeight) - s.dAccY * s.dWeight;
    s.nHitY = WrapAdd(s.nHitY, 1);
    s.dzy = s.z.y;
  }
}

// 33.), 34.) Stalks into the orbit arrays: closeness to each axis, 1.0 elsewhere.
void StepStalksArrays(EngineState& s) {
  double x = 1.0, y = 1.0;
  if (std::fabs(s.z.x) < s.dStrands) {
    x = (1.0 - std::fabs(s.z.x) / s.dStrands) * 100.0;
    s.nHitX = WrapAdd(s.nHitX, 1);
    s.dzx = s.z.x;
  }
  if (std::fabs(s.z.y) < s.dStrands) {
    y = (1.0 - std::fabs(s.z.y) / s.dStrands) * 100.0;
    s.nHitY = WrapAdd(s.nHitY, 1);
    s.dzy = s.z.y;
  }
  StoreOrbit(s, x, y);
}

// 35.)..37.) Hi/Lo stalks into the orbit arrays: position of |zx| and |zy| inside the
// interval (lo, hi) — the ring around |c| for 35, 36, the bands for 37 — 1.0 outside.
void StepHiLoArrays(EngineState& s, double loX, double hiX, double widthX, double loY,
                    double hiY, double widthY) {
  const double ax = std::fabs(s.z.x), ay = std::fabs(s.z.y);
  double x = 1.0, y = 1.0;
  if (loX < ax && ax < hiX) {
    s.nHitZ = WrapAdd(s.nHitZ, 1);
    x = 1.0 - (hiX - ax) / widthX;
    s.dzx = s.z.x;
  }
  if (loY < ay && ay < hiY) {
    s.nHitZ = WrapAdd(s.nHitZ, 1);
    y = 1.0 - (hiY - ay) / widthY;
    s.dzy = s.z.y;
  }
  StoreOrbit(s, x, y);
}

}  // namespace

void FilterStep(EngineState& s) {
  const double zx = s.z.x, zy = s.z.y;
  const double m = zx * zx + zy * zy;
  switch (s.nFilter) {
    case 1: StepStalksI(s); break;
    case 2:
    case 8: StepStalksAndBubbles(s, m); break;
    case 3: StepMovingAverageI(s, m); break;
    case 4: StepMovingAverageII(s, m); break;
    case 5:
    case 15:
    case 16: CopyOrbitValue(s); break;
    case 6: StepBubbles(s, m, false); break;
    case 7: StepBubbles(s, m, true); break;
    case 9: StepStalksII(s); break;
    case 10: StepRings(s, std::sqrt(m)); break;
    case 11:
    case 12: StepRings(s, 1.0 / m); break;
    case 13: StepHiLoStrandsI(s); break;
    case 14: StepHiLoStrandsII(s, std::sqrt(m)); break;
    case 17: StepAtanStalks(s); break;
    case 18: StepAtanBubblesIII(s, m); break;
    case 19: StepAtanBubblesGrowing(s, std::sqrt(m), 20.0); break;
    case 20: StepAtanBubblesGrowing(s, std::sqrt(m), 4.0); break;
    case 21:
    case 22:
    case 23:
    case 24:
    case 25: StepWatermarkBubbles(s, m); break;
    case 26: StepAtanBubblesVI(s, std::sqrt(m)); break;
    case 27:
    case 28:
      StoreOrbit(s, zx, zy);
      CopyOrbitValue(s);
      break;
    case 29:
    case 30: StepStalksAndBubblesCount(s, m); break;
    case 31:
    case 32: StepWeights(s); break;
    case 33:
    case 34: StepStalksArrays(s); break;
    case 35:
    case 36:
      StepHiLoArrays(s, s.dRingLo, s.dRingHi, s.dRingHi - s.dRingLo, s.dRingLo, s.dRingHi,
                     s.dRingHi - s.dRingLo);
      break;
    case 37:
      StepHiLoArrays(s, s.dBandLoX, s.dBandHiX, s.dBandWidthX, s.dBandLoY, s.dBandHiY,
                     s.dBandWidthY);
      break;
    case 38:
      StoreOrbit(s, std::atan(std::fabs(zx / zy)), std::atan(std::fabs(zy / zx)));
      CopyOrbitValue(s);
      break;
    default: break;  // no filter with this number
  }
}

}  // namespace frm
