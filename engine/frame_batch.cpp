// _formulae_batch: many points at once. Formula 1 (convergence loop) and formulas 10..13
// (bailout loop) without a filter or colour method run four points per AVX2 instruction,
// each lane doing exactly the scalar operations in the same order (no fused multiply-add,
// nothing reassociated), so every result is the one _formulae gives. Everything else,
// and every processor without AVX2, goes through _formulae point by point.
#include <climits>

#include "engine/engine_state.h"
#include "engine/frm_core.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define FRM_HAVE_LANES 1
#endif

namespace frm {
namespace {

#ifdef FRM_HAVE_LANES

#define FRM_AVX2 __attribute__((target("avx2")))

struct Lanes {  // four complex numbers
  __m256d x, y;
};

FRM_AVX2 inline Lanes LMul(Lanes a, Lanes b) {
  return {_mm256_sub_pd(_mm256_mul_pd(a.x, b.x), _mm256_mul_pd(a.y, b.y)),
          _mm256_add_pd(_mm256_mul_pd(a.x, b.y), _mm256_mul_pd(a.y, b.x))};
}
FRM_AVX2 inline Lanes LAdd(Lanes a, Lanes b) {
  return {_mm256_add_pd(a.x, b.x), _mm256_add_pd(a.y, b.y)};
}
FRM_AVX2 inline Lanes LBlend(Lanes keep, Lanes take, __m256d mask) {
  return {_mm256_blendv_pd(keep.x, take.x, mask), _mm256_blendv_pd(keep.y, take.y, mask)};
}

// The steps, as the scalar formulas write them.
struct StepFormula01 {
  FRM_AVX2 Lanes operator()(Lanes z, Lanes c) const { return LAdd(LMul(z, z), c); }
};
struct StepFormula10 {  // Cube(z) + c, Cube(z) = Sq(z)·z
  FRM_AVX2 Lanes operator()(Lanes z, Lanes c) const { return LAdd(LMul(LMul(z, z), z), c); }
};
struct StepFormula11 {
  FRM_AVX2 Lanes operator()(Lanes z, Lanes c) const {
    return LAdd(LMul(LMul(LMul(z, z), z), z), c);
  }
};
struct StepFormula12 {
  FRM_AVX2 Lanes operator()(Lanes z, Lanes c) const {
    return LAdd(LMul(LMul(LMul(LMul(z, z), z), z), z), c);
  }
};
struct StepFormula13 {
  FRM_AVX2 Lanes operator()(Lanes z, Lanes c) const {
    return LAdd(LMul(LMul(LMul(LMul(LMul(z, z), z), z), z), z), c);
  }
};

// The counter is held as a double (exact far beyond any limit below INT_MAX). A lane
// stops as its scalar loop does: nIter is advanced first, then the limit and the loop's
// own test end it; a stopped lane keeps its values.
template <bool bConvergence, class Step>
FRM_AVX2 void RunLanes(Step step, int nBailout, int nMaxIter, const double* cx, const double* cy,
                       const double* z0x, const double* z0y, double nIterOut[4]) {
  const Lanes c{_mm256_loadu_pd(cx), _mm256_loadu_pd(cy)};
  Lanes z{_mm256_loadu_pd(z0x), _mm256_loadu_pd(z0y)};
  __m256d nIter = _mm256_setzero_pd();
  __m256d dConvergence = _mm256_set1_pd(1.0);
  const __m256d one = _mm256_set1_pd(1.0);
  const __m256d limit = _mm256_set1_pd(static_cast<double>(nMaxIter));
  const __m256d tiny = _mm256_set1_pd(kTiny);
  const __m256d bailout = _mm256_set1_pd(static_cast<double>(nBailout));
  __m256d active = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
  for (;;) {
    const __m256d k = nIter;
    nIter = _mm256_blendv_pd(nIter, _mm256_add_pd(k, one), active);
    // Goes on: k < nMaxIter and the loop's test holds (false for NaN, as in the scalar).
    __m256d go = _mm256_cmp_pd(k, limit, _CMP_LT_OQ);
    if (bConvergence) {
      go = _mm256_and_pd(go, _mm256_cmp_pd(dConvergence, tiny, _CMP_GT_OQ));
    } else {
      const __m256d m = _mm256_add_pd(_mm256_mul_pd(z.x, z.x), _mm256_mul_pd(z.y, z.y));
      go = _mm256_and_pd(go, _mm256_cmp_pd(bailout, m, _CMP_GT_OQ));
    }
    active = _mm256_and_pd(active, go);
    if (_mm256_movemask_pd(active) == 0) break;
    const Lanes next = step(z, c);
    if (bConvergence) {
      const __m256d dx = _mm256_sub_pd(next.x, z.x);
      const __m256d dy = _mm256_sub_pd(next.y, z.y);
      const __m256d d = _mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy));
      dConvergence = _mm256_blendv_pd(dConvergence, d, active);
    }
    z = LBlend(z, next, active);
  }
  _mm256_storeu_pd(nIterOut, nIter);
}

