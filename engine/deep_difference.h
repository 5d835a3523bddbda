// Difference: the difference δ of one deep pixel from the reference orbit Z it follows
// (see perturbed.cpp for the arithmetic), step by step.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/complex_math.h"
#include "engine/deep_formulas.h"
#include "engine/float_exp.h"
#include "engine/frm_core.h"
#include "engine/nucleus_interior.h"

namespace frm {
namespace {

// Beyond |z| = max(2, |c|) every later step of zⁿ + c leaves the orbit farther out
// (|z|ⁿ − |c| > |z|), so what it still does depends on no bits beyond a double's, and the
// formula's own steps take over. The reference orbits end there too: following one
// farther would cost the pixels near 0 the precision its large values have lost.
// std::fmax without a call: b where a is NaN, a where b is.
double MaxOf(double a, double b) { return a > b || b != b ? a : b; }
double PlainFrom(Complex c) { return MaxOf(4.0, SquaredModulus(c)); }
// Below this (as log2 of the size) a double loses bits to the subnormal range.
constexpr double kDoubleFloor = -960;

static_assert(AllStepsAre(EDeepStep::kPowerPlusC), "PlainStep and Multiplier know zⁿ + c only");

int PowerOf(int nFormula) {
  const DeepFormula* f = FindDeepFormula(nFormula);
  return f ? f->nPower : 0;
}

// The formula's own step, operation for operation (formulas_classic.cpp).
Complex PlainStep(int nPower, Complex z, Complex c) {
  if (nPower == 2) return Add(Sq(z), c);
  if (nPower == 3) return Add(Mul(Sq(z), z), c);
  Complex p = Mul(z, z);
  for (int i = 2; i < nPower; ++i) p = Mul(p, z);
  return Add(p, c);
}

// S = Σ_{j<n} a^j Z^(n−1−j) with a = Z + δ, by Horner's rule in Z, from S = Z + a: the first
// products by 1 give Z and a again (a zero's sign aside, which no test or later sum sees; a
// is z, finite, inside the radius beyond which the formula's own steps take over).
Complex Multiplier(Complex Z, Complex d, int nPower) {
  if (nPower == 2) return {2 * Z.x + d.x, 2 * Z.y + d.y};
  const Complex a = Add(Z, d);
  Complex s = Add(Z, a);
  Complex aPower = a;
  for (int i = 2; i < nPower; ++i) {
    aPower = Mul(aPower, a);
    s = Add(Mul(s, Z), aPower);
  }
  return s;
}

double MaxAbs(Complex a) { return MaxOf(std::fabs(a.x), std::fabs(a.y)); }

// x · 2^e as std::ldexp makes it: where 2^e is a normal double the product is the same
// single rounding of the exact value (subnormal results and overflow included), without a call.
double TimesPow2(double x, std::int64_t e) {
  if (e < -1022 || e > 1023) return std::ldexp(x, static_cast<int>(e));
  return x * std::bit_cast<double>(static_cast<std::uint64_t>(e + 1023) << 52);
}

// FloatExp::From and ToDouble, value for value, with the scalings by powers of 2 above: the
// setup of every deep pixel makes them.
FloatExp FromDeep(const DeepValue& v) {
  FloatExp f{{v.re, v.im}, v.nExp};
  const double big = MaxOf(std::fabs(v.re), std::fabs(v.im));
  if (big == 0 || !std::isfinite(big)) {
    if (big == 0) f.e = 0;
    return f;
  }
  int k = 0;
  std::frexp(big, &k);
  f.m = {TimesPow2(v.re, -k), TimesPow2(v.im, -k)};
  f.e += k;
  return f;
}
Complex ToDoubleOf(const FloatExp& f) {
  if (f.e < -2000 || f.e > 2000) return f.ToDouble();
  return {TimesPow2(f.m.x, f.e), TimesPow2(f.m.y, f.e)};
}
// Whether a normalized value's Log2Size is surely ≥ kDoubleFloor without taking it: its
// larger part is at least 2^(e−1), so log2 (faithful, exact at 0.5) gives at least −1 and
// the sum at least e − 1.
bool SurelyAboveFloor(const FloatExp& f) { return !f.IsZero() && f.e - 1 >= kDoubleFloor; }

// The difference of one pixel from the orbit it follows.
class Difference {
 public:
  // bExtended: δ starts in the wider form, whatever its size (a pixel the lanes gave back
  // as it sank below the double range).
  // bInsideTest: a pixel inside a minibrot the orbit is the nucleus of may be told so
  // (nucleus_interior.h), when nothing but its count is wanted. bFresh: it has not
  // restarted since its start.
  Difference(const DeepPixel& pixel, const DeepOrbit& start, const DeepOrbit& critical,
             int nPower, bool bRebase, bool bExtended = false, bool bShortStepsSettle = false,
             bool bInsideTest = false, bool bFresh = true)
      : m_critical(critical),
        m_pZ(start.pZ),
        m_nLast(start.nLength - 1),
        m_nStillFrom(start.nStillFrom),
        m_nPeriod(bFresh && nPower == 2 ? start.nNucleusPeriod : 0),
        m_bInsideTest(bInsideTest),
        m_scale(bInsideTest ? FromDeep(start.nucleusScale) : FloatExp{}),  // used only then
        m_k(pixel.nStart),
        m_nPower(nPower),
        m_bRebase(bRebase),
        m_bShortStepsSettle(bShortStepsSettle),
        m_bCanRestart(critical.nLength >= 2),
        m_c{pixel.cx, pixel.cy},
        m_dPlainFrom(PlainFrom(m_c)),
        m_dc(FromDeep(pixel.dc)),
        m_d(FromDeep(pixel.d0)) {
    m_dcDouble = ToDoubleOf(m_dc);
    // (The logarithms only where the sizes are near the floor: they decide the same.)
    m_bDcInRange = SurelyAboveFloor(m_dc);
    if (!m_bDcInRange) {
      m_dcSize = m_dc.Log2Size();
      m_bDcInRange = m_dcSize >= kDoubleFloor;
      // A δc of 0 never counts: 0, the power below without its int overflow.
      m_dcCountsBelow = m_bDcInRange || m_dc.IsZero()
                            ? 0
                            : std::ldexp(1.0, static_cast<int>(std::ceil(m_dcSize)) + 64);
    }
    // A δc of 0 (log2 −1e300) keeps no δ above the floor out of the doubles.
    m_bDcNoBar = m_bDcInRange || m_dc.IsZero();
    m_dd = ToDoubleOf(m_d);
    m_bDouble = !bExtended && DoublesWillFor(m_d);
    // Already beyond the radius where the formula's own steps take over.
    m_bPlain = m_k < m_nLast && SquaredModulus(Current()) > m_dPlainFrom;
  }

