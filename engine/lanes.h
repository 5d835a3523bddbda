// The SIMD lanes of _formulae_batch and _formulae_perturbed_batch, one entry per
// instruction set. The first run formula 1 or 10..13 without filter or colour method over
// nCount points, the deep ones formula 1's differences; each is only called where the
// processor has its instructions (frame_batch.cpp chooses).
#pragma once

#include <cstdint>

#include "engine/frm_core.h"

namespace frm {

using LanesEntry = void (*)(EngineResult* pResults, int nCount, int nFormula, int nBailout,
                            int nMaxIter, const double* pCx, const double* pCy, const double* pZ0x,
                            const double* pZ0y);

void RunLanesAvx2(EngineResult* pResults, int nCount, int nFormula, int nBailout, int nMaxIter,
                  const double* pCx, const double* pCy, const double* pZ0x, const double* pZ0y);
void RunLanesAvx512(EngineResult* pResults, int nCount, int nFormula, int nBailout, int nMaxIter,
                    const double* pCx, const double* pCy, const double* pZ0x, const double* pZ0y);

// The widest lanes this processor has, or null where it has none.
LanesEntry BestLanes();

// What the noted lanes need beyond the plain ones: where point i's continuous value goes
// (pContinuous[i]) with the caller's flags (FRM_CONTINUOUS_DISTANCE: the distance too),
// the formula it is made for, and the Julia mode (the derivative's start and step).
struct LaneNoting {
  EngineContinuous* pContinuous;
  int nFlags;
  int nFormula;
  int bJulia;
};

// The lanes of LanesEntry that also give every point's continuous value, as _formulae
// gives it with _continuous on.
using NotedLanesEntry = void (*)(EngineResult* pResults, int nCount, int nFormula, int nBailout,
                                 int nMaxIter, const double* pCx, const double* pCy,
                                 const double* pZ0x, const double* pZ0y,
                                 const LaneNoting& noting);
void RunLanesNotedAvx2(EngineResult* pResults, int nCount, int nFormula, int nBailout,
                       int nMaxIter, const double* pCx, const double* pCy, const double* pZ0x,
                       const double* pZ0y, const LaneNoting& noting);
void RunLanesNotedAvx512(EngineResult* pResults, int nCount, int nFormula, int nBailout,
                         int nMaxIter, const double* pCx, const double* pCy, const double* pZ0x,
                         const double* pZ0y, const LaneNoting& noting);

// The widest noted lanes this processor has, or null.
NotedLanesEntry BestNotedLanes();

// A deep pixel of formula 1 or 10..13 on the lanes (deep_lane_loop.h): where it stands when it is
// handed to them, and when they give it back.
// Ended: given back where its loop ends or it goes beyond the radius (noted lanes), with the
// length of its last step in conv, for the single pixel's loop to end it as it would.
enum : int {
  kDeepLaneWaiting = 0,
  kDeepLaneDone = 1,
  kDeepLaneBack = 2,
  kDeepLaneScalar = 3,
  kDeepLaneEnded = 4
};
struct DeepLane {
  double ddx, ddy;  // δ
  double dcx, dcy;  // δc as a double
  double zx, zy;    // z as the loop holds it
  double cx, cy;    // c, for the formula's own steps
  double hold;      // δ stays in doubles while max(|δx|, |δy|) is above this (and 2^-960)
  double plain;     // beyond this |z|², the formula's own steps
  double conv;      // the squared length of its last step (1 before the first)
  int k;            // the step of the orbit it stands at
  int steps;        // steps made; its count once done
  int state;
  int bExtended;    // given back below the double range
  int bFresh;       // not restarted since its start: given back at step nPeriod
  int bOnCritical;  // restarted onto the critical orbit (where the start's is another)
  double dzx, dzy;  // noted with the distance: the derivative of z by w (DeepPixel)
};

// What noted deep lanes do: give every pixel back Ended before its last steps, whose notes
// the single pixel's loop takes; with bDerivative carrying the derivative along too, whose
// step adds dDerivOne (the pixels' dUnit for Mandelbrot pictures, 0 for Julia pictures).
struct DeepLaneNoting {
  bool bDerivative;
  double dDerivOne;
};

// The orbits deep lanes follow: pixels start on the first and restart on the critical one,
// the same for Mandelbrot pictures from z0 = c or 0; each pair of doubles a step.
struct DeepLaneOrbits {
  const double* pStart;
  int nLastStart;  // its last step
  const double* pCritical;
  int nLastCritical;
};

// nFormula: one with lanes in deep_formulas.h (formula 1, or 10..13 in the bailout loop
// at nBailout). nPeriod: the step at which pixels that have not restarted are given back, for
// the inside of a minibrot to be told (nucleus_interior.h); 0: none. pNoting: noted lanes
// (DeepLaneNoting), or null.
using DeepLanesEntry = void (*)(DeepLane* pPixels, int nCount, const DeepLaneOrbits& orbits,
                                int nMaxIter, bool bCanRestart, int nPeriod, int nFormula,
                                int nBailout, const DeepLaneNoting* pNoting);
void RunLanesDeepAvx2(DeepLane* pPixels, int nCount, const DeepLaneOrbits& orbits, int nMaxIter,
                      bool bCanRestart, int nPeriod, int nFormula, int nBailout,
                      const DeepLaneNoting* pNoting);
void RunLanesDeepAvx512(DeepLane* pPixels, int nCount, const DeepLaneOrbits& orbits,
                        int nMaxIter, bool bCanRestart, int nPeriod, int nFormula, int nBailout,
                        const DeepLaneNoting* pNoting);

// The widest deep lanes this processor has, or null.
DeepLanesEntry BestDeepLanes();

}  // namespace frm
