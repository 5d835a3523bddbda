// The lane loop on AVX2: four doubles per instruction. This file alone is compiled for AVX2.
#include <immintrin.h>

#include "engine/lane_loop.h"
#include "engine/lanes.h"

namespace frm {
namespace {

struct Avx2Ops {
  using V = __m256d;
  using M = __m256d;
  static constexpr int kWidth = 4;
  static constexpr int kGroups = 4;  // sixteen registers: a fifth group would spill

  static V Load(const double* p) { return _mm256_load_pd(p); }
  static void Store(double* p, V v) { _mm256_store_pd(p, v); }
  static V Set1(double v) { return _mm256_set1_pd(v); }
  static V Add(V a, V b) { return _mm256_add_pd(a, b); }
  static V Sub(V a, V b) { return _mm256_sub_pd(a, b); }
  static V Mul(V a, V b) { return _mm256_mul_pd(a, b); }
  static M Lt(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
  static M Gt(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
  static M Ge(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
  static M SameBits(V a, V b) {
    return _mm256_castsi256_pd(_mm256_cmpeq_epi64(_mm256_castpd_si256(a), _mm256_castpd_si256(b)));
  }
  static M And(M a, M b) { return _mm256_and_pd(a, b); }
  static V Blend(V keep, V take, M mask) { return _mm256_blendv_pd(keep, take, mask); }
  static int Bits(M mask) { return _mm256_movemask_pd(mask); }
};

}  // namespace

void RunLanesAvx2(EngineResult* pResults, int nCount, int nFormula, int nBailout, int nMaxIter,
                  const double* pCx, const double* pCy, const double* pZ0x, const double* pZ0y) {
  RunFormulaLanes<Avx2Ops>(pResults, nCount, nFormula, nBailout, nMaxIter, pCx, pCy, pZ0x, pZ0y);
}

}  // namespace frm
