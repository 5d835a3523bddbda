// CWideComplex: a complex number as a pair of doubles and a binary exponent of its own, for
// the coefficients of deep pictures, which grow and shrink far beyond what a double (or a
// long double) holds: a coefficient that carries a pixel's difference of 1e-100000 to
// 1e-8 is 1e99992.
#pragma once

#include <cmath>
#include <cstdint>

#include "plane/complex_plane.h"

struct CWideComplex {
  CComplex m{0, 0};    // the larger part in [0.5, 1) in size, or both 0
  std::int64_t e = 0;  // the value is m · 2^e

  static CWideComplex Of(CComplex v, std::int64_t e = 0) {
    CWideComplex w{v, e};
    w.Normalize();
    return w;
  }
  void Normalize() {
    const double big = std::fmax(std::fabs(m.re), std::fabs(m.im));
    if (big == 0 || !std::isfinite(big)) {
      if (big == 0) e = 0;
      return;
    }
    int k = 0;
    std::frexp(big, &k);
    m = {std::ldexp(m.re, -k), std::ldexp(m.im, -k)};
    e += k;
  }
  bool IsZero() const { return m.re == 0 && m.im == 0; }
  // log2 of the modulus (−inf for 0).
  double Log2Abs() const {
    return IsZero() ? -HUGE_VAL : std::log2(std::hypot(m.re, m.im)) + static_cast<double>(e);
  }
  // The value as a double, 0 below the double range and infinite above it.
  CComplex ToDouble() const {
    if (e < -2000) return {0, 0};
    if (e > 2000) return {m.re * HUGE_VAL, m.im * HUGE_VAL};
    return {std::ldexp(m.re, static_cast<int>(e)), std::ldexp(m.im, static_cast<int>(e))};
  }
};

inline CWideComplex operator*(const CWideComplex& a, const CWideComplex& b) {
  return CWideComplex::Of(Mul(a.m, b.m), a.e + b.e);
}
inline CWideComplex operator*(const CWideComplex& a, CComplex b) {
  return CWideComplex::Of(Mul(a.m, b), a.e);
}

inline CWideComplex operator+(const CWideComplex& a, const CWideComplex& b) {
  if (a.IsZero()) return b;
  if (b.IsZero()) return a;
  const std::int64_t e = a.e > b.e ? a.e : b.e;
  const auto scaled = [e](const CWideComplex& w) {
    const std::int64_t shift = w.e - e;
    if (shift < -1100) return CComplex{0, 0};
    return CComplex{std::ldexp(w.m.re, static_cast<int>(shift)),
                    std::ldexp(w.m.im, static_cast<int>(shift))};
  };
  const CComplex sa = scaled(a), sb = scaled(b);
  return CWideComplex::Of({sa.re + sb.re, sa.im + sb.im}, e);
}

inline CWideComplex operator-(const CWideComplex& a, const CWideComplex& b) {
  return a + CWideComplex{{-b.m.re, -b.m.im}, b.e};
}

// a / b (b not 0): a times the conjugate of b, over |b|².
inline CWideComplex operator/(const CWideComplex& a, const CWideComplex& b) {
  const double norm = b.m.re * b.m.re + b.m.im * b.m.im;
  const CComplex q = Mul(a.m, {b.m.re / norm, -b.m.im / norm});
  return CWideComplex::Of(q, a.e - b.e);
}

