// The once-per-pixel half of the orbit filters. On entry z holds (dzx, dzy), channels and
// nIndex hold nIter. nIter is a working value: where a rule writes it, later uses in the
// same rule see the new value, while nIndex changes only where the rule says so.
#include "engine/filter_support.h"
#include "engine/filters.h"
#include "base/truncate.h"

namespace frm {

namespace {

constexpr double kLn2 = 0.69314718055994530942;  // ln 2

// (1 − |v|/dStrands)·scale·dBayFactor1: closeness of a trapped value to its axis.
double Closeness(const EngineState& s, double v, double scale) {
  return (1.0 - std::fabs(v) / s.dStrands) * scale * s.dBayFactor1;
}

// (nIter − ln(ln m)/ln 2)·scale·factor, truncated: the continuous escape count.
int SmoothCount(int nIter, double m, double scale, double factor) {
  return T((nIter - std::log(std::log(m)) / kLn2) * scale * factor);
}

// Red for even hit counts, green (64 higher) for odd ones; blue sums the channels.
void EvenRedOddGreen(EngineState& s, int nHit, double v) {
  if (IsEven(nHit)) {
    s.nIter = T(v);
    s.dRed = s.nIter;
  } else {
    s.nIter = T(64.0 + v);
    s.dGreen = s.nIter;
  }
  s.dBlue = s.dRed + s.dGreen + s.nIter;
}

void ClearWhenBelowLimit(EngineState& s) {
  if (s.nIter < s.nMaxIter) Clear(s);
}

// 1.) Stalks I
void EvalStalksI(EngineState& s) {
  if (s.nHitX == 0 && s.nHitY == 0) {
    SetChannels(s, 0.0);
    s.nIndex = 0;
    return;
  }
  if (s.nHitX != 0) s.dAccX = Closeness(s, s.z.x, 50.0);
  if (s.nHitY != 0) s.dAccY = Closeness(s, s.z.y, 50.0);
  const double h = s.nIter + (s.dAccX + s.dAccY) / 2.0;
  s.dRed = h + s.dAccX;
  s.dGreen = h + s.dAccY;
  s.dBlue = h;
}

// 2.) Stalks I and bubbles
void EvalStalksAndBubbles(EngineState& s) {
  if (s.nHitZ != 0 || s.nHitX != 0 || s.nHitY != 0) {
    s.dAccZ = (1.0 - (s.dTrapZ / s.dStrands) * 4.0) * 10.0 * s.dBayFactor1;
    s.nIter = T(s.nHitZ + s.dAccZ);
    s.dRed = s.nIter;
  } else {
    s.nIndex = 0;
  }
  if (s.nHitX != 0 || s.nHitY != 0) {
    if (s.nHitX != 0) s.dAccX = Closeness(s, s.z.x, 50.0);
    if (s.nHitY != 0) s.dAccY = Closeness(s, s.z.y, 50.0);
    const double h = s.nIter + (s.dAccX + s.dAccY) / 2.0;
    s.dRed = h + s.dAccX;
    s.dGreen = h + s.dAccY;
  }
  s.dBlue = s.nIter;
}

// 3.) Moving Average I
void EvalMovingAverageI(EngineState& s) {
  if (s.dSmallDeltaX == 0.0 && s.dSmallDeltaY == 0.0) {
    s.nIndex = 0;
    return;
  }
  if (s.dSmallDeltaX != 0.0) {
    s.dAccX = (s.dStrands - s.dSmallDeltaX) * 1000.0 * s.dBayFactor1;
    s.dRed = s.dAccX;
  }
  if (s.dSmallDeltaY != 0.0) {
    s.dAccY = (s.dStrands - s.dSmallDeltaY) * 1000.0 * s.dBayFactor1;
    s.dGreen = s.dAccY;
  }
  s.nIter = T(s.nIter + (s.dAccX + s.dAccY) / 2.0);
  s.dBlue = s.nIter;
}

// 4.) Moving Average II
void EvalMovingAverageII(EngineState& s) {
  if (s.dSmallDeltaZ != 0.0) {
    s.dAccZ = (s.dStrands - s.dSmallDeltaZ) * 1000.0 * s.dBayFactor1;
    s.nIter = T(s.nIter + s.dAccZ);
  } else {
    s.nIndex = 0;
  }
  SetChannels(s, s.nIter);
}

// 5.) The log(log) escape count
void EvalTorvane(EngineState& s, double m) {
  if (s.nIter >= s.nMaxIter) {
    s.nIndex = 0;
  } else if (m > 1.0) {
    s.nIter = SmoothCount(s.nIter, m, 50.0, s.dBayFactor1);
  }
  SetChannels(s, s.nIter);
}

// 6.) Bubbles I and the log(log) count
void EvalBubblesI(EngineState& s, double m) {
  if (s.nIter < s.nMaxIter && m > 1.0) s.nIter = SmoothCount(s.nIter, m, 50.0, s.dBayFactor1);
  if (s.nHitZ != 0) {
    s.dAccZ = (s.dStrands - s.dTrapZ) * 1000.0 * s.dBayFactor2;
    if (IsEven(s.nHitZ)) {
      s.nIter = T(s.dAccZ);
      s.dRed = s.nIter;
    } else {
      s.nIter = T(16.0 + s.dAccZ);
      s.dGreen = s.nIter;
    }
  } else {
    s.dRed = s.nIter;
    s.dGreen = s.nIter;
  }
  s.dBlue = s.dRed + s.dGreen + s.nIter;
}

// 7.) Dual Bubbles I
void EvalDualBubbles(EngineState& s) {
  const int nFinal = s.nIter;
  s.nIter = 0;
  if (nFinal >= s.nMaxIter) {
    s.nIndex = 0;
    s.nHitZ = 0;
    s.nHitZ2 = 0;
  }
  if (s.nHitZ == 0 && s.nHitZ2 == 0) {
    s.nIndex = 0;
  } else {
    if (s.nHitZ != 0) {
      s.dAccZ = (s.dStrands - s.dTrapZ) * 1000.0 * s.dBayFactor1;
      s.nIter = T(s.dAccZ);
      s.dRed = s.nIter;
      if (IsEven(s.nHitZ)) {
        s.nIter = WrapAdd(s.nIter, 64);
        s.dGreen = s.nIter;
      }
    }
    if (s.nHitZ2 != 0) {
      s.dAccZ = (s.dStrands / 3.0 - s.dTrapZ2) * 1000.0 * s.dBayFactor1;
      s.nIter = T(64.0 + s.dAccZ);
      s.dRed = s.nIter;
      if (IsEven(s.nHitZ2)) {
        s.nIter = WrapAdd(s.nIter, 64);
        s.dGreen = s.nIter;
      }
    }
  }
  s.dBlue = s.dRed + s.dGreen + s.nIter;
}

// 8.) Bubbles II
void EvalBubblesII(EngineState& s) {
  if (s.nHitZ != 0) {
    s.dAccZ = (s.dStrands - s.dTrapZ) * 1000.0 * s.dBayFactor1;
    s.nIter = s.nIter < s.nMaxIter ? T(s.dAccZ) : T(s.nIter + s.dAccZ);
    s.dRed = s.nIter;
    if (IsEven(s.nHitZ)) {
      s.nIter = WrapAdd(s.nIter, 64);
      s.dGreen = s.nIter;
    }
    s.dBlue = s.dRed + s.dBlue + s.nIter;
  } else {
    ClearWhenBelowLimit(s);
    SetChannels(s, 0.0);
  }
}

// 9.) Stalks II
void EvalStalksII(EngineState& s) {
  if (s.nHitX == 0 && s.nHitY == 0) {
    ClearWhenBelowLimit(s);  // the channels keep the final count
    return;
  }
  if (s.nHitX != 0) {
    s.dAccX = s.nHitX + (s.dStrands - std::fabs(s.z.x)) * 300.0 * s.dBayFactor1;
    if (IsEven(s.nHitX)) s.dAccX = s.dAccX + 64.0;
  }
  if (s.nHitY != 0) {
    s.dAccY = s.nHitY + (s.dStrands - std::fabs(s.z.y)) * 300.0 * s.dBayFactor1;
    if (IsEven(s.nHitY)) s.dAccY = s.dAccY + 64.0;
  }
  s.dRed = s.dAccX;
  s.dGreen = s.dAccY;
  s.dBlue = (s.dAccX + s.dAccY) / 2.0;
}

double RingDistance(const EngineState& s) {
  return std::fabs(s.dAbsC - s.dTrapZ) * 500.0 * s.dBayFactor1;
}

void ClearToBlackBelowLimit(EngineState& s) {
  if (s.nIter < s.nMaxIter) {
    Clear(s);
    SetChannels(s, 0.0);
  }
}

// 10.) Rings I
void EvalRingsI(EngineState& s) {
  if (s.nHitZ > 2) {
    s.dAccZ = RingDistance(s);
    s.nIter = T(s.dAccZ);
    SetChannels(s, s.nIter);
  } else {
    ClearToBlackBelowLimit(s);
  }
}

// 11.) Rings II, mod 2
void EvalRingsII(EngineState& s) {
  if (s.nHitZ != 0) {
    s.dAccZ = RingDistance(s);
    s.nIter = IsEven(s.nHitZ) ? T(s.dAccZ) : T(64.0 + s.dAccZ);
    SetChannels(s, s.nIter);
  } else {
    ClearToBlackBelowLimit(s);
  }
}

// 12.) Rings III, mod 2
void EvalRingsIII(EngineState& s) {
  if (s.nHitZ > 0) {
    s.dAccZ = RingDistance(s);
    if (IsEven(s.nHitZ)) {
      s.nIter = T(s.dAccZ);
      s.dRed = s.nIter;
    } else {
      s.nIter = T(64.0 + s.dAccZ);
      s.dGreen = s.nIter;
    }
  } else {
    ClearToBlackBelowLimit(s);
  }
  s.dBlue = s.dRed + s.dGreen;
}

// Red from the band distance, green 64 higher for an even hit; blue sums the channels.
void BandColor(EngineState& s, double hi, double acc, int nHit) {
  s.nIter = T(s.nIter + (hi - acc) * 400.0 * s.dBayFactor1);
  s.dRed = s.nIter;
  if (IsEven(nHit)) {
    s.nIter = WrapAdd(s.nIter, 64);
    s.dGreen = s.nIter;
  }
}

// 13.) Hi Lo Strands I
// The closing blue applies to every branch, as in filters 7 and 12.
void EvalHiLoStrandsI(EngineState& s) {
  if (s.nHitX == 0 && s.nHitY == 0) {
    ClearWhenBelowLimit(s);
    SetChannels(s, s.nIter);
  } else if (s.dAccX >= s.dAccY) {
    BandColor(s, s.dBandHiX, s.dAccX, s.nHitX);
  } else {
    BandColor(s, s.dBandHiY, s.dAccY, s.nHitY);
  }
  s.dBlue = s.dRed + s.dGreen + s.nIter;
}

// 14.) Hi Lo Strands II
void EvalHiLoStrandsII(EngineState& s) {
  if (s.nHitZ > 3) {
    s.dAccZ = std::fabs(s.dRingHi - s.dTrapZ) * 200.0 * s.dBayFactor1;
    EvenRedOddGreen(s, s.nHitZ, s.dAccZ);
  } else {
    ClearWhenBelowLimit(s);
    SetChannels(s, s.nIter);
  }
}

// The sine pattern of the orbit value that filters 15 and 16 give the inside.
int SinePattern(const EngineState& s) {
  const double zx = s.z.x, zy = s.z.y;
  return T(std::fabs(RealSin(zx * zx * 100.0)) * std::fabs(RealSin(zy * zy * 100.0)) * 200.0 *
           s.dBayFactor1);
}

// 15.) Sine pattern inside, log(log) count outside
void EvalSineLogLog(EngineState& s, double m) {
  if (s.nIter >= s.nMaxIter) {
    s.nIter = SinePattern(s);
  } else {
    const double t = m > 2.0 ? m : 2.0;
    s.nIter = SmoothCount(s.nIter, t, 10.0, s.dBayFactor2);
  }
  SetChannels(s, s.nIter);
}

// 16.) Sine pattern inside, atan method outside
void EvalSineAtan(EngineState& s) {
  if (s.nIter >= s.nMaxIter) {
    s.nIter = SinePattern(s);
    SetChannels(s, s.nIter);
    return;
  }
  const double zx = s.z.x, zy = s.z.y;
  // Only the second term is scaled.
  s.dAccZ = std::atan(std::fabs(zx / zy)) - std::atan(std::fabs(zy / zx)) * 60.0 * s.dBayFactor2;
  EvenRedOddGreen(s, s.nIter, s.dAccZ);
}

// 17.) atan & stalks II
void EvalAtanStalks(EngineState& s) {
  if (s.nHitX == 0 && s.nHitY == 0) {
    ClearWhenBelowLimit(s);
    SetChannels(s, s.nIter);
    return;
  }
  if (s.nHitX != 0) s.dAccX = 200.0 * s.z.x * s.dBayFactor1;
  if (s.nHitY != 0) s.dAccY = 200.0 * s.z.y * s.dBayFactor1;
  const double len = std::sqrt(s.dAccX * s.dAccX + s.dAccY * s.dAccY);
  if (s.nIter < s.nMaxIter) {
    s.nIter = T(len);
    s.dRed = s.nIter;
  } else {
    s.nIter = T(len + s.nIter);
    s.dGreen = s.nIter;
  }
  s.dBlue = s.dRed + s.dGreen + s.nIter;
}

// 18.) atan & bubbles III
void EvalAtanBubblesIII(EngineState& s) {
  s.nIter = T(s.nIter + 3.0 * s.dTrapZ * s.dBayFactor1);
  SetChannels(s, s.nIter);
}

// 19.), 20.), 26.) A trap of a later step colours by b; the rest clears below the limit.
void EvalTrapWithValue(EngineState& s) {
  if (!(s.nHitZ != 0 && s.nIter > 1)) {
    ClearWhenBelowLimit(s);
    SetChannels(s, s.nIter);
    return;
  }
  double b = 0.0;
  switch (s.nFilter) {
    case 19:
      b = 5.0 * s.dTrapZ + (s.dAccZ + s.dAccZ) * s.dBayFactor1;
      break;
    case 20:
      s.dAccZ = (s.dStrands - s.dTrapZ) * 1000.0 * s.dBayFactor1 + s.dAccZ;
      b = (2.0 * s.nHitZ + s.dAccZ) / 2.0;
      break;
    default:  // 26
      b = s.nHitZ + 10.0 * s.dAccZ * s.dBayFactor1;
      break;
  }
  EvenRedOddGreen(s, s.nHitZ, b);
}

// 22.)..25.) the branch on how close the orbit came to the limit, and the even-hit blue.
void FigureEight(EngineState& s, bool bAddToCountFirst) {
  if (static_cast<long long>(s.nIter) < static_cast<long long>(s.nMaxIter) - 1) {
    s.nIter = bAddToCountFirst ? T(s.nIter + s.dAccZ) : T(s.dAccZ);
    s.dRed = s.nIter;
  } else {
    s.nIter = T(s.nIter + s.dAccZ);
    s.dGreen = s.nIter;
  }
  if (IsEven(s.nHitZ)) {
    s.nIter = WrapAdd(s.nIter, 64);
    s.dBlue = s.nIter;
  } else if (bAddToCountFirst) {
    s.dBlue = s.nIter;  // filter 24 only
  }
  s.dBlue = s.dBlue + s.dRed + s.dGreen;
}

void QuadrantShift(EngineState& s) {
  if (s.dProdXY > 0.0) {
    s.nIter = WrapAdd(s.nIter, 64);
    SetChannels(s, s.nIter);
  }
}

// 21.)..25.) Watermark bubbles
void EvalWatermarkBubbles(EngineState& s) {
  if (s.nHitZ == 0) {
    if (s.nIter < s.nMaxIter) {
      Clear(s);
      SetChannels(s, 0.0);
    } else {
      SetChannels(s, s.nIter);
    }
    return;
  }
  if (s.nHitZ < 0) return;
  s.dAccZ = 3.0 * s.nHitZ + s.dAccZ + (s.dStrands - s.dTrapZ) * 1000.0 * s.dBayFactor1;
  switch (s.nFilter) {
    case 21:
      s.nIter = T(s.nIter + s.dAccZ);
      s.dRed = s.nIter;
      if (IsEven(s.nHitZ)) {
        s.nIter = WrapAdd(s.nIter, 64);
        s.dGreen = s.nIter;
      }
      s.dBlue = s.dRed + s.dGreen + s.nIter;
      break;
    case 22:
      FigureEight(s, false);
      break;
    case 24:
      FigureEight(s, true);
      QuadrantShift(s);
      break;
    default:  // 23, 25
      FigureEight(s, false);
      QuadrantShift(s);
      break;
  }
}

// 29.), 30.) Closeness to the axes of the last stalk hits.
void StalkCloseness(EngineState& s) {
  if (s.nHitX != 0) s.dAccX = Closeness(s, s.z.x, 100.0);
  if (s.nHitY != 0) s.dAccY = Closeness(s, s.z.y, 100.0);
}

void AddBubbleDepth(EngineState& s) {
  if (s.nHitZ == 0) return;
  s.dAccZ = (1.0 - s.dTrapZ / s.dStrands) * 100.0 * s.dBayFactor1;
  s.dRed = s.dRed + s.dAccZ;
  s.dGreen = s.dGreen + s.dAccZ;
  s.dBlue = s.dBlue + s.dAccZ;
}

// The tier rule of filters 30 (adding) and 31 (setting): the larger hit count n fills
// three channels in tiers of 256, red-green-blue when n comes from nHitX and
// blue-red-green when it comes from nHitY.
void Tier(EngineState& s, bool bAdding) {
  const bool bFromX = s.nHitY < s.nHitX;
  const int n = bFromX ? s.nHitX : s.nHitY;
  double& first = bFromX ? s.dRed : s.dBlue;
  double& second = bFromX ? s.dGreen : s.dRed;
  double& third = bFromX ? s.dBlue : s.dGreen;
  auto give = [bAdding](double& channel, double v) { channel = bAdding ? channel + v : v; };
  if (n <= 255) {
    give(first, n);
  } else if (n <= 511) {
    first = 255.0;
    give(second, n - 256.0);
  } else if (n <= 767) {
    first = 255.0;
    second = 255.0;
    give(third, n - 512.0);
  } else if (!bAdding) {
    SetChannels(s, 255.0);
  }
}

// 29.) Stalks & Bubbles I
void EvalStalksBubblesI(EngineState& s) {
  if (s.nHitX != 0 || s.nHitY != 0) {
    StalkCloseness(s);
    const double h = s.nIter + (s.dAccX + s.dAccY) / 2.0;
    s.dRed = s.dAccX / 2.0 + h;
    s.dGreen = s.dAccY / 2.0 + h;
    s.dBlue = h;
  } else {
    s.nIndex = 0;
  }
  AddBubbleDepth(s);
}

// 30.) Stalks & Bubbles II
void EvalStalksBubblesII(EngineState& s) {
  if (s.nHitX != 0 || s.nHitY != 0) {
    StalkCloseness(s);
    s.dRed = s.dAccX;
    s.dBlue = s.dAccY;
    s.dGreen = s.dRed > s.dBlue ? s.dRed : s.dBlue;
  }
  AddBubbleDepth(s);
  if (s.nHitX == 0 && s.nHitY == 0) {
    s.nIndex = 0;
  } else {
    Tier(s, true);
  }
}

// 31.) Weights
void EvalWeights(EngineState& s) {
  SetChannels(s, 0.0);
  s.nHitX = T(1000.0 * s.dAccX * s.dBayFactor1);
  s.nHitY = T(1000.0 * s.dAccY * s.dBayFactor1);
  if (s.nHitX == 0 && s.nHitY == 0) {
    s.nIndex = 0;
  } else {
    Tier(s, false);
  }
}

// 32.) Weights II
void EvalWeightsII(EngineState& s) {
  SetChannels(s, 0.0);
  if (s.nHitX == 0 && s.nHitY == 0) {
    s.nIndex = 0;
    return;
  }
  if (s.nHitX != 0) s.dAccX = s.nHitX + 100.0 * s.dAccX * s.dBayFactor1;
  if (s.nHitY != 0) s.dAccY = s.nHitY + 100.0 * s.dAccY * s.dBayFactor1;
  const double h = (s.dAccX + s.dAccY) / 2.0;
  s.dRed = h + s.dAccX;
  s.dGreen = h + s.dAccY;
  s.dBlue = h;
}

}  // namespace

void FilterEvaluate(EngineState& s) {
  SetChannels(s, s.nIter);
  s.nIndex = s.nIter;
  const double m = s.z.x * s.z.x + s.z.y * s.z.y;
  switch (s.nFilter) {
    case 1: EvalStalksI(s); break;
    case 2: EvalStalksAndBubbles(s); break;
    case 3: EvalMovingAverageI(s); break;
    case 4: EvalMovingAverageII(s); break;
    case 5: EvalTorvane(s, m); break;
    case 6: EvalBubblesI(s, m); break;
    case 7: EvalDualBubbles(s); break;
    case 8: EvalBubblesII(s); break;
    case 9: EvalStalksII(s); break;
    case 10: EvalRingsI(s); break;
    case 11: EvalRingsII(s); break;
    case 12: EvalRingsIII(s); break;
    case 13: EvalHiLoStrandsI(s); break;
    case 14: EvalHiLoStrandsII(s); break;
    case 15: EvalSineLogLog(s, m); break;
    case 16: EvalSineAtan(s); break;
    case 17: EvalAtanStalks(s); break;
    case 18: EvalAtanBubblesIII(s); break;
    case 19:
    case 20:
    case 26: EvalTrapWithValue(s); break;
    case 21:
    case 22:
    case 23:
    case 24:
    case 25: EvalWatermarkBubbles(s); break;
    case 29: EvalStalksBubblesI(s); break;
    case 30: EvalStalksBubblesII(s); break;
    case 31: EvalWeights(s); break;
    case 32: EvalWeightsII(s); break;
    case 33:
    case 34: s.nIndex = (s.nHitX != 0 || s.nHitY != 0) ? s.nIter : 0; break;
    case 35:
    case 36:
    case 37: s.nIndex = s.nHitZ != 0 ? s.nIter : 0; break;
    default: break;  // 27, 28, 38 and numbers without a rule keep nIter
  }
}

}  // namespace frm
