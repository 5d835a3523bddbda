// The exports (_initialize, _formulae and its batch form, the traced orbit) and the
// per-pixel frame around every formula.
#include <cmath>

#include "engine/color_methods.h"
#include "engine/continuous.h"
#include "engine/engine_state.h"
#include "engine/filters.h"
#include "engine/formulas.h"
#include "engine/frm_core.h"
#include "engine/pixel_frame.h"

namespace frm {

namespace {

// One record per thread: a render on one thread never sees another's settings.
// Zero-initialised, so the configuration is all zero before the first _initialize.
thread_local EngineState g_state;
static_assert(sizeof(EngineState) <= 472, "the thread-local record stays within its reserve");

// What a colour method sees of the orbit: never exactly 0 and never above dHuge; negative
// values and NaN pass unchanged.
double Condition(double v) {
  // Negative zero compares equal to 0.0, so it becomes kTiny too.
  if (v == 0.0) return kTiny;
  // Positive infinity is cut to kHuge here. A NaN fails both comparisons and falls through.
  if (v > kHuge) return kHuge;
  return v;
}

}  // namespace

// The reference is to the calling thread's own record. _formulae_batch uses it to set
// pContinuousTarget aside while it runs its points.
EngineState& ThreadState() { return g_state; }

// Resets the per-pixel fields but reads dStrands, so _initialize must have run on this thread
// first.
void StartPixel(EngineState& s, int nFormula, int nFilter, int nColorMethod, int nBailout,
                int nMaxIter, Complex c, Complex z0) {
  s.nFormula = nFormula;
  s.nFilter = nFilter;
  s.nBailout = nBailout;
  s.nMaxIter = nMaxIter;
  s.nColorMethod = nColorMethod;
  s.c = c;
  s.z = z0;
  s.z0 = z0;
  s.dTiny = kTiny;
  s.dHuge = kHuge;

  // Taken from the c passed in. Formula50 later replaces s.c without recomputing this or the
  // bounds below.
  s.dAbsC = std::sqrt(c.x * c.x + c.y * c.y);

  s.nIter = 0;
  // TrackStart comes after this reset. Without it, a pointer to an earlier call's notes, which
  // lived on that call's stack, could still be set when _formulae tests it.
  s.pNotes = nullptr;
  s.nHitX = s.nHitY = s.nHitZ = s.nHitZ2 = 0;
  s.dRed = s.dGreen = s.dBlue = 0.0;
  s.dzx = s.dzy = 0.0;
  s.dTrapZ = s.dTrapZ2 = 0.0;
  s.dAccX = s.dAccY = s.dAccZ = 0.0;
  s.dAvgX = s.dAvgY = s.dAvgZ = 0.0;
  s.dSmallDeltaX = s.dSmallDeltaY = s.dSmallDeltaZ = 0.0;
  s.dProdXY = 0.0;
  s.dWeight = 0.0;

  // With c = (3, -4) and dStrands = 0.5, dAbsC is 5, the ring runs from 4.5 to 5.5, the x band
  // from 2.5 to 3.5 and the y band from 3.5 to 4.5. A low bound turns negative once dStrands
  // exceeds the magnitude it is taken from.
  s.dRingHi = s.dAbsC + s.dStrands;
  s.dRingLo = s.dAbsC - s.dStrands;
  s.dBandHiX = std::fabs(c.x) + s.dStrands;
  s.dBandLoX = std::fabs(c.x) - s.dStrands;
  s.dBandHiY = std::fabs(c.y) + s.dStrands;
  s.dBandLoY = std::fabs(c.y) - s.dStrands;
  s.dBandWidthX = s.dBandHiX - s.dBandLoX;
  s.dBandWidthY = s.dBandHiY - s.dBandLoY;
}

void SettleChannels(EngineState& s) {
  if (s.nFilter != 0) {
    // The filter's point replaces the orbit's last z before the filter is evaluated.
    s.z = Complex{s.dzx, s.dzy};
    FilterEvaluate(s);
  } else {
    // An orbit that stops with nIter = 37 gives 37 in all three channels and in the index, and its
    // last z goes to dzx and dzy for the colour method.
    s.dRed = s.dGreen = s.dBlue = s.nIter;
    s.nIndex = s.nIter;
    s.dzx = s.z.x;
    s.dzy = s.z.y;
  }
}

void ApplyColorMethod(EngineState& s) {
  if (s.nColorMethod == 0) return;
  s.dzx = Condition(s.dzx);
  s.dzy = Condition(s.dzy);
  RunColorMethod(s);
}

}  // namespace frm

