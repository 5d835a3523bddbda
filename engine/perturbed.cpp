// _formulae_perturbed: a deep pixel of z ← zⁿ + c (formulas 1 and 10..13) iterated as its
// difference δ from a reference orbit Z: z_k = Z_k + δ_k, with δ_{k+1} = δ_k · S_k + δc
// and S_k = Σ_{j<n} (Z_k + δ_k)^j Z_k^(n−1−j), so no difference of two large numbers is
// ever taken and δ keeps its relative precision however small it is. δ is a double while
// it lies in the double range, and a double with an exponent of its own (float_exp.h)
// below it. When z comes closer to 0 than δ, the pixel goes on from the beginning of the
// orbit from 0 with δ = z ("rebasing"): δ then never grows beyond what doubles carry. Once
// |z| exceeds max(2, |c|) the orbit escapes whatever its last bits, and it goes on in the
// formula's own double steps. The loops, the filters' steps and everything after the
// orbit are those of _formulae, seeing z rounded to double.
#include <climits>
#include <cmath>

#include "engine/engine_state.h"
#include "engine/filters.h"
#include "engine/float_exp.h"
#include "engine/frm_core.h"
#include "engine/lanes.h"
#include "engine/orbit_loops.h"
#include "engine/pixel_frame.h"

namespace frm {

namespace {

// Beyond |z| = max(2, |c|) every later step of zⁿ + c leaves the orbit farther out
// (|z|ⁿ − |c| > |z|), so what it still does depends on no bits beyond a double's, and the
// formula's own steps take over. The reference orbits end there too: following one
// farther would cost the pixels near 0 the precision its large values have lost.
double PlainFrom(Complex c) { return std::fmax(4.0, SquaredModulus(c)); }
// Below this (as log2 of the size) a double loses bits to the subnormal range.
constexpr double kDoubleFloor = -960;

int PowerOf(int nFormula) {
  if (nFormula == 1) return 2;
  if (nFormula >= 10 && nFormula <= 13) return nFormula - 7;
  return 0;
}

// The formula's own step, operation for operation (formulas_classic.cpp).
Complex PlainStep(int nPower, Complex z, Complex c) {
  if (nPower == 2) return Add(Sq(z), c);
  if (nPower == 3) return Add(Mul(Sq(z), z), c);
  Complex p = Mul(z, z);
  for (int i = 2; i < nPower; ++i) p = Mul(p, z);
  return Add(p, c);
}

// S = Σ_{j<n} a^j Z^(n−1−j) with a = Z + δ, by Horner's rule in Z.
Complex Multiplier(Complex Z, Complex d, int nPower) {
  if (nPower == 2) return {2 * Z.x + d.x, 2 * Z.y + d.y};
  const Complex a = Add(Z, d);
  Complex s{1.0, 0.0};
  Complex aPower{1.0, 0.0};
  for (int i = 1; i < nPower; ++i) {
    aPower = Mul(aPower, a);
    s = Add(Mul(s, Z), aPower);
  }
  return s;
}

double MaxAbs(Complex a) { return std::fmax(std::fabs(a.x), std::fabs(a.y)); }

FloatExp FromDeep(const DeepValue& v) { return FloatExp::From({v.re, v.im}, v.nExp); }

// The difference of one pixel from the orbit it follows.
class Difference {
 public:
  // bExtended: δ starts in the wider form, whatever its size (a pixel the lanes gave back
  // as it sank below the double range).
  Difference(const DeepPixel& pixel, const DeepOrbit& start, const DeepOrbit& critical,
             int nPower, bool bRebase, bool bExtended = false, bool bShortStepsSettle = false)
      : m_critical(critical),
        m_pZ(start.pZ),
        m_nLast(start.nLength - 1),
        m_nStillFrom(start.nStillFrom),
        m_k(pixel.nStart),
        m_nPower(nPower),
        m_bRebase(bRebase),
        m_bShortStepsSettle(bShortStepsSettle),
        m_bCanRestart(critical.nLength >= 2),
        m_c{pixel.cx, pixel.cy},
        m_dPlainFrom(PlainFrom(m_c)),
        m_dc(FromDeep(pixel.dc)),
        m_d(FromDeep(pixel.d0)) {
    m_dcDouble = m_dc.ToDouble();
    m_dcSize = m_dc.Log2Size();
    m_dcCountsBelow = m_dcSize >= kDoubleFloor
                          ? 0
                          : std::ldexp(1.0, static_cast<int>(std::ceil(m_dcSize)) + 64);
    m_dd = m_d.ToDouble();
    m_bDouble = !bExtended && DoublesWill(m_d.Log2Size());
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
      m_bDouble = DoublesWill(m_d.Log2Size());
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
    if (SquaredModulus(z) > m_dPlainFrom) {
      m_bPlain = true;
      return true;
    }
    if (m_bDouble) {
      if (m_bRebase && m_bCanRestart && MaxAbs(z) < MaxAbs(m_dd)) {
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
      if (m_bRebase && m_bCanRestart && zf.Log2Size() < m_d.Log2Size()) {
        m_d = zf;
        m_dd = m_d.ToDouble();
        Restart();
      }
      m_bDouble = DoublesWill(m_d.Log2Size());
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
    m_k = 0;
  }
  // δ in doubles while it is in their range and δc either is too or no longer counts.
  bool DoublesWill(double dSize) const {
    return dSize >= kDoubleFloor && (m_dcSize >= kDoubleFloor || m_dcSize < dSize - 64);
  }
  // The same for δ's larger part, without a logarithm in every step.
  bool DoublesHold(double m) const {
    return m >= 0x1p-960 && m > m_dcCountsBelow;
  }

  const DeepOrbit& m_critical;
  const double* m_pZ;
  int m_nLast;
  int m_nStillFrom;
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
  double m_dcSize = 0;
  double m_dcCountsBelow = 0;
  FloatExp m_d;
  Complex m_dd{0.0, 0.0};
  bool m_bDouble = true;
};

// The loops of orbit_loops.h, counting alike, with the difference's step; false when the
// pixel needs a reference of its own. A short step settles the orbit unless its steps may
// still grow (Difference::StepsMayGrow).
bool DeepConvergenceLoop(EngineState& s, Difference& diff) {
  Complex z = s.z;
  Complex zOld = z;
  int nIter = s.nIter;
  const int nMaxIter = s.nMaxIter;
  const bool bFilter = s.nFilter != 0;
  double dConvergence = 1.0;
  for (;;) {
    const int k = nIter;
    nIter = NextCount(k);
    if (nMaxIter <= k || !(dConvergence == dConvergence)) break;
    if (!(dConvergence > kTiny) && !diff.StepsMayGrow(z)) break;
    zOld = z;
    if (!diff.Next(z)) return false;
    dConvergence = StepLength(zOld, z);
    if (bFilter) RunFilterStep(s, z, nIter);
  }
  s.z = z;
  s.zOld = zOld;
  s.nIter = nIter;
  s.dConvergence = dConvergence;
  return true;
}

bool DeepBailoutLoop(EngineState& s, Difference& diff) {
  Complex z = s.z;
  int nIter = s.nIter;
  const int nMaxIter = s.nMaxIter;
  const bool bFilter = s.nFilter != 0;
  const double dBailout = s.nBailout;
  for (;;) {
    const int k = nIter;
    nIter = NextCount(k);
    if (nMaxIter <= k || !(dBailout > SquaredModulus(z))) break;
    if (!diff.Next(z)) return false;
    if (bFilter) RunFilterStep(s, z, nIter);
  }
  s.z = z;
  s.nIter = nIter;
  return true;
}

}  // namespace

}  // namespace frm

namespace frm {
namespace {

// One deep pixel from where it stands; bExtended as for Difference.
int RunDeepPixel(EngineResult* pResult, int nFormula, int nFilter, int nColorMethod,
                 int nBailout, int nMaxIter, const DeepPixel& pixel, const DeepOrbit& start,
                 const DeepOrbit& critical, int nFlags, bool bExtended) {
  const int nPower = PowerOf(nFormula);
  if (nPower == 0) return -1;
  EngineState& s = ThreadState();
  StartPixel(s, nFormula, nFilter, nColorMethod, nBailout, nMaxIter, {pixel.cx, pixel.cy},
             {pixel.z0x, pixel.z0y});
  Difference diff(pixel, start, critical, nPower, (nFlags & FRM_DEEP_NO_REBASE) == 0,
                  bExtended, (nFlags & FRM_DEEP_SHORT_STEPS_SETTLE) != 0);
  if (pixel.nSteps > 0) {  // steps skipped: the orbit goes on from where they lead
    s.nIter = pixel.nSteps;
    s.z = diff.Current();
  }
  const bool bDone = nFormula == 1 ? DeepConvergenceLoop(s, diff) : DeepBailoutLoop(s, diff);
  if (!bDone) return 1;
  SettleChannels(s);
  ApplyColorMethod(s);
  pResult->dIndex = s.nIndex;
  pResult->dRed = s.dRed;
  pResult->dGreen = s.dGreen;
  pResult->dBlue = s.dBlue;
  return 0;
}

#if defined(__x86_64__)
// Formula 1 without filter or colour method, on one orbit (Mandelbrot pictures whose z0
// is c), with no flag: its pixels' differences may run on the lanes.
bool DeepLanesCover(int nFormula, int nFilter, int nColorMethod, int nMaxIter,
                    const DeepOrbit& start, const DeepOrbit& critical, int nFlags) {
  // (Lanes index the orbit with 32 bits: 2k + 3 must fit.)
  return nFormula == 1 && nFilter == 0 && nColorMethod == 0 && nMaxIter < INT_MAX &&
         start.pZ == critical.pZ && start.nLength == critical.nLength &&
         start.nLength < (1 << 29) && nFlags == 0;
}
#endif

}  // namespace
}  // namespace frm

extern "C" int _formulae_perturbed(EngineResult* pResult, int nFormula, int nFilter,
                                   int nColorMethod, int nBailout, int nMaxIter,
                                   const DeepPixel* pPixel, const DeepOrbit* pStart,
                                   const DeepOrbit* pCritical, int nFlags) {
  return frm::RunDeepPixel(pResult, nFormula, nFilter, nColorMethod, nBailout, nMaxIter,
                           *pPixel, *pStart, *pCritical, nFlags, false);
}

extern "C" void _formulae_perturbed_batch(EngineResult* pResults, int* pStatus, int nCount,
                                          int nFormula, int nFilter, int nColorMethod,
                                          int nBailout, int nMaxIter, const DeepPixel* pPixels,
                                          const DeepOrbit* pStart, const DeepOrbit* pCritical,
                                          int nFlags, void* pScratch) {
  frm::DeepLane* lanes = static_cast<frm::DeepLane*>(pScratch);
#if defined(__x86_64__)
  const frm::DeepLanesEntry run = lanes && frm::DeepLanesCover(nFormula, nFilter, nColorMethod,
                                                                nMaxIter, *pStart, *pCritical,
                                                                nFlags)
                                      ? frm::BestDeepLanes()
                                      : nullptr;
#else
  const void* run = nullptr;
#endif
  if (!run) {
    for (int i = 0; i < nCount; ++i) {
      pStatus[i] = frm::RunDeepPixel(pResults + i, nFormula, nFilter, nColorMethod, nBailout,
                                     nMaxIter, pPixels[i], *pStart, *pCritical, nFlags, false);
    }
    return;
  }
#if defined(__x86_64__)
  for (int i = 0; i < nCount; ++i) {
    const DeepPixel& p = pPixels[i];
    const frm::Difference diff(p, *pStart, *pCritical, 2, true);
    frm::DeepLane& lane = lanes[i];
    lane.state = diff.InDoubles() ? frm::kDeepLaneWaiting : frm::kDeepLaneScalar;
    const frm::Complex dd = diff.DoubleDifference(), dc = diff.DcDouble();
    const frm::Complex z = p.nSteps > 0 ? diff.Current() : frm::Complex{p.z0x, p.z0y};
    lane.ddx = dd.x;
    lane.ddy = dd.y;
    lane.dcx = dc.x;
    lane.dcy = dc.y;
    lane.zx = z.x;
    lane.zy = z.y;
    lane.cx = p.cx;
    lane.cy = p.cy;
    lane.hold = diff.HoldAbove();
    lane.plain = diff.PlainRadius2();
    lane.k = p.nStart;
    lane.steps = p.nSteps;
    lane.bExtended = 0;
  }
  run(lanes, nCount, pStart->pZ, pStart->nLength - 1, nMaxIter, pCritical->nLength >= 2);
  for (int i = 0; i < nCount; ++i) {
    const frm::DeepLane& lane = lanes[i];
    if (lane.state == frm::kDeepLaneDone) {
      // Without a filter every channel is the count; without a colour method nothing more.
      const double v = lane.steps;
      pResults[i] = EngineResult{v, v, v, v};
      pStatus[i] = 0;
      continue;
    }
    DeepPixel from = pPixels[i];
    if (lane.state == frm::kDeepLaneBack) {  // on from where the lanes left it
      from.nStart = lane.k;
      from.d0 = DeepValue{lane.ddx, lane.ddy, 0};
      from.nSteps = lane.steps;
    }
    pStatus[i] = frm::RunDeepPixel(pResults + i, nFormula, nFilter, nColorMethod, nBailout,
                                   nMaxIter, from, *pStart, *pCritical, nFlags,
                                   lane.bExtended != 0);
  }
#endif
}
