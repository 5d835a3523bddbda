// _formulae_batch: many points at once. The formulas with lanes (deep_formulas.h: formula
// 1 in the convergence loop, 10..13 in the bailout loop) without a filter or colour method
// run on SIMD lanes (lane_loop.h), the widest the processor has, each lane doing exactly
// the scalar operations in the same order, so every result is the one _formulae gives; an
// orbit that has closed a cycle skips the steps that could no longer change its result.
// Everything else, and every processor without AVX2, goes through _formulae point by
// point.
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

LanesEntry BestLanes() {
  static const LanesEntry entry = []() -> LanesEntry {
    if (__builtin_cpu_supports("avx512f")) return RunLanesAvx512;
    if (__builtin_cpu_supports("avx2")) return RunLanesAvx2;
    return nullptr;
  }();
  return entry;
}

DeepLanesEntry BestDeepLanes() {
  static const DeepLanesEntry entry = []() -> DeepLanesEntry {
    if (__builtin_cpu_supports("avx512f")) return RunLanesDeepAvx512;
    if (__builtin_cpu_supports("avx2")) return RunLanesDeepAvx2;
    return nullptr;
  }();
  return entry;
}

static_assert(sizeof(DeepLane) <= FRM_DEEP_SCRATCH_BYTES, "the caller's scratch holds a lane");

namespace {

bool LanesCover(int nFormula, int nFilter, int nColorMethod, int nMaxIter) {
  const DeepFormula* const f = FindDeepFormula(nFormula);
  const bool bFormula = f && f->bLanes;
  // A limit of INT_MAX makes the scalar counter wrap around; that stays with the scalar.
  return bFormula && nFilter == 0 && nColorMethod == 0 && nMaxIter < INT_MAX;
}

}  // namespace

#endif  // FRM_HAVE_LANES

}  // namespace frm

extern "C" void _formulae_batch(EngineResult* pResults, int nCount, int nFormula, int nFilter,
                                int nColorMethod, int nBailout, int nMaxIter, const double* pCx,
                                const double* pCy, const double* pZ0x, const double* pZ0y) {
#ifdef FRM_HAVE_LANES
  if (frm::LanesCover(nFormula, nFilter, nColorMethod, nMaxIter)) {
    if (const frm::LanesEntry lanes = frm::BestLanes()) {
      lanes(pResults, nCount, nFormula, nBailout, nMaxIter, pCx, pCy, pZ0x, pZ0y);
      return;
    }
  }
#endif
  // The batch writes no continuous value: one target could hold only the last.
  frm::EngineState& s = frm::ThreadState();
  EngineContinuous* const pTarget = s.pContinuousTarget;
  s.pContinuousTarget = nullptr;
  for (int i = 0; i < nCount; ++i) {
    _formulae(pResults + i, nFormula, nFilter, nColorMethod, nBailout, nMaxIter, pCx[i], pCy[i],
              pZ0x[i], pZ0y[i]);
  }
  s.pContinuousTarget = pTarget;
}
