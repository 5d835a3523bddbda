// Complex arithmetic of the engine: the textbook component formulas, no scaling and no
// shortcuts, so that overflow, 0·inf and inf − inf give the NaN the formulas dictate.
// A real constant k always takes part as the complex (k, 0).
#pragma once

#include <cmath>

namespace frm {

struct Complex {
  double x;  // real part
  double y;  // imaginary part
};

inline Complex Add(Complex a, Complex b) { return {a.x + b.x, a.y + b.y}; }
inline Complex Sub(Complex a, Complex b) { return {a.x - b.x, a.y - b.y}; }
inline Complex Neg(Complex a) { return {-a.x, -a.y}; }

inline Complex Mul(Complex a, Complex b) {
  return {a.x * b.x - a.y * b.y, a.x * b.y + a.y * b.x};
}

inline Complex Div(Complex a, Complex b) {
  const double d = b.x * b.x + b.y * b.y;
  return {(a.x * b.x + a.y * b.y) / d, (a.y * b.x - a.x * b.y) / d};
}

inline Complex Real(double k) { return {k, 0.0}; }
inline Complex Add(Complex a, double k) { return Add(a, Real(k)); }
inline Complex Sub(Complex a, double k) { return Sub(a, Real(k)); }
inline Complex Mul(double k, Complex a) { return Mul(Real(k), a); }
inline Complex Div(Complex a, double k) { return Div(a, Real(k)); }
inline Complex Div(double k, Complex a) { return Div(Real(k), a); }
inline Complex Sq(Complex a) { return Mul(a, a); }

inline double SquaredModulus(Complex a) { return a.x * a.x + a.y * a.y; }

// sin and cos as the engine defines them: a finite argument of magnitude 2^63 or more is
// beyond the trigonometric evaluation and gives 0 (sin) and 1 (cos); inf and NaN give NaN.
constexpr double kTrigLimit = 9223372036854775808.0;  // 2^63

inline double RealSin(double v) {
  if (!std::isfinite(v)) return std::nan("");
  if (std::fabs(v) >= kTrigLimit) return 0.0;
  return std::sin(v);
}

inline double RealCos(double v) {
  if (!std::isfinite(v)) return std::nan("");
  if (std::fabs(v) >= kTrigLimit) return 1.0;
  return std::cos(v);
}

inline Complex CSin(Complex z) {
  const double e = std::exp(z.y);
  const double h = (e + 1.0 / e) * 0.5;
  return {RealSin(z.x) * h, RealCos(z.x) * 0.5 * (e - 1.0 / e)};
}

inline Complex CCos(Complex z) {
  const double e = std::exp(z.y);
  const double h = (e + 1.0 / e) * 0.5;
  return {RealCos(z.x) * h, -RealSin(z.x) * 0.5 * (e - 1.0 / e)};
}

inline Complex CLog(Complex z) {
  return {std::log(std::sqrt(z.x * z.x + z.y * z.y)), std::atan2(z.y, z.x)};
}

}  // namespace frm
