// _formulae_batch_continuous: many points at once with their continuous values. The
// formulas with lanes (deep_formulas.h) without a filter or colour method run on the noted
// SIMD lanes (lane_loop.h), which note each orbit as the single call does; everything else
// goes through _formulae point by point, with the thread's target moved along the values.
#include <climits>

#include "engine/deep_formulas.h"
#include "engine/engine_state.h"
#include "engine/frm_core.h"
#include "engine/pixel_frame.h"

#if defined(__x86_64__)
#include "engine/lanes.h"
#define FRM_HAVE_LANES 1
#endif

namespace frm {

#ifdef FRM_HAVE_LANES

NotedLanesEntry BestNotedLanes() {
  static const NotedLanesEntry entry = []() -> NotedLanesEntry {
    if (__builtin_cpu_supports("avx512f")) return RunLanesNotedAvx512;
    if (__builtin_cpu_supports("avx2")) return RunLanesNotedAvx2;
    return nullptr;
  }();
  return entry;
}

namespace {

// As the plain lanes; the limit also leaves room for the 64 steps an escaped orbit is
// followed beyond the bailout, whose step numbers must stay ints as the scalar's do.
bool NotedLanesCover(int nFormula, int nFilter, int nColorMethod, int nMaxIter) {
  const DeepFormula* const f = FindDeepFormula(nFormula);
  return f && f->bLanes && nFilter == 0 && nColorMethod == 0 && nMaxIter < INT_MAX - 64;
}

}  // namespace

#endif  // FRM_HAVE_LANES

}  // namespace frm

extern "C" void _formulae_batch_continuous(EngineResult* pResults, EngineContinuous* pContinuous,
                                           int nFlags, int nCount, int nFormula, int nFilter,
                                           int nColorMethod, int nBailout, int nMaxIter,
                                           const double* pCx, const double* pCy,
                                           const double* pZ0x, const double* pZ0y) {
  frm::EngineState& s = frm::ThreadState();
#ifdef FRM_HAVE_LANES
  if (frm::NotedLanesCover(nFormula, nFilter, nColorMethod, nMaxIter)) {
    if (const frm::NotedLanesEntry lanes = frm::BestNotedLanes()) {
      lanes(pResults, nCount, nFormula, nBailout, nMaxIter, pCx, pCy, pZ0x, pZ0y,
            frm::LaneNoting{pContinuous, nFlags, nFormula, s.bJulia});
      return;
    }
  }
#endif
  EngineContinuous* const pTarget = s.pContinuousTarget;
  for (int i = 0; i < nCount; ++i) {
    pContinuous[i].nFlags = nFlags;
    s.pContinuousTarget = pContinuous + i;
    _formulae(pResults + i, nFormula, nFilter, nColorMethod, nBailout, nMaxIter, pCx[i], pCy[i],
              pZ0x[i], pZ0y[i]);
  }
  s.pContinuousTarget = pTarget;
}
