// Brute force for deep pictures: orbits iterated directly in MPFR, counted as the engine
// counts them, for the tests to hold the deep path's pixels to.
#pragma once

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>

#include "plane/complex_plane.h"
#include "plane/wide_complex.h"

// Beyond |z| = 2 every orbit of these formulas at |c| ≤ 2 escapes, and how many steps it
// still makes before it overflows (formula 1 stops only then) depends on nothing doubles
// do not hold: there brute force goes on in the formula's own double steps, as any render
// does.
constexpr double kPlainFrom = 4;

struct CMpPoint {
  mpfr_t re, im;
  explicit CMpPoint(long nBits) {
    mpfr_init2(re, nBits);
    mpfr_init2(im, nBits);
  }
  ~CMpPoint() {
    mpfr_clear(re);
    mpfr_clear(im);
  }
  CMpPoint(const CMpPoint&) = delete;
  CMpPoint& operator=(const CMpPoint&) = delete;
};

// The engine's colour index of formula 1 (the convergence loop: it stops when a step
// moves z by 1e-10 or less and the next step is no longer, or when z overflows) or 10..13
// (the bailout loop) with no filter: the steps made, plus one. Steps are measured exactly,
// so an orbit lingering beside a repelling fixed point, whose steps are short but growing,
// goes on to escape. `exact` iterates the orbit exactly (Value: z rounded to doubles;
// Next: the next value, held, and the squared length of the step to it; Take: on to it)
// until it is beyond |z| = 2, where it escapes whatever its last bits and the formula's
// own double steps go on.
template <class Exact>
int CountSteps(int nFormula, int nMaxIter, int nBailout, CComplex c, Exact& exact) {
  const int nPower = nFormula == 1 ? 2 : nFormula - 7;
  bool bPlain = false;
  CComplex z = exact.Value(), next{};
  const auto step = [&]() {
    if (!bPlain) {
      const double d = exact.Next();
      next = exact.Held();
      return d;
    }
    CComplex p = Mul(z, z);
    for (int j = 2; j < nPower; ++j) p = Mul(p, z);
    next = {p.re + c.re, p.im + c.im};
    const double dx = next.re - z.re, dy = next.im - z.im;
    return dx * dx + dy * dy;
  };
  double dConvergence = 1.0;
  int nIter = 0;
  for (;;) {
    const int k = nIter;
    nIter = k + 1;
    if (nMaxIter <= k) break;
    if (nFormula != 1 && !(nBailout > z.re * z.re + z.im * z.im)) break;
    if (nFormula == 1 && !(dConvergence == dConvergence)) break;
    const double dNext = step();
    if (nFormula == 1 && !(dConvergence > 1e-20) && !(dNext > dConvergence)) break;
    dConvergence = dNext;
    z = next;
    if (!bPlain) exact.Take();
    bPlain = z.re * z.re + z.im * z.im > kPlainFrom;
  }
  return nIter;
}

// a ← a · b in MPFR, with t0, t1 and t2 as scratch.
inline void MpTimes(mpfr_t ar, mpfr_t ai, mpfr_srcptr br, mpfr_srcptr bi, mpfr_t t0, mpfr_t t1,
                    mpfr_t t2) {
  mpfr_mul(t0, ar, br, MPFR_RNDN);
  mpfr_mul(t1, ai, bi, MPFR_RNDN);
  mpfr_mul(t2, ar, bi, MPFR_RNDN);
  mpfr_mul(ai, ai, br, MPFR_RNDN);
  mpfr_add(ai, ai, t2, MPFR_RNDN);
  mpfr_sub(ar, t0, t1, MPFR_RNDN);
}

