// The continuous value of a pixel (_continuous): what the loops note of an orbit while it
// runs, and the value made of it when the orbit is over. Only the calls that write the
// value note anything; the loops of every other call are untouched.
#pragma once

#include "engine/engine_state.h"

namespace frm {

// Beyond |z| = 10^10 (squared: 10^20) every formula with a power escapes for any c below it,
// and z_{n+1} = z_n^p to 20 digits: the smooth count is taken there.
constexpr double kCrossRadius2 = 1e20;

// Below this a squared modulus is a plain double, neither overflowed nor lost to underflow.
constexpr double kPlainSquare = 1e300;

// How a loop ended.
enum TrackEnd { kEndLimit = 0, kEndEscaped, kEndSettled, kEndNotANumber, kEndInside };

// The power p by which an escaping orbit of the formula grows, 0 for one without (Talis
// grows linearly; the others converge).
int EscapePower(int nFormula);

// The start of a pixel's notes t, after StartPixel, from z where the loop begins; s then
// notes into t.
void TrackStart(EngineState& s, ContinuousNotes& t, int nFormula);

// The derivative's step from z before the step: dz ← p z^(p−1) dz + one.
inline Complex DerivativeStep(int p, double one, Complex z, Complex dz) {
  if (p == 2) {
    const Complex w = Mul(z, dz);
    return {2.0 * w.x + one, 2.0 * w.y};
  }
  Complex w = z;
  for (int i = 2; i < p; ++i) w = Mul(w, z);
  return Add(Mul(Mul(Real(p), w), dz), Real(one));
}

// After a step to z (from zPrev) counted as step n; bStepDz: the derivative is stepped here
// (a deep pixel below the double range steps its own).
inline void TrackStep(ContinuousNotes& t, Complex zPrev, Complex z, int n, bool bStepDz = true) {
  if (t.bCrossed) return;  // all it needs is noted
  if (bStepDz && t.nDerivPower != 0) {
    t.dz = DerivativeStep(t.nDerivPower, t.dDerivOne, zPrev, t.dz);
  }
  if (SquaredModulus(z) >= kCrossRadius2) {
    t.bCrossed = true;
    t.nCross = n;
    t.zCross = z;
    t.dzCross = t.dz;
  }
}

// Escaped orbits of the bailout loop that have not passed 10^10 yet go on a few steps more
// (their own copies: nothing of the pixel changes) until they do.
template <class Step>
inline void TrackBeyond(ContinuousNotes& t, Step step, Complex z, int n) {
  for (int j = 0; j < 64 && !t.bCrossed && SquaredModulus(z) < kCrossRadius2; ++j) {
    const Complex next = step(z);
    ++n;
    TrackStep(t, z, next, n);
    z = next;
  }
}

// What the value of one formula at one bailout needs beside an orbit's notes: its power p,
// ln p and ln R² (formula 1, which runs to overflow: R² the largest double); made once for
// all the pixels of a batch.
struct ContinuousScale {
  double dLogR2;
  double dLogPower;
  double dTwoOverLogR2;    // 2 / ln R² and 1 / ln p: the value multiplies by them
  double dOverLogPower;
  int nPower;      // EscapePower: 0 for a formula without one
  bool bOverflow;  // formula 1
};
ContinuousScale ContinuousScaleOf(int nFormula, int nBailout);

// The value made of the notes t of an orbit that ended with the count nIter (and, in the
// convergence loop, the last squared step dConvergence); nFlags are the caller's. The
// lanes make theirs through here too.
EngineContinuous ContinuousValue(const ContinuousNotes& t, const ContinuousScale& k, int nIter,
                                 double dConvergence, int nFlags);

// The value made of the notes, into the target; s notes nothing more.
void SettleContinuous(EngineState& s);

}  // namespace frm