  // What the lanes need to take the pixel on: δ in doubles, its own steps not yet begun.
  bool InDoubles() const { return m_bDouble && !m_bPlain && m_k < m_nLast; }
  Complex DoubleDifference() const { return m_dd; }
  Complex DcDouble() const { return m_dcDouble; }
  double HoldAbove() const { return m_dcCountsBelow; }
  double PlainRadius2() const { return m_dPlainFrom; }

  // Z_k + δ_k rounded to double.
  Complex Current() const { return Add(Orbit(m_k), m_dd); }
  // δ below the double range, in the difference's steps (not yet the formula's own).
  bool Extended() const { return !m_bDouble && !m_bPlain; }
  // Z_k + δ_k in full: where δ is below the double range, both may be tiny.
  FloatExp CurrentWide() const {
    return m_bDouble ? FloatExp::From(Current()) : Plus(FloatExp::From(Orbit(m_k)), m_d);
  }

  // Inside the minibrot whose nucleus the orbit is: told at its period.
  bool Inside() const { return m_bInside; }

  // Whether the steps of an orbit at z, now short, may still grow. To first order the next
  // step is the last one times the map's derivative n·z^(n−1); z rounded to doubles tells
  // that much even where the steps themselves are finer than its last bit (a pixel beside
  // a repelling fixed point, whose steps grow from far below it). Only the reference's own
  // point on an orbit that stands exactly still makes steps of exactly 0 there.
  bool StepsMayGrow(Complex z) const {
    if (m_bShortStepsSettle) return false;
    const double m = SquaredModulus(z);
    double grow = static_cast<double>(m_nPower) * m_nPower;  // |n z^(n−1)|²
    for (int i = 1; i < m_nPower; ++i) grow *= m;
    if (!(grow > 1)) return false;
    const bool bStill = !m_bPlain && m_k >= m_nStillFrom && m_d.IsZero() && m_dc.IsZero() &&
                        m_dd.x == 0 && m_dd.y == 0;
    return !bStill;
  }

