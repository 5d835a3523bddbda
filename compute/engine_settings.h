// CEngineSettings: what _initialize receives for one render. The engine keeps one settings
// record per thread, and any thread may compute any job: every chunk of work hands its
// job's settings to the engine before its first pixel, so whatever ran on that thread
// before (another job's chunk) cannot leak into its pixels.
#pragma once

#include "engine/frm_core.h"
#include "persist/parameter_set.h"

struct CEngineSettings {
  bool bJulia = false;
  bool bJuliaFixed = true;
  double dStrands = 0.02;
  double dBayFactor1 = 1.0;
  double dBayFactor2 = 1.0;
  double dLowerWatermark = 20.0;
  double dUpperWatermark = 150.0;
  double* pOrbitX = nullptr;  // this thread's orbit arrays, for the statistics filters
  double* pOrbitY = nullptr;
  int nStepRed = 2, nStepGreen = 2, nStepBlue = 2;
  int nStartRed = 143, nStartGreen = 58, nStartBlue = 27;

  bool operator==(const CEngineSettings&) const = default;
};

// The settings of a parameter set, without orbit arrays.
inline CEngineSettings EngineSettingsOf(const CParameterSet& p) {
  return {p.m_bJulia,          p.m_bJuliaFixed,     p.m_dStrands,         p.m_dBayFactor1,
          p.m_dBayFactor2,     p.m_dLowerWatermark, p.m_dUpperWatermark, nullptr,
          nullptr,             p.m_nStepRed,        p.m_nStepGreen,      p.m_nStepBlue,
          p.m_nStartRed,       p.m_nStartGreen,     p.m_nStartBlue};
}

inline void HandToEngine(PFN_INITIALIZE initialize, const CEngineSettings& e) {
  initialize(e.bJulia ? 1 : 0, e.bJuliaFixed ? 1 : 0, e.dStrands, e.dBayFactor1, e.dBayFactor2,
             e.dLowerWatermark, e.dUpperWatermark, e.pOrbitX, e.pOrbitY, e.nStepRed,
             e.nStepGreen, e.nStepBlue, e.nStartRed, e.nStartGreen, e.nStartBlue);
}
