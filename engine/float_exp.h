// FloatExp: a complex number as a double mantissa pair and a binary exponent of its own,
// for differences far below what a double holds (1e-308): deep pixels keep their offsets
// and early differences in it until these have grown into the double range.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/complex_math.h"

namespace frm {

struct FloatExp {
  Complex m{0.0, 0.0};  // the larger part at most 1 in size, or both 0
  std::int64_t e = 0;   // the value is m · 2^e

  static FloatExp From(Complex z, std::int64_t e = 0) {
    FloatExp f{z, e};
    f.Normalize();
    return f;
  }
  void Normalize() {
    const double big = std::fmax(std::fabs(m.x), std::fabs(m.y));
    if (big == 0 || !std::isfinite(big)) {
      if (big == 0) e = 0;
      return;
    }
    int k = 0;
    std::frexp(big, &k);
    m.x = std::ldexp(m.x, -k);
    m.y = std::ldexp(m.y, -k);
    e += k;
  }
  // As a double: 0 below the double range.
  Complex ToDouble() const {
    if (e < -2000) return {0.0, 0.0};
    if (e > 2000) return {m.x * HUGE_VAL, m.y * HUGE_VAL};
    return {std::ldexp(m.x, static_cast<int>(e)), std::ldexp(m.y, static_cast<int>(e))};
  }
  // log2 |value| roughly (within one): for comparisons of size.
  double Log2Size() const {
    const double big = std::fmax(std::fabs(m.x), std::fabs(m.y));
    return big == 0 ? -1e300 : std::log2(big) + static_cast<double>(e);
  }
  bool IsZero() const { return m.x == 0 && m.y == 0; }
};

// a · b for b a double complex.
inline FloatExp Times(const FloatExp& a, Complex b) { return FloatExp::From(Mul(a.m, b), a.e); }
inline FloatExp Times(const FloatExp& a, const FloatExp& b) {
  return FloatExp::From(Mul(a.m, b.m), a.e + b.e);
}

inline FloatExp Plus(const FloatExp& a, const FloatExp& b) {
  if (a.IsZero()) return b;
  if (b.IsZero()) return a;
  const std::int64_t e = a.e > b.e ? a.e : b.e;
  const auto scaled = [e](const FloatExp& f) {
    const std::int64_t shift = f.e - e;
    if (shift < -1100) return Complex{0.0, 0.0};
    return Complex{std::ldexp(f.m.x, static_cast<int>(shift)),
                   std::ldexp(f.m.y, static_cast<int>(shift))};
  };
  return FloatExp::From(Add(scaled(a), scaled(b)), e);
}

}  // namespace frm
