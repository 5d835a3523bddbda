// The interface of the frm_core library: one pixel per _formulae call.
// The program binds both functions by name at run time; it never links against them.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// What _formulae returns for one pixel. dIndex is an integer colour index held as a
// double (0 = no value: the program paints the pixel black).
typedef struct EngineResult {
  double dIndex;
  double dRed;
  double dGreen;
  double dBlue;
} EngineResult;

// Stores the settings of one render; computes nothing. pOrbitX and pOrbitY must hold
// nMaxIter + 1 doubles whenever a later call uses filter 27, 28 or 33..38.
typedef void (*PFN_INITIALIZE)(int bJulia, int bJuliaFixed, double dStrands,
                               double dBayFactor1, double dBayFactor2,
                               double dLowerWatermark, double dUpperWatermark,
                               double* pOrbitX, double* pOrbitY, int nStepRed,
                               int nStepGreen, int nStepBlue, int nStartRed,
                               int nStartGreen, int nStartBlue);

// Runs one orbit and writes its result into pResult, which it returns.
typedef EngineResult* (*PFN_FORMULAE)(EngineResult* pResult, int nFormula, int nFilter,
                                      int nColorMethod, int nBailout, int nMaxIter,
                                      double cx, double cy, double z0x, double z0y);

// Runs nCount orbits, point i from (pCx[i], pCy[i]) and (pZ0x[i], pZ0y[i]), into
// pResults[i]: exactly what nCount calls of _formulae give, in the same order, with
// several points at once where the processor allows.
typedef void (*PFN_FORMULAE_BATCH)(EngineResult* pResults, int nCount, int nFormula,
                                   int nFilter, int nColorMethod, int nBailout, int nMaxIter,
                                   const double* pCx, const double* pCy, const double* pZ0x,
                                   const double* pZ0y);

#ifdef FRM_CORE_BUILDING
#define FRM_CORE_EXPORT __attribute__((visibility("default")))
FRM_CORE_EXPORT void _initialize(int bJulia, int bJuliaFixed, double dStrands,
                                 double dBayFactor1, double dBayFactor2,
                                 double dLowerWatermark, double dUpperWatermark,
                                 double* pOrbitX, double* pOrbitY, int nStepRed,
                                 int nStepGreen, int nStepBlue, int nStartRed,
                                 int nStartGreen, int nStartBlue);
FRM_CORE_EXPORT EngineResult* _formulae(EngineResult* pResult, int nFormula, int nFilter,
                                        int nColorMethod, int nBailout, int nMaxIter,
                                        double cx, double cy, double z0x, double z0y);
FRM_CORE_EXPORT void _formulae_batch(EngineResult* pResults, int nCount, int nFormula,
                                     int nFilter, int nColorMethod, int nBailout, int nMaxIter,
                                     const double* pCx, const double* pCy, const double* pZ0x,
                                     const double* pZ0y);
#endif

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(EngineResult) == 32, "EngineResult is four doubles");
#endif
