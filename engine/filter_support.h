// Small rules shared by the orbit filters' steps and evaluations.
#pragma once

#include <cmath>

#include "engine/engine_state.h"

namespace frm {

// a + b with two's-complement wrap-around: counters and "+ 64" must stay defined even
// when T() has produced an extreme value.
inline int WrapAdd(int a, int b) {
  return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
}

inline bool IsEven(int n) { return (n & 1) == 0; }

// q = atan(|zx/zy|)·atan(|zy/zx|); 0/0 gives NaN, as does its atan.
inline double AtanProduct(double zx, double zy) {
  return std::atan(std::fabs(zx / zy)) * std::atan(std::fabs(zy / zx));
}

// "Clear": no colour for this pixel.
inline void Clear(EngineState& s) {
  s.nIter = 0;
  s.nIndex = 0;
  s.nHitZ = -1;
}

inline void SetChannels(EngineState& s, double v) { s.dRed = s.dGreen = s.dBlue = v; }

}  // namespace frm
