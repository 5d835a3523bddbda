// The two loop forms every formula runs its step in. Both count alike: before each step
// nIter is advanced, then the limit is checked, so nIter ends one above the number of
// steps done. The orbit value and the counter live in registers; they are written back
// to the state only for the filter step, which reads z and may end the orbit through nIter,
// and for a traced orbit (_formulae_orbit), which records z after every step.
#pragma once

#include "engine/continuous.h"
#include "engine/engine_state.h"
#include "engine/filters.h"

namespace frm {

// k + 1 with two's-complement wrap-around: nIter reaches nMaxIter + 1, which must not be
// undefined when the limit is INT_MAX.
inline int NextCount(int k) {
  return static_cast<int>(static_cast<unsigned>(k) + 1u);
}

// An orbit value into the trace, while it has room.
inline void Trace(EngineState& s, Complex z) {
  if (s.nTraceCount >= s.nTraceCapacity) return;
  s.pTraceX[s.nTraceCount] = z.x;
  s.pTraceY[s.nTraceCount] = z.y;
  ++s.nTraceCount;
}

// After a step: the trace, and the filter's step.
inline void RunFilterStep(EngineState& s, Complex z, int& nIter) {
  if (s.pTraceX) Trace(s, z);
  if (s.nFilter == 0) return;
  s.z = z;
  s.nIter = nIter;
  FilterStep(s);
  nIter = s.nIter;
}

// The squared length of the step from a to b.
inline double StepLength(Complex a, Complex b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  return dx * dx + dy * dy;
}

// No short step of this loop's formula may still grow.
struct NeverGrows {
  bool operator()(Complex, double) const { return false; }
};

// z² + c: to first order the next step is the last one times the derivative 2z, so short
// steps grow where |2z| > 1, and an orbit settles only on an attracting fixed point. A
// step of exactly 0 is an orbit standing still (c = −2 lands on 2 and stays).
struct SquareMayGrow {
  bool operator()(Complex z, double dConvergence) const {
    return dConvergence > 0 && 4.0 * SquaredModulus(z) > 1.0;
  }
};

// Stops when a step has settled (squared length dTiny or less), at the limit, or when the
// orbit has overflowed: a NaN step length fails the test. A short step settles the orbit
// unless mayGrow(z, dConvergence) says the steps may still grow: beside a repelling fixed
// point they are short but growing, and the orbit escapes later. Only a formula whose
// map's derivative is at hand can tell that apart from the rounding noise of a converged
// orbit, whose steps wander by units in the last place.
// kNoted: the loop also notes what the continuous value needs (continuous.h) and why it
// ended; its z, counter and filter steps are the same, operation for operation.
template <bool kNoted, class Step, class MayGrow>
inline void ConvergenceLoopOf(EngineState& s, Step step, MayGrow mayGrow) {
  ContinuousNotes* const pNotes = s.pNotes;
  Complex z = s.z;
  Complex zOld = z;
  int nIter = s.nIter;
  const int nMaxIter = s.nMaxIter;
  const bool bFilter = s.nFilter != 0 || s.pTraceX != nullptr;
  if (s.pTraceX) Trace(s, z);
  double dConvergence = 1.0;
  for (;;) {
    const int k = nIter;
    nIter = NextCount(k);
    if (nMaxIter <= k) {
      if constexpr (kNoted) pNotes->nTrackEnd = kEndLimit;
      break;
    }
    if (!(dConvergence > kTiny || mayGrow(z, dConvergence))) {
      if constexpr (kNoted) {
        pNotes->nTrackEnd = dConvergence == dConvergence ? kEndSettled : kEndNotANumber;
      }
      break;
    }
    zOld = z;
    z = step(z);
    if constexpr (kNoted) TrackStep(*pNotes, zOld, z, nIter);
    dConvergence = StepLength(zOld, z);
    if (bFilter) RunFilterStep(s, z, nIter);
  }
  s.z = z;
  s.zOld = zOld;
  s.nIter = nIter;
  s.dConvergence = dConvergence;
}

template <class Step, class MayGrow = NeverGrows>
inline void ConvergenceLoop(EngineState& s, Step step, MayGrow mayGrow = {}) {
  if (s.pNotes) {
    ConvergenceLoopOf<true>(s, step, mayGrow);
  } else {
    ConvergenceLoopOf<false>(s, step, mayGrow);
  }
}

// Runs while the squared modulus stays strictly below the bailout; a NaN fails the test.
// kNoted: as above; an escaped orbit is then followed on its own copy until |z| passes
// 10^10.
template <bool kNoted, class Step>
inline void BailoutLoopOf(EngineState& s, Step step) {
  ContinuousNotes* const pNotes = s.pNotes;
  Complex z = s.z;
  int nIter = s.nIter;
  const int nMaxIter = s.nMaxIter;
  const bool bFilter = s.nFilter != 0 || s.pTraceX != nullptr;
  if (s.pTraceX) Trace(s, z);
  const double dBailout = s.nBailout;
  for (;;) {
    const int k = nIter;
    nIter = NextCount(k);
    if (nMaxIter <= k) {
      if constexpr (kNoted) pNotes->nTrackEnd = kEndLimit;
      break;
    }
    if (!(dBailout > SquaredModulus(z))) {
      if constexpr (kNoted) pNotes->nTrackEnd = kEndEscaped;
      break;
    }
    const Complex zOld = z;
    z = step(z);
    if constexpr (kNoted) TrackStep(*pNotes, zOld, z, nIter);
    if (bFilter) RunFilterStep(s, z, nIter);
  }
  s.z = z;
  s.nIter = nIter;
  if constexpr (kNoted) {
    if (pNotes->nTrackEnd == kEndEscaped) TrackBeyond(*pNotes, step, z, nIter - 1);
  }
}

template <class Step>
inline void BailoutLoop(EngineState& s, Step step) {
  if (s.pNotes) {
    BailoutLoopOf<true>(s, step);
  } else {
    BailoutLoopOf<false>(s, step);
  }
}

}  // namespace frm
