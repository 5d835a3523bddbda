// The lane loop on AVX-512: eight doubles per instruction, masks in mask registers. This
// file alone is compiled for AVX-512.
#include <immintrin.h>

#include "engine/lane_loop.h"
#include "engine/lanes.h"

namespace frm {
namespace {

struct Avx512Ops {
  using V = __m512d;
  using M = __mmask8;
  static constexpr int kWidth = 8;
  static constexpr int kGroups = 4;  // 32 lanes in flight hide the latency of a step

  static V Load(const double* p) { return _mm512_load_pd(p); }
  static void Store(double* p, V v) { _mm512_store_pd(p, v); }
  static V Set1(double v) { return _mm512_set1_pd(v); }
  static V Add(V a, V b) { return _mm512_add_pd(a, b); }
  static V Sub(V a, V b) { return _mm512_sub_pd(a, b); }
  static V Mul(V a, V b) { return _mm512_mul_pd(a, b); }
  static M Lt(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
  static M Gt(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_GT_OQ); }
  static M Ge(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_GE_OQ); }
  static M SameBits(V a, V b) {
    return _mm512_cmpeq_epi64_mask(_mm512_castpd_si512(a), _mm512_castpd_si512(b));
  }
  static M And(M a, M b) { return static_cast<M>(a & b); }
  static V Blend(V keep, V take, M mask) { return _mm512_mask_blend_pd(mask, keep, take); }
  static int Bits(M mask) { return mask; }
};

}  // namespace

void RunLanesAvx512(EngineResult* pResults, int nCount, int nFormula, int nBailout, int nMaxIter,
                    const double* pCx, const double* pCy, const double* pZ0x, const double* pZ0y) {
  RunFormulaLanes<Avx512Ops>(pResults, nCount, nFormula, nBailout, nMaxIter, pCx, pCy, pZ0x, pZ0y);
}

}  // namespace frm
