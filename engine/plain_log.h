// ln x on plain IEEE operations, without libm: the same bits on every machine and every
// library version, and, written once over an Ops type, the same bits on SIMD lanes as on a
// double. Error below one unit in the last place.
//
// x = 2^k m with m in [√½, √2), f = m − 1, s = f / (2 + f); then ln(1 + f) = 2 atanh s =
// f − (f²/2 − s (f²/2 + R)) with R = Σ 2 s^(2i) / (2i + 1), i = 1 … 10 (|s| < 0.172: the
// terms left out are below 10⁻¹⁶ of the sum); k ln 2 is added in two parts, the first
// exact for every k a double can have.
//
// Ops: V, M; Set1, Add, Sub, Mul, Div, Lt, Gt, Eq, Blend (as lane_loop.h), and
// SplitExponent(x, m, k): for x > 0, m in [1, 2) the significand and k the biased exponent
// less 1023, both exact, however the bits of x are got at.
#pragma once

#include <cfloat>
#include <cstdint>
#include <cstring>

namespace frm {

template <class Ops>
__attribute__((always_inline)) inline typename Ops::V PlainLog(typename Ops::V x) {
  using V = typename Ops::V;
  constexpr double kLn2Hi = 0x1.62e42fee00000p-1;  // 42 bits: k·kLn2Hi is exact
  constexpr double kLn2Lo = 0x1.a39ef35793c76p-33;
  constexpr double kSqrt2 = 0x1.6a09e667f3bcdp+0;  // √2
  // Subnormals are scaled into the normal range first (exactly).
  const auto sub = Ops::Lt(x, Ops::Set1(DBL_MIN));
  const V xn = Ops::Blend(x, Ops::Mul(x, Ops::Set1(0x1p54)), sub);
  V m, k;
  Ops::SplitExponent(xn, m, k);
  k = Ops::Add(k, Ops::Blend(Ops::Set1(0.0), Ops::Set1(-54.0), sub));
  const auto big = Ops::Gt(m, Ops::Set1(kSqrt2));
  m = Ops::Blend(m, Ops::Mul(m, Ops::Set1(0.5)), big);
  k = Ops::Blend(k, Ops::Add(k, Ops::Set1(1.0)), big);
  const V f = Ops::Sub(m, Ops::Set1(1.0));
  const V s = Ops::Div(f, Ops::Add(Ops::Set1(2.0), f));
  const V z = Ops::Mul(s, s);
  // R = z Σ c_i z^(i−1), c_i = 2/(2i + 1) rounded once at compile time, in pairs and
  // powers of z (Estrin's way: a short chain of dependent operations).
  const auto pair = [&](double a, double b) { return Ops::Add(Ops::Set1(a), Ops::Mul(Ops::Set1(b), z)); };
  const V z2 = Ops::Mul(z, z);
  const V z4 = Ops::Mul(z2, z2);
  const V z8 = Ops::Mul(z4, z4);
  const V q0 = Ops::Add(pair(2.0 / 3.0, 2.0 / 5.0), Ops::Mul(pair(2.0 / 7.0, 2.0 / 9.0), z2));
  const V q1 = Ops::Add(pair(2.0 / 11.0, 2.0 / 13.0), Ops::Mul(pair(2.0 / 15.0, 2.0 / 17.0), z2));
  const V r = Ops::Add(Ops::Add(q0, Ops::Mul(q1, z4)), Ops::Mul(pair(2.0 / 19.0, 2.0 / 21.0), z8));
  const V R = Ops::Mul(z, r);
  const V hfsq = Ops::Mul(Ops::Mul(Ops::Set1(0.5), f), f);
  const V inner = Ops::Add(Ops::Mul(s, Ops::Add(hfsq, R)), Ops::Mul(k, Ops::Set1(kLn2Lo)));
  V y = Ops::Sub(Ops::Mul(k, Ops::Set1(kLn2Hi)), Ops::Sub(Ops::Sub(hfsq, inner), f));
  // As libm: ln 0 = −∞, ln ∞ = ∞, NaN for NaN and below 0.
  y = Ops::Blend(y, Ops::Set1(-__builtin_inf()), Ops::Eq(x, Ops::Set1(0.0)));
  y = Ops::Blend(y, x, Ops::Eq(x, Ops::Set1(__builtin_inf())));
  y = Ops::Blend(y, Ops::Set1(__builtin_nan("")), Ops::Lt(x, Ops::Set1(0.0)));
  y = Ops::Blend(y, x, Ops::Neq(x, x));  // NaN stays the NaN it is
  return y;
}

// The operations on one double.
struct PlainLogScalarOps {
  using V = double;
  using M = bool;
  static V Set1(double v) { return v; }
  static V Add(V a, V b) { return a + b; }
  static V Sub(V a, V b) { return a - b; }
  static V Mul(V a, V b) { return a * b; }
  static V Div(V a, V b) { return a / b; }
  static M Lt(V a, V b) { return a < b; }
  static M Gt(V a, V b) { return a > b; }
  static M Eq(V a, V b) { return a == b; }
  static M Neq(V a, V b) { return !(a == b); }
  static V Blend(V keep, V take, M mask) { return mask ? take : keep; }
  static void SplitExponent(V x, V& m, V& k) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    const std::uint64_t mb = (b & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull;
    std::memcpy(&m, &mb, sizeof m);
    k = static_cast<double>(static_cast<int>(b >> 52)) - 1023.0;
  }
};

// ln x on one double.
inline double PlainLog(double x) { return PlainLog<PlainLogScalarOps>(x); }

}  // namespace frm
