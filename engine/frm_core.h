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

// The orbit of one point as _formulae runs it (no filter, no colour method): its start value
// (after the formula's own start-up: Nova formulas start from 1, some rotate z) and the
// value after every step, into pX and pY (at most nCapacity values, the caller's memory);
// returns how many were written, and the result as _formulae gives it into pResult.
typedef int (*PFN_FORMULAE_ORBIT)(EngineResult* pResult, int nFormula, int nBailout,
                                  int nMaxIter, double cx, double cy, double z0x, double z0y,
                                  double* pX, double* pY, int nCapacity);

// Deep pictures: every pixel iterates its difference from a reference orbit that the
// program computed in arbitrary precision (see _formulae_perturbed).

// (re + i·im) · 2^nExp: a difference far below what a double holds.
typedef struct DeepValue {
  double re;
  double im;
  long long nExp;
} DeepValue;

// A reference orbit rounded to doubles, Z_0 .. Z_(nLength−1), real and imaginary parts
// interleaved; when it escaped, its last value lies beyond the radius max(2, |c|).
// nStillFrom: from this step on the orbit stands exactly still (Z_k = Z_(k+1) in full
// precision, as at c = −2); nLength or more when it never does.
// nNucleusPeriod: the orbit is that of a minibrot's nucleus of this period (0: none),
// whose cycle makes no short step; nucleusScale is 2^(P−1) Z_1 Z_2 … Z_(P−1). A pixel of
// z² + c that comes from the orbit's start to step P without restarting is inside the
// minibrot when z_P · nucleusScale (its c seen in the whole set, of which the minibrot is
// a copy) lies well inside the main cardioid or the period-2 bulb: it never escapes.
typedef struct DeepOrbit {
  const double* pZ;
  int nLength;
  int nStillFrom;
  int nNucleusPeriod;
  DeepValue nucleusScale;
} DeepOrbit;

// One pixel: c and z0 rounded to doubles (what the filters and colour methods see of
// them), the step of the start orbit it begins at, its difference from that step's value
// and its c's difference from the orbits' c (0 in a Julia picture), and the steps it has
// made before (skipped by an approximation: with them, z starts as that step's value plus
// the difference).
// For the distance estimate, dz: the derivative of z at the step it begins at, taken by
// the picture's own coordinate w = c / dUnit (z0 / dUnit in a Julia picture), dz/dw =
// dz/dc · dUnit, with an exponent of its own; dUnit = 2^nUnitExp is the plane's length of
// one unit of w, near the picture's size, the same for every pixel of a batch. Kept so,
// the derivative is a double wherever the difference is, and the distance at any depth.
typedef struct DeepPixel {
  double cx, cy, z0x, z0y;
  int nStart;
  DeepValue d0;
  DeepValue dc;
  int nSteps;
  DeepValue dz;
  long long nUnitExp;
} DeepPixel;

// nFlags: iterate as plain perturbation does, without moving a pixel that comes closer
// to 0 than its difference onto the critical orbit (only to show what that is for).
#define FRM_DEEP_NO_REBASE 1
// nFlags: a short step settles the orbit even where its steps may still grow (beside a
// repelling fixed point): the test as it once was, only to show what the growth test is for.
#define FRM_DEEP_SHORT_STEPS_SETTLE 2
// nFlags: pixels inside a minibrot whose nucleus the orbit is run to the limit step by
// step, as they once did: only to measure what telling them at the period saves.
#define FRM_DEEP_NO_INSIDE 4

// Runs one deep pixel of formula 1 or 10..13 through the same frame, filters and colour
// methods as _formulae, with z = Z_k + δ_k rounded to double. pStart is the orbit it
// begins on, pCritical the orbit from 0 at the same c, on whose beginning a pixel
// restarts when its z comes closer to 0 than its difference. Returns 0 with the result
// written; 1 when the pixel outlived the orbits far from 0 and needs a reference of its
// own (nothing written); −1 for a formula it does not cover.
typedef int (*PFN_FORMULAE_PERTURBED)(EngineResult* pResult, int nFormula, int nFilter,
                                      int nColorMethod, int nBailout, int nMaxIter,
                                      const DeepPixel* pPixel, const DeepOrbit* pStart,
                                      const DeepOrbit* pCritical, int nFlags);

// Bytes of scratch _formulae_perturbed_batch may use per pixel (the caller's memory: the
// engine allocates nothing).
#define FRM_DEEP_SCRATCH_BYTES 128

// nCount deep pixels on the same orbits, as nCount calls of _formulae_perturbed give them
// (status i is what call i returns), several at once where the processor allows. pScratch
// holds nCount × FRM_DEEP_SCRATCH_BYTES bytes, or is null (then one at a time).
typedef void (*PFN_FORMULAE_PERTURBED_BATCH)(EngineResult* pResults, int* pStatus, int nCount,
                                            int nFormula, int nFilter, int nColorMethod,
                                            int nBailout, int nMaxIter,
                                            const DeepPixel* pPixels, const DeepOrbit* pStart,
                                            const DeepOrbit* pCritical, int nFlags,
                                            void* pScratch);

