// CEngineSettings: what _initialize receives for one render. The engine keeps one settings
// record per thread, and every view renders on the same thread: a view takes its settings
// when its render is set up and hands them to the engine again at the start of every
// step, so whatever ran in between (another view's step) cannot leak into its pixels.
#pragma once

#include "engine/frm_core.h"

struct CEngineSettings {
  int bJulia = 0;
  int bJuliaFixed = 1;
  double dStrands = 0.02;
  double dBayFactor1 = 1.0;
  double dBayFactor2 = 1.0;
  double dLowerWatermark = 20.0;
  double dUpperWatermark = 150.0;
  double* pOrbitX = nullptr;  // the view's orbit arrays, for the statistics filters
  double* pOrbitY = nullptr;
  int nStepRed = 2, nStepGreen = 2, nStepBlue = 2;
  int nStartRed = 143, nStartGreen = 58, nStartBlue = 27;
};

inline void HandToEngine(PFN_INITIALIZE initialize, const CEngineSettings& e) {
  initialize(e.bJulia, e.bJuliaFixed, e.dStrands, e.dBayFactor1, e.dBayFactor2,
             e.dLowerWatermark, e.dUpperWatermark, e.pOrbitX, e.pOrbitY, e.nStepRed,
             e.nStepGreen, e.nStepBlue, e.nStartRed, e.nStartGreen, e.nStartBlue);
}