// z ← zⁿ + c from z0 in MPFR at nBits.
class CDirectOrbit {
 public:
  CDirectOrbit(int nPower, const CMpPoint& c, const CMpPoint& z0, long nBits)
      : m_nPower(nPower), m_c(c) {
    for (mpfr_ptr v : {zr, zi, nr, ni, t0, t1, t2}) mpfr_init2(v, nBits);
    mpfr_set(zr, z0.re, MPFR_RNDN);
    mpfr_set(zi, z0.im, MPFR_RNDN);
  }
  ~CDirectOrbit() {
    for (mpfr_ptr v : {zr, zi, nr, ni, t0, t1, t2}) mpfr_clear(v);
  }
  CComplex Value() const { return {mpfr_get_d(zr, MPFR_RNDN), mpfr_get_d(zi, MPFR_RNDN)}; }
  CComplex Held() const { return {mpfr_get_d(nr, MPFR_RNDN), mpfr_get_d(ni, MPFR_RNDN)}; }
  double Next() {
    mpfr_set(nr, zr, MPFR_RNDN);
    mpfr_set(ni, zi, MPFR_RNDN);
    for (int j = 1; j < m_nPower; ++j) MpTimes(nr, ni, zr, zi, t0, t1, t2);  // n ← n · z
    mpfr_add(nr, nr, m_c.re, MPFR_RNDN);
    mpfr_add(ni, ni, m_c.im, MPFR_RNDN);
    mpfr_sub(t0, nr, zr, MPFR_RNDN);
    mpfr_sub(t1, ni, zi, MPFR_RNDN);
    const double dx = mpfr_get_d(t0, MPFR_RNDN), dy = mpfr_get_d(t1, MPFR_RNDN);
    return dx * dx + dy * dy;
  }
  void Take() {
    mpfr_swap(zr, nr);
    mpfr_swap(zi, ni);
  }

 private:
  int m_nPower;
  const CMpPoint& m_c;
  mpfr_t zr, zi, nr, ni, t0, t1, t2;
};

inline int BruteForceIndex(int nFormula, const CMpPoint& c, const CMpPoint& z0, int nMaxIter,
                    int nBailout, long nBits) {
  CDirectOrbit orbit(nFormula == 1 ? 2 : nFormula - 7, c, z0, nBits);
  return CountSteps(nFormula, nMaxIter, nBailout,
                    {mpfr_get_d(c.re, MPFR_RNDN), mpfr_get_d(c.im, MPFR_RNDN)}, orbit);
}

