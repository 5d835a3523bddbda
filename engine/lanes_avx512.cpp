// The lane loop on AVX-512: eight doubles per instruction, masks in mask registers. This
// file alone is compiled for AVX-512.
#include <immintrin.h>

#include <cstdint>

#include "engine/deep_lane_loop.h"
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
  static M Le(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_LE_OQ); }
  static M SameBits(V a, V b) {
    return _mm512_cmpeq_epi64_mask(_mm512_castpd_si512(a), _mm512_castpd_si512(b));
  }
  static M And(M a, M b) { return static_cast<M>(a & b); }
  static V Blend(V keep, V take, M mask) { return _mm512_mask_blend_pd(mask, keep, take); }
  static int Bits(M mask) { return mask; }
  // (masked: the plain form trips a false "uninitialized" warning in GCC 12)
  static V Max(V a, V b) { return _mm512_mask_max_pd(a, 0xFF, a, b); }
  static V Abs(V a) { return _mm512_abs_pd(a); }
  static M Eq(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_EQ_OQ); }
  static M Or(M a, M b) { return static_cast<M>(a | b); }
  static V Div(V a, V b) { return _mm512_div_pd(a, b); }
  static V Sqrt(V a) { return _mm512_mask_sqrt_pd(a, 0xFF, a); }  // (masked: as Max)
  static M Neq(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_NEQ_UQ); }
  // For PlainLog (plain_log.h): the significand in [1, 2) and the exponent, by bits.
  static void SplitExponent(V x, V& m, V& k) {
    const __m512i b = _mm512_castpd_si512(x);
    m = _mm512_castsi512_pd(_mm512_or_si512(
        _mm512_and_si512(b, _mm512_set1_epi64(0x000FFFFFFFFFFFFF)),
        _mm512_set1_epi64(0x3FF0000000000000)));
    // 2^52 + e exactly, less 2^52 + 1023
    const __m512d e = _mm512_castsi512_pd(
        _mm512_or_si512(_mm512_mask_srli_epi64(b, 0xFF, b, 52), _mm512_set1_epi64(0x4330000000000000)));
    k = _mm512_sub_pd(e, _mm512_set1_pd(0x1p52 + 1023.0));
  }
  static M AndNot(M a, M b) { return static_cast<M>(a & ~b); }  // a and not b
  // (a[0], a[1]) of each lane's double* a = at[l] + add, as x and y: a pair a load, four
  // 128-bit quarters of two vectors, then interleaved.
  static void LoadPairs(const std::uintptr_t* at, std::uintptr_t add, V& x, V& y) {
    const auto pair = [&](int l) {
      return _mm_loadu_pd(reinterpret_cast<const double*>(at[l] + add));
    };
    const auto half = [&](int l) {  // pairs l and l + 2
      return _mm256_insertf128_pd(_mm256_castpd128_pd256(pair(l)), pair(l + 2), 1);
    };
    // (masked, for the same false warning)
    const auto whole = [&](int l) {  // pairs l, l + 2, l + 4 and l + 6
      const __m512d low = _mm512_castpd256_pd512(half(l));
      return _mm512_mask_insertf64x4(low, 0xFF, low, half(l + 4), 1);
    };
    const __m512d a = whole(0), b = whole(1);
    x = _mm512_mask_unpacklo_pd(a, 0xFF, a, b);
    y = _mm512_mask_unpackhi_pd(a, 0xFF, a, b);
  }
};

}  // namespace

void RunLanesAvx512(EngineResult* pResults, int nCount, int nFormula, int nBailout, int nMaxIter,
                    const double* pCx, const double* pCy, const double* pZ0x, const double* pZ0y) {
  RunFormulaLanes<Avx512Ops>(pResults, nCount, nFormula, nBailout, nMaxIter, pCx, pCy, pZ0x, pZ0y);
}

void RunLanesDeepAvx512(DeepLane* pPixels, int nCount, const DeepLaneOrbits& orbits, int nMaxIter,
                        bool bCanRestart, int nPeriod, int nFormula, int nBailout,
                      const DeepLaneNoting* pNoting) {
  RunDeepFormulaLanes<Avx512Ops>(pPixels, nCount, orbits, nMaxIter, bCanRestart, nPeriod, nFormula,
                             nBailout, pNoting);
}

void RunLanesNotedAvx512(EngineResult* pResults, int nCount, int nFormula, int nBailout,
                       int nMaxIter, const double* pCx, const double* pCy, const double* pZ0x,
                       const double* pZ0y, const LaneNoting& noting) {
  RunNotedFormulaLanes<Avx512Ops>(pResults, nCount, nFormula, nBailout, nMaxIter, pCx, pCy, pZ0x,
                             pZ0y, noting);
}

}  // namespace frm
