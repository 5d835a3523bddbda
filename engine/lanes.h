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

// A deep pixel of formula 1 on the lanes (deep_lane_loop.h): where it stands when it is
// handed to them, and when they give it back.
enum : int { kDeepLaneWaiting = 0, kDeepLaneDone = 1, kDeepLaneBack = 2, kDeepLaneScalar = 3 };
struct DeepLane {
  double ddx, ddy;  // δ
  double dcx, dcy;  // δc as a double
  double zx, zy;    // z as the loop holds it
  double cx, cy;    // c, for the formula's own steps
  double hold;      // δ stays in doubles while max(|δx|, |δy|) is above this (and 2^-960)
  double plain;     // beyond this |z|², the formula's own steps
  int k;            // the step of the orbit it stands at
  int steps;        // steps made; its count once done
  int state;
  int bExtended;    // given back below the double range
};

using DeepLanesEntry = void (*)(DeepLane* pPixels, int nCount, const double* pZ, int nLast,
                                int nMaxIter, bool bCanRestart);
void RunLanesDeepAvx2(DeepLane* pPixels, int nCount, const double* pZ, int nLast, int nMaxIter,
                      bool bCanRestart);
void RunLanesDeepAvx512(DeepLane* pPixels, int nCount, const double* pZ, int nLast,
                        int nMaxIter, bool bCanRestart);

// The widest deep lanes this processor has, or null.
DeepLanesEntry BestDeepLanes();

}  // namespace frm