bool HasAvx2() {
  static const bool bAvx2 = __builtin_cpu_supports("avx2");
  return bAvx2;
}

// Four points of a formula the lanes cover; false when the batch must go point by point.
bool FourAtOnce(EngineResult* out, int nFormula, int nBailout, int nMaxIter, const double* cx,
                const double* cy, const double* z0x, const double* z0y) {
  double n[4];
  switch (nFormula) {
    case 1: RunLanes<true>(StepFormula01{}, nBailout, nMaxIter, cx, cy, z0x, z0y, n); break;
    case 10: RunLanes<false>(StepFormula10{}, nBailout, nMaxIter, cx, cy, z0x, z0y, n); break;
    case 11: RunLanes<false>(StepFormula11{}, nBailout, nMaxIter, cx, cy, z0x, z0y, n); break;
    case 12: RunLanes<false>(StepFormula12{}, nBailout, nMaxIter, cx, cy, z0x, z0y, n); break;
    case 13: RunLanes<false>(StepFormula13{}, nBailout, nMaxIter, cx, cy, z0x, z0y, n); break;
    default: return false;
  }
  // Without a filter every channel is the count; without a colour method nothing more.
  for (int i = 0; i < 4; ++i) {
    const double v = static_cast<double>(static_cast<int>(n[i]));
    out[i] = EngineResult{v, v, v, v};
  }
  return true;
}

bool LanesCover(int nFormula, int nFilter, int nColorMethod, int nMaxIter) {
  const bool bFormula = nFormula == 1 || (nFormula >= 10 && nFormula <= 13);
  // A limit of INT_MAX makes the scalar counter wrap around; that stays with the scalar.
  return bFormula && nFilter == 0 && nColorMethod == 0 && nMaxIter < INT_MAX && HasAvx2();
}

#endif  // FRM_HAVE_LANES

}  // namespace
}  // namespace frm

extern "C" void _formulae_batch(EngineResult* pResults, int nCount, int nFormula, int nFilter,
                                int nColorMethod, int nBailout, int nMaxIter, const double* pCx,
                                const double* pCy, const double* pZ0x, const double* pZ0y) {
  int i = 0;
#ifdef FRM_HAVE_LANES
  if (frm::LanesCover(nFormula, nFilter, nColorMethod, nMaxIter)) {
    for (; i + 4 <= nCount; i += 4) {
      frm::FourAtOnce(pResults + i, nFormula, nBailout, nMaxIter, pCx + i, pCy + i, pZ0x + i,
                      pZ0y + i);
    }
  }
#endif
  for (; i < nCount; ++i) {
    _formulae(pResults + i, nFormula, nFilter, nColorMethod, nBailout, nMaxIter, pCx[i], pCy[i],
              pZ0x[i], pZ0y[i]);
  }
}