// The continuous value of a pixel, beside its integer count.
// nKind: FRM_CONTINUOUS_NONE for a pixel that never escaped (the limit, or formula 1
// settling on a cycle); FRM_CONTINUOUS_ESCAPE for the smooth escape count: the step at
// which |z| passed the bailout (formula 1: at which |z|² would pass the largest double,
// its run to overflow), found from |z| once it is beyond 10^10 and the formula's power p as
// n + 1 − log_p(ln|z_n|² / ln R²), which lies in (count − 1, count] for the bailout loops;
// FRM_CONTINUOUS_CONVERGE for the convergence formulas: the count less
// log2(ln d / ln 10^-20), d the last squared step, clamped to [count − 1, count] (a
// quadratically converging orbit passes the threshold continuously so); FRM_CONTINUOUS_COUNT
// where neither applies (an orbit of a formula without a power that escaped): the count.
// dDistance: for formulas 1 and 10..13, ½ |z| ln|z| / |dz/dc| (dz/dz0 in Julia mode) where
// the orbit passed 10^10, an estimate of the distance to the set in the plane of c; 0
// where none was asked for or none is known. A deep pixel's is in units of its dUnit
// (½ |z| ln|z| / |dz/dw|): the distance over dUnit.
// nFlags: the caller's, left as they are: FRM_CONTINUOUS_DISTANCE asks for the distance
// (its derivative costs about as much as the orbit's own step).
typedef struct EngineContinuous {
  double dValue;
  double dDistance;
  int nKind;
  int nFlags;
} EngineContinuous;

#define FRM_CONTINUOUS_DISTANCE 1

#define FRM_CONTINUOUS_NONE 0
#define FRM_CONTINUOUS_ESCAPE 1
#define FRM_CONTINUOUS_CONVERGE 2
#define FRM_CONTINUOUS_COUNT 3

// From now on every _formulae and _formulae_perturbed call on this thread also writes its
// pixel's continuous value into *pTarget (the caller's memory); null turns that off. The
// batch forms and the traced orbit never write it. Changes no result of any call.
typedef void (*PFN_CONTINUOUS)(EngineContinuous* pTarget);

// _formulae_batch that also writes point i's continuous value into pContinuous[i], with
// nFlags as its flags: exactly what nCount calls of _formulae give with _continuous on,
// on SIMD lanes where _formulae_batch takes them. Leaves the thread's own target as it was.
typedef void (*PFN_FORMULAE_BATCH_CONTINUOUS)(EngineResult* pResults,
                                              EngineContinuous* pContinuous, int nFlags,
                                              int nCount, int nFormula, int nFilter,
                                              int nColorMethod, int nBailout, int nMaxIter,
                                              const double* pCx, const double* pCy,
                                              const double* pZ0x, const double* pZ0y);

// _formulae_perturbed_batch that also writes pixel i's continuous value into pContinuous[i],
// with nNoteFlags as its flags: exactly what nCount calls of _formulae_perturbed give with
// _continuous on (nothing beyond its flags where status i is not 0), on SIMD lanes where
// the batch takes them and the distance is not asked for. Leaves the thread's own target
// as it was.
typedef void (*PFN_FORMULAE_PERTURBED_BATCH_CONTINUOUS)(
    EngineResult* pResults, EngineContinuous* pContinuous, int nNoteFlags, int* pStatus,
    int nCount, int nFormula, int nFilter, int nColorMethod, int nBailout, int nMaxIter,
    const DeepPixel* pPixels, const DeepOrbit* pStart, const DeepOrbit* pCritical, int nFlags,
    void* pScratch);

#ifdef FRM_CORE_BUILDING
#define FRM_CORE_EXPORT __attribute__((visibility("default")))
FRM_CORE_EXPORT void _continuous(EngineContinuous* pTarget);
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
FRM_CORE_EXPORT void _formulae_batch_continuous(EngineResult* pResults,
                                                EngineContinuous* pContinuous, int nFlags,
                                                int nCount, int nFormula, int nFilter,
                                                int nColorMethod, int nBailout, int nMaxIter,
                                                const double* pCx, const double* pCy,
                                                const double* pZ0x, const double* pZ0y);
FRM_CORE_EXPORT int _formulae_orbit(EngineResult* pResult, int nFormula, int nBailout,
                                    int nMaxIter, double cx, double cy, double z0x,
                                    double z0y, double* pX, double* pY, int nCapacity);
FRM_CORE_EXPORT int _formulae_perturbed(EngineResult* pResult, int nFormula, int nFilter,
                                        int nColorMethod, int nBailout, int nMaxIter,
                                        const DeepPixel* pPixel, const DeepOrbit* pStart,
                                        const DeepOrbit* pCritical, int nFlags);
FRM_CORE_EXPORT void _formulae_perturbed_batch(EngineResult* pResults, int* pStatus,
                                               int nCount, int nFormula, int nFilter,
                                               int nColorMethod, int nBailout, int nMaxIter,
                                               const DeepPixel* pPixels,
                                               const DeepOrbit* pStart,
                                               const DeepOrbit* pCritical, int nFlags,
                                               void* pScratch);
FRM_CORE_EXPORT void _formulae_perturbed_batch_continuous(
    EngineResult* pResults, EngineContinuous* pContinuous, int nNoteFlags, int* pStatus,
    int nCount, int nFormula, int nFilter, int nColorMethod, int nBailout, int nMaxIter,
    const DeepPixel* pPixels, const DeepOrbit* pStart, const DeepOrbit* pCritical, int nFlags,
    void* pScratch);
#endif

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(EngineResult) == 32, "EngineResult is four doubles");
static_assert(sizeof(EngineContinuous) == 24, "EngineContinuous is two doubles and two ints");
static_assert(sizeof(DeepValue) == 24, "DeepValue is two doubles and an exponent");
#endif
