#include "engine/continuous.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/deep_formulas.h"
#include "engine/plain_log.h"

namespace frm {

int EscapePower(int nFormula) {
  switch (nFormula) {
    case 1: case 14: case 15: return 2;
    case 10: case 16: case 17: return 3;
    case 3: case 11: return 4;  // Phoenix of formula 3 squares twice a step
    case 12: return 5;
    case 13: return 6;
    default: return 0;
  }
}

namespace {

// Formulas whose step is z^p + c have the derivative p z^(p−1) dz + 1: those that go deep.
int DerivativePower(int nFormula) {
  const DeepFormula* f = FindDeepFormula(nFormula);
  return f && f->eStep == EDeepStep::kPowerPlusC ? f->nPower : 0;
}

// ln |z| for any finite z: ½ ln |z|², and from hypot only where |z|² would overflow (the
// same to the last place or two, at a fraction of the cost). The noted lanes make it as
// ½ PlainLog(|z|²) too.
double LogModulus(Complex z) {
  const double m = SquaredModulus(z);
  return m < kPlainSquare ? 0.5 * PlainLog(m) : PlainLog(std::hypot(z.x, z.y));
}

// |z| for any finite z, as exact as LogModulus.
double Modulus(Complex z) {
  const double m = SquaredModulus(z);
  return m < kPlainSquare && m > 1.0 / kPlainSquare ? std::sqrt(m) : std::hypot(z.x, z.y);
}

// ln p for the powers of EscapePower.
double LogOfPower(int p) { return PlainLog(static_cast<double>(p)); }

}  // namespace

void TrackStart(EngineState& s, ContinuousNotes& t, int nFormula) {
  s.pNotes = &t;
  t.nTrackEnd = kEndLimit;
  t.nDerivPower = (s.pContinuousTarget->nFlags & FRM_CONTINUOUS_DISTANCE) != 0
                      ? DerivativePower(nFormula)
                      : 0;
  // In Mandelbrot mode z depends on c (and z0 on it only where z0 is c); in Julia mode
  // on z0.
  t.dDerivOne = s.bJulia ? 0.0 : 1.0;
  const bool bStartsOnC = s.bJulia || (s.z0.x == s.c.x && s.z0.y == s.c.y);
  t.dz = Complex{bStartsOnC ? 1.0 : 0.0, 0.0};
  t.bCrossed = SquaredModulus(s.z) >= kCrossRadius2;
  t.nCross = s.nIter;
  t.zCross = s.z;
  t.dzCross = t.dz;
}

ContinuousScale ContinuousScaleOf(int nFormula, int nBailout) {
  ContinuousScale k;
  k.nPower = EscapePower(nFormula);
  k.bOverflow = nFormula == 1;
  k.dLogR2 = k.bOverflow ? PlainLog(DBL_MAX)
                         : PlainLog(std::max(static_cast<double>(nBailout), 2.0));
  k.dLogPower = k.nPower > 0 ? LogOfPower(k.nPower) : 0.0;
  k.dTwoOverLogR2 = 2.0 / k.dLogR2;
  k.dOverLogPower = k.nPower > 0 ? 1.0 / k.dLogPower : 0.0;
  return k;
}

EngineContinuous ContinuousValue(const ContinuousNotes& t, const ContinuousScale& k, int nIter,
                                 double dConvergence, int nFlags) {
  EngineContinuous out{0.0, 0.0, FRM_CONTINUOUS_NONE, nFlags};
  switch (t.nTrackEnd) {
    case kEndEscaped:
    case kEndNotANumber: {
      // Formula 1 runs to overflow; a convergence formula whose steps overflowed, and an
      // escaped orbit without a power, have the count only.
      const double lnZ = t.bCrossed ? LogModulus(t.zCross) : 0.0;
      if (k.nPower > 0 && t.bCrossed && std::isfinite(lnZ) &&
          (t.nTrackEnd == kEndEscaped || k.bOverflow)) {
        out.dValue = t.nCross + 1.0 - PlainLog(lnZ * k.dTwoOverLogR2) * k.dOverLogPower;
        out.nKind = FRM_CONTINUOUS_ESCAPE;
        if (t.nDerivPower != 0) {
          const double de = 0.5 * Modulus(t.zCross) * lnZ / Modulus(t.dzCross);
          if (std::isfinite(de) && de > 0) out.dDistance = de;
        }
      } else {
        out.dValue = nIter;
        out.nKind = FRM_CONTINUOUS_COUNT;
      }
      break;
    }
    case kEndSettled:
      if (!k.bOverflow) {  // formula 1 settles only inside the set
        const double r = std::log(dConvergence) / std::log(kTiny);
        out.dValue = nIter - std::clamp(std::log2(r), 0.0, 1.0);
        out.nKind = FRM_CONTINUOUS_CONVERGE;
      }
      break;
    default:
      break;
  }
  return out;
}

void SettleContinuous(EngineState& s) {
  const ContinuousNotes& t = *s.pNotes;
  s.pNotes = nullptr;
  *s.pContinuousTarget = ContinuousValue(t, ContinuousScaleOf(s.nFormula, s.nBailout), s.nIter,
                                         s.dConvergence, s.pContinuousTarget->nFlags);
}

}  // namespace frm
