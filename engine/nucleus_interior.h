// Whether a deep pixel of z² + c that follows a minibrot's nucleus is inside the minibrot.
// Near the nucleus (period P), P steps of z² + c return z close to 0 as z ↦ z_P + s z²,
// with s = 2^(P−1) Z_1 … Z_(P−1); in u = s z that is u ↦ u² + c′ with c′ = s z_P: the whole
// set again, of which the minibrot is a copy. The pixel never escapes where c′ lies inside
// the whole set's main cardioid or its period-2 bulb, with a margin for the copy not being
// exact; nearer their edges it is left to its steps.
#pragma once

#include <cmath>

#include "engine/complex_math.h"

namespace frm {
namespace {

// The largest multiplier of the attracting cycle (of u² + c′) taken as inside.
constexpr double kInsideMultiplier = 1 - 1.0 / 64;

bool InsideCopy(Complex c) {
  // The period-2 bulb: the cycle's multiplier is 4(c′ + 1).
  const double bx = 4 * (c.x + 1), by = 4 * c.y;
  if (bx * bx + by * by < kInsideMultiplier * kInsideMultiplier) return true;
  // The main cardioid: the fixed point's multiplier is 1 − √(1 − 4c′), principal root.
  const double wx = 1 - 4 * c.x, wy = -4 * c.y;
  const double r = std::hypot(wx, wy);
  const double sx = std::sqrt(0.5 * (r + wx));
  const double sy = std::copysign(std::sqrt(0.5 * (r - wx)), wy);
  const double lx = 1 - sx, ly = -sy;
  return lx * lx + ly * ly < kInsideMultiplier * kInsideMultiplier;
}

}  // namespace
}  // namespace frm