// z² + c from z0 = c as z = Z + δ, where Z is the orbit of a centre c0 whose every value
// MPFR holds exactly in a few bits (c0 = i: 0, i, −1 + i, −i, −1 + i, …), and δ, c − c0's
// orbit of differences δ ← δ (2Z + δ) + (c − c0), is held to 192 bits of its own size.
// That is z exactly to 192 bits beyond the size of δ: direct iteration with every bit
// the sample needs, however deep, at the cost of 192-bit numbers instead of numbers with
// as many bits as the depth has.
class COrbitBesideExactCentre {
 public:
  static constexpr long kBits = 192;
  COrbitBesideExactCentre(const CMpPoint& c0, const CMpPoint& c, long nBitsOfC) {
    for (mpfr_ptr v : {Zr, Zi, Nr, Ni, c0r, c0i}) mpfr_init2(v, 64);
    for (mpfr_ptr v : {dcr, dci, dr, di, nr, ni, t0, t1, t2}) mpfr_init2(v, kBits);
    mpfr_init2(x, 2 * kBits);
    mpfr_init2(y, 128);
    EXPECT_EQ(mpfr_set(c0r, c0.re, MPFR_RNDN) | mpfr_set(c0i, c0.im, MPFR_RNDN), 0);
    mpfr_t wide;
    mpfr_init2(wide, nBitsOfC);
    mpfr_sub(wide, c.re, c0.re, MPFR_RNDN);
    mpfr_set(dcr, wide, MPFR_RNDN);
    mpfr_sub(wide, c.im, c0.im, MPFR_RNDN);
    mpfr_set(dci, wide, MPFR_RNDN);
    mpfr_clear(wide);
    mpfr_set(Zr, c0r, MPFR_RNDN);  // z0 = c: Z_0 = c0, δ_0 = c − c0
    mpfr_set(Zi, c0i, MPFR_RNDN);
    mpfr_set(dr, dcr, MPFR_RNDN);
    mpfr_set(di, dci, MPFR_RNDN);
  }
  ~COrbitBesideExactCentre() {
    for (mpfr_ptr v : {Zr, Zi, Nr, Ni, c0r, c0i, dcr, dci, dr, di, nr, ni, t0, t1, t2, x, y}) {
      mpfr_clear(v);
    }
  }
  CComplex Value() const { return {Rounded(Zr, dr), Rounded(Zi, di)}; }
  CComplex Held() const { return {Rounded(Nr, nr), Rounded(Ni, ni)}; }
  double Next() {
    // Z' = Z² + c0, exactly: every value of the centre's orbit fits its 64 bits.
    int inexact = mpfr_sqr(t0, Zr, MPFR_RNDN) | mpfr_sqr(t1, Zi, MPFR_RNDN);
    inexact |= mpfr_sub(Nr, t0, t1, MPFR_RNDN) | mpfr_add(Nr, Nr, c0r, MPFR_RNDN);
    inexact |= mpfr_mul(t0, Zr, Zi, MPFR_RNDN) | mpfr_mul_2ui(t0, t0, 1, MPFR_RNDN);
    inexact |= mpfr_add(Ni, t0, c0i, MPFR_RNDN);
    EXPECT_EQ(inexact, 0) << "the centre's orbit is not exact in 64 bits";
    // δ' = δ (2Z + δ) + δc
    mpfr_mul_2ui(t0, Zr, 1, MPFR_RNDN);
    mpfr_add(t0, t0, dr, MPFR_RNDN);
    mpfr_mul_2ui(t1, Zi, 1, MPFR_RNDN);
    mpfr_add(t1, t1, di, MPFR_RNDN);
    mpfr_mul(nr, dr, t0, MPFR_RNDN);
    mpfr_mul(t2, di, t1, MPFR_RNDN);
    mpfr_sub(nr, nr, t2, MPFR_RNDN);
    mpfr_add(nr, nr, dcr, MPFR_RNDN);
    mpfr_mul(ni, dr, t1, MPFR_RNDN);
    mpfr_mul(t2, di, t0, MPFR_RNDN);
    mpfr_add(ni, ni, t2, MPFR_RNDN);
    mpfr_add(ni, ni, dci, MPFR_RNDN);
    const double dx = StepPart(Nr, Zr, nr, dr), dy = StepPart(Ni, Zi, ni, di);
    return dx * dx + dy * dy;
  }
  void Take() {
    mpfr_swap(Zr, Nr);
    mpfr_swap(Zi, Ni);
    mpfr_swap(dr, nr);
    mpfr_swap(di, ni);
  }
  // δ, with an exponent of its own.
  CWideComplex Difference() const {
    long er = 0, ei = 0;
    const double mr = mpfr_get_d_2exp(&er, dr, MPFR_RNDN);
    const double mi = mpfr_get_d_2exp(&ei, di, MPFR_RNDN);
    const long e = mr == 0 ? ei : mi == 0 ? er : std::max(er, ei);
    return CWideComplex::Of({std::ldexp(mr, static_cast<int>(er - e)),
                             std::ldexp(mi, static_cast<int>(ei - e))},
                            e);
  }

 private:
  // Z + δ, rounded to a double once.
  double Rounded(mpfr_srcptr Z, mpfr_srcptr d) const {
    mpfr_add(x, Z, d, MPFR_RNDN);
    return mpfr_get_d(x, MPFR_RNDN);
  }
  // (Z' − Z) + (δ' − δ), rounded to a double once.
  double StepPart(mpfr_srcptr Z1, mpfr_srcptr Z, mpfr_srcptr d1, mpfr_srcptr d) const {
    mpfr_sub(y, Z1, Z, MPFR_RNDN);  // exact: both fit 64 bits
    mpfr_sub(x, d1, d, MPFR_RNDN);
    mpfr_add(x, x, y, MPFR_RNDN);
    return mpfr_get_d(x, MPFR_RNDN);
  }

  mpfr_t Zr, Zi, Nr, Ni, c0r, c0i, dcr, dci, dr, di, nr, ni, t0, t1, t2;
  mutable mpfr_t x, y;  // 2 · kBits and 128 bits: sums rounded once
};
