// Shared pieces of the Newton formulas: z − N/D with N and D from the same old z, and the
// three polynomial shapes of the high-order families. Each family member supplies its
// own power chain (built from squares, as its formula file shows).
#pragma once

#include "engine/complex_math.h"

namespace frm {

inline Complex NewtonStep(Complex z, Complex n, Complex d) { return Sub(z, Div(n, d)); }

// z^n, z^(n−1) and z^(n−2) of one z.
struct TopPowers {
  Complex zn;
  Complex zn1;
  Complex zn2;
};

// The derivative's leading terms: n·z^(n−1) + ((n−1)·z^(n−2))·c.
inline Complex LeadingDerivative(double n, TopPowers p, Complex c) {
  return Add(Mul(n, p.zn1), Mul(Mul(n - 1.0, p.zn2), c));
}

// "Mset": N = z^(n−1)·c + z^n + c, D = n·z^(n−1) + ((n−1)·z^(n−2))·c.
inline Complex MsetStep(Complex z, Complex c, double n, TopPowers p) {
  const Complex num = Add(Add(Mul(p.zn1, c), p.zn), c);
  return NewtonStep(z, num, LeadingDerivative(n, p, c));
}

// Polygons: N = z^(n−1)·c + z^n + z + c, D = n·z^(n−1) + ((n−1)·z^(n−2))·c + 1.
inline Complex PolygonStep(Complex z, Complex c, double n, TopPowers p) {
  const Complex num = Add(Add(Add(Mul(p.zn1, c), p.zn), z), c);
  return NewtonStep(z, num, Add(LeadingDerivative(n, p, c), 1.0));
}

// Flowers: N = z^(n−1)·c + z^n − z, D = n·z^(n−1) + ((n−1)·z^(n−2))·c − 1.
inline Complex FlowerStep(Complex z, Complex c, double n, TopPowers p) {
  const Complex num = Sub(Add(Mul(p.zn1, c), p.zn), z);
  return NewtonStep(z, num, Sub(LeadingDerivative(n, p, c), 1.0));
}

// The start −(k·z)/m of the high-order families: the complex −(k·z) divided by (m, 0).
inline Complex ScaledStart(Complex z, double k, double m) { return Div(Neg(Mul(k, z)), m); }

}  // namespace frm