extern "C" void _continuous(EngineContinuous* pTarget) {
  frm::g_state.pContinuousTarget = pTarget;
}

extern "C" void _initialize(int bJulia, int bJuliaFixed, double dStrands, double dBayFactor1,
                            double dBayFactor2, double dLowerWatermark,
                            double dUpperWatermark, double* pOrbitX, double* pOrbitY,
                            int nStepRed, int nStepGreen, int nStepBlue, int nStartRed,
                            int nStartGreen, int nStartBlue) {
  frm::EngineState& s = frm::g_state;
  s.bJulia = bJulia;
  (void)bJuliaFixed;  // no result depends on it
  s.dStrands = dStrands;
  s.dBayFactor1 = dBayFactor1;
  s.dBayFactor2 = dBayFactor2;
  s.dLowerWatermark = dLowerWatermark;
  s.dUpperWatermark = dUpperWatermark;
  // Only the pointers are kept, so the caller's arrays must outlive the calls that use them.
  s.pOrbitX = pOrbitX;
  s.pOrbitY = pOrbitY;
  s.nStepRed = nStepRed;
  s.nStepGreen = nStepGreen;
  s.nStepBlue = nStepBlue;
  s.nStartRed = nStartRed;
  s.nStartGreen = nStartGreen;
  s.nStartBlue = nStartBlue;
}

extern "C" EngineResult* _formulae(EngineResult* pResult, int nFormula, int nFilter,
                                   int nColorMethod, int nBailout, int nMaxIter, double cx,
                                   double cy, double z0x, double z0y) {
  frm::EngineState& s = frm::g_state;
  frm::StartPixel(s, nFormula, nFilter, nColorMethod, nBailout, nMaxIter, {cx, cy},
                  {z0x, z0y});
  frm::ContinuousNotes notes;
  if (s.pContinuousTarget) frm::TrackStart(s, notes, nFormula);
  frm::RunFormula(s);
  // Comes before SettleChannels, which overwrites s.z when a filter is set.
  if (s.pNotes) frm::SettleContinuous(s);
  frm::SettleChannels(s);
  frm::ApplyColorMethod(s);
  pResult->dIndex = s.nIndex;
  pResult->dRed = s.dRed;
  pResult->dGreen = s.dGreen;
  pResult->dBlue = s.dBlue;
  return pResult;
}

extern "C" int _formulae_orbit(EngineResult* pResult, int nFormula, int nBailout, int nMaxIter,
                               double cx, double cy, double z0x, double z0y, double* pX,
                               double* pY, int nCapacity) {
  frm::EngineState& s = frm::g_state;
  frm::StartPixel(s, nFormula, 0, 0, nBailout, nMaxIter, {cx, cy}, {z0x, z0y});
  s.pTraceX = nCapacity > 0 ? pX : nullptr;
  s.pTraceY = pY;
  s.nTraceCapacity = nCapacity;
  s.nTraceCount = 0;
  frm::RunFormula(s);
  // Cleared so that a later _formulae call on this thread cannot write into this caller's arrays.
  s.pTraceX = s.pTraceY = nullptr;
  frm::SettleChannels(s);
  pResult->dIndex = s.nIndex;
  pResult->dRed = s.dRed;
  pResult->dGreen = s.dGreen;
  pResult->dBlue = s.dBlue;
  return s.nTraceCount;
}
