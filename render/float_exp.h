// CFloatExp: a complex number as a double mantissa pair and a binary exponent of its own,
// for differences far below what a double holds (1e-308): deep pictures keep their pixels'
// offsets and early differences in it until these have grown into the double range.
#pragma once

#include <cmath>
#include <cstdint>

#include "render/pixel_rules.h"

struct CFloatExp {
  CComplex m;       // the larger part at most 1 in size, or both 0
  std::int64_t e = 0;  // the value is m · 2^e

  static CFloatExp From(CComplex z, std::int64_t e = 0) {
    CFloatExp f{z, e};
    f.Normalize();
    return f;
  }
  void Normalize() {
    const double big = std::fmax(std::fabs(m.re), std::fabs(m.im));
    if (big == 0 || !std::isfinite(big)) {
      if (big == 0) e = 0;
      return;
    }
    int k = 0;
    std::frexp(big, &k);
    m.re = std::ldexp(m.re, -k);
    m.im = std::ldexp(m.im, -k);
    e += k;
  }
  // As a double: 0 below the double range.
  CComplex ToDouble() const {
    if (e < -2000) return {0, 0};
    return {std::ldexp(m.re, static_cast<int>(e)), std::ldexp(m.im, static_cast<int>(e))};
  }
  // log2 |value| roughly (within one): for comparisons of size.
  double Log2Size() const {
    const double big = std::fmax(std::fabs(m.re), std::fabs(m.im));
    return big == 0 ? -1e300 : std::log2(big) + static_cast<double>(e);
  }
  bool IsZero() const { return m.re == 0 && m.im == 0; }
};

// a · b for b a double complex.
inline CFloatExp Times(const CFloatExp& a, CComplex b) {
  return CFloatExp::From(Mul(a.m, b), a.e);
}

inline CFloatExp Plus(const CFloatExp& a, const CFloatExp& b) {
  if (a.IsZero()) return b;
  if (b.IsZero()) return a;
  const std::int64_t e = a.e > b.e ? a.e : b.e;
  const auto scaled = [e](const CFloatExp& f) {
    const std::int64_t shift = f.e - e;
    if (shift < -1100) return CComplex{0, 0};
    return CComplex{std::ldexp(f.m.re, static_cast<int>(shift)),
                    std::ldexp(f.m.im, static_cast<int>(shift))};
  };
  const CComplex x = scaled(a), y = scaled(b);
  return CFloatExp::From({x.re + y.re, x.im + y.im}, e);
}
