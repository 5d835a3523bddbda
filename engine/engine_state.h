// The one state record of the engine. Each thread has its own (see frame.cpp), so several
// renders may run at once on different threads; on one thread it behaves as a single
// static record: the configuration lasts from one _initialize to the next.
// The record must not grow past its 472 bytes: a library loaded at run time gets its
// thread-local record from a small reserve beside the program's, and where that reserve
// is spent, glibc gives it memory that malloc hands out again (seen with 560 bytes: the
// settings of _initialize were overwritten before _formulae read them). Its ints are
// therefore kept in pairs, with no padding between them and the doubles.
#pragma once

#include "engine/complex_math.h"
#include "engine/frm_core.h"

namespace frm {

// What the continuous value needs of an orbit while it runs (continuous.h).
struct ContinuousNotes {
  int nTrackEnd;     // how the loop ended
  int nDerivPower;   // the power of z in the derivative's step; 0: no derivative
  double dDerivOne;  // what the derivative's step adds: 1 in Mandelbrot mode, else 0
  Complex dz;        // the derivative of z
  bool bCrossed;     // |z| has passed 10^10
  int nCross;        // the step it did so at
  Complex zCross, dzCross;
};

constexpr double kTiny = 1e-20;  // a step this short (squared) has settled
constexpr double kHuge = 1e20;   // colour methods see no orbit value above this

struct EngineState {
  // Configuration, written by _initialize; all zero before the first call.
  int bJulia;
  int nIndex;  // output, paired with bJulia for the layout (bJuliaFixed is not kept: no
               // result depends on it)
  double dStrands;
  double dBayFactor1;
  double dBayFactor2;
  double dLowerWatermark;
  double dUpperWatermark;
  double* pOrbitX;  // caller-owned, nMaxIter + 1 entries for the orbit-array filters
  double* pOrbitY;
  int nStepRed, nStepGreen, nStepBlue;
  int nStartRed, nStartGreen, nStartBlue;

  // Per-pixel inputs, written by _formulae.
  int nFormula;
  int nFilter;
  int nColorMethod;
  int nBailout;
  int nMaxIter;
  int nIter;  // one more than the number of steps done
  Complex c;   // some formulas rotate or replace it before their loop
  Complex z;   // the orbit value
  Complex z0;  // the start value, unchanged for the colour methods
  double dTiny;
  double dHuge;

  // Iteration state (nIter above, beside the other counts).
  double dConvergence;  // squared length of the last step (convergence loop)
  Complex zOld;

  // Limits derived from c as passed, before the formula runs.
  double dAbsC;
  double dRingHi, dRingLo;
  double dBandHiX, dBandLoX, dBandHiY, dBandLoY;
  double dBandWidthX, dBandWidthY;

  // Trap and accumulator fields of the filters, reset for every pixel.
  double dzx, dzy;  // the orbit values handed on to the evaluation and colour methods
  int nHitX, nHitY, nHitZ, nHitZ2;
  double dTrapZ, dTrapZ2;
  double dAccX, dAccY, dAccZ;
  double dAvgX, dAvgY, dAvgZ;
  double dSmallDeltaX, dSmallDeltaY, dSmallDeltaZ;
  double dProdXY;
  double dWeight;

  // The orbit traced by _formulae_orbit: caller-owned, null otherwise.
  double* pTraceX;
  double* pTraceY;
  int nTraceCapacity;
  int nTraceCount;

  // What the continuous value needs of the orbit: the notes of the call that writes it,
  // on its stack; null for every other call. (The record stays this small: a library
  // loaded at run time gets its thread-local record from a small reserve.)
  struct ContinuousNotes* pNotes;
  // Written by _continuous: where the continuous value goes (null: nowhere).
  EngineContinuous* pContinuousTarget;

  // Outputs (nIndex at the top).
  double dRed, dGreen, dBlue;
};

}  // namespace frm