  // Replaces z by the next; false when the pixel has outlived its orbits far from 0 and
  // needs a reference of its own.
  bool Next(Complex& z) {
    if (m_bPlain) {
      z = PlainStep(m_nPower, z, m_c);
      return true;
    }
    if (m_k >= m_nLast) {
      // The orbit is done, and z is no closer to 0 than δ (it would have restarted):
      // restarting here would cost the pixel its precision.
      if (m_bRebase || !m_bCanRestart) return false;
      m_d = FloatExp::From(z);
      m_dd = z;
      m_bDouble = DoublesWillFor(m_d);
      Restart();
    }
    const Complex Zk = Orbit(m_k);
    const Complex S = Multiplier(Zk, m_dd, m_nPower);
    if (m_bDouble) {
      m_dd = Add(Mul(m_dd, S), m_dcDouble);
    } else {
      m_d = Plus(Times(m_d, S), m_dc);
      m_dd = m_d.ToDouble();
    }
    ++m_k;
    const Complex Z = Orbit(m_k);
    z = Add(Z, m_dd);
    // At the period, from the start: z_P in full (Z_P and δ both small), seen in the whole
    // set. The pixel is not restarted on this step: the nucleus's orbit goes on from Z_P
    // as it began from 0, and the lanes, which tell it after the step, see it here too.
    const bool bAtPeriod = m_k == m_nPeriod;
    if (bAtPeriod) {
      if (m_bInsideTest) {
        const FloatExp zP = m_bDouble ? FloatExp::From(z) : Plus(FloatExp::From(Z), m_d);
        m_bInside = InsideCopy(Times(m_scale, zP).ToDouble());
      }
      m_nPeriod = 0;
    }
    if (SquaredModulus(z) > m_dPlainFrom) {
      m_bPlain = true;
      return true;
    }
    if (m_bDouble) {
      if (m_bRebase && m_bCanRestart && !bAtPeriod && MaxAbs(z) < MaxAbs(m_dd)) {
        m_dd = z;
        Restart();
      }
      if (!DoublesHold(MaxAbs(m_dd))) {  // sunk below the double range
        m_d = FloatExp::From(m_dd);
        m_bDouble = false;
      }
    } else {
      // z in full: Z_k and a δ too small for a double may both be tiny.
      const FloatExp zf = Plus(FloatExp::From(Z), m_d);
      if (m_bRebase && m_bCanRestart && !bAtPeriod && zf.Log2Size() < m_d.Log2Size()) {
        m_d = zf;
        m_dd = m_d.ToDouble();
        Restart();
      }
      m_bDouble = DoublesWillFor(m_d);
    }
    return true;
  }

 private:
  Complex Orbit(int k) const {
    const double* p = m_pZ + 2 * static_cast<long long>(k);
    return {p[0], p[1]};
  }
  void Restart() {
    m_pZ = m_critical.pZ;
    m_nLast = m_critical.nLength - 1;
    m_nStillFrom = m_critical.nStillFrom;
    m_nPeriod = 0;  // no longer from the start
    m_k = 0;
  }
  // δ in doubles while it is in their range and δc either is too or no longer counts.
  bool DoublesWill(double dSize) const {
    return dSize >= kDoubleFloor && (m_bDcInRange || m_dcSize < dSize - 64);
  }
  // The same for δ itself, with the logarithm only near the floor.
  bool DoublesWillFor(const FloatExp& d) const {
    return (m_bDcNoBar && SurelyAboveFloor(d)) || DoublesWill(d.Log2Size());
  }
  // The same for δ's larger part, without a logarithm in every step.
  bool DoublesHold(double m) const {
    return m >= 0x1p-960 && m > m_dcCountsBelow;
  }

  const DeepOrbit& m_critical;
  const double* m_pZ;
  int m_nLast;
  int m_nStillFrom;
  int m_nPeriod;  // the step at which the inside is told; 0: none
  bool m_bInsideTest;
  FloatExp m_scale;
  bool m_bInside = false;
  int m_k;
  int m_nPower;
  bool m_bRebase;
  bool m_bShortStepsSettle;
  bool m_bCanRestart;
  bool m_bPlain = false;
  Complex m_c;
  double m_dPlainFrom;
  FloatExp m_dc;
  Complex m_dcDouble{0.0, 0.0};
  double m_dcSize = 0;        // log2 of δc's size, taken only where it is not in range
  bool m_bDcInRange = false;  // m_dcSize ≥ kDoubleFloor
  bool m_bDcNoBar = false;    // it is, or δc is 0
  double m_dcCountsBelow = 0;
  FloatExp m_d;
  Complex m_dd{0.0, 0.0};
  bool m_bDouble = true;
};

}  // namespace
}  // namespace frm
