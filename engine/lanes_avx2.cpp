// The lane loop on AVX2: four doubles per instruction. This file alone is compiled for AVX2.
#include <immintrin.h>

#include <cstdint>

#include "engine/deep_lane_loop.h"
#include "engine/lane_loop.h"
#include "engine/lanes.h"

namespace frm {
namespace {

// Gives the shared loop templates their arithmetic, comparisons and selection on four doubles held
// in one register. The three entry functions below hand this type to the plain, deep and noted
// loops, which do the iterating. Masks are vectors too, all ones or all zeros in each lane, so
// comparisons feed And, Or and AndNot, whose results steer Blend or reach plain integer code
// through Bits. It holds no state.
struct Avx2Ops {
  using V = __m256d;
  using M = __m256d;
  static constexpr int kWidth = 4;
  static constexpr int kGroups = 4;  // sixteen registers: a fifth group would spill

  // The address must be a multiple of 32, here and in Store, or the instruction faults.
  static V Load(const double* p) { return _mm256_load_pd(p); }
  static void Store(double* p, V v) { _mm256_store_pd(p, v); }
  static V Set1(double v) { return _mm256_set1_pd(v); }
  static V Add(V a, V b) { return _mm256_add_pd(a, b); }
  static V Sub(V a, V b) { return _mm256_sub_pd(a, b); }
  static V Mul(V a, V b) { return _mm256_mul_pd(a, b); }
  // Ordered comparison: a lane holding a NaN gives false, as the scalar operator does; only Neq
  // below gives true for it.
  static M Lt(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
  static M Gt(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
  static M Ge(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
  static M Le(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_LE_OQ); }
  // Compared as integers, so a NaN matches its own bit pattern while 0.0 and -0.0 differ, unlike
  // Eq.
  static M SameBits(V a, V b) {
    return _mm256_castsi256_pd(_mm256_cmpeq_epi64(_mm256_castpd_si256(a), _mm256_castpd_si256(b)));
  }
  static M And(M a, M b) { return _mm256_and_pd(a, b); }
  static V Blend(V keep, V take, M mask) { return _mm256_blendv_pd(keep, take, mask); }
  static int Bits(M mask) { return _mm256_movemask_pd(mask); }
  // Where either operand is a NaN the result is b, so the order of the arguments matters.
  static V Max(V a, V b) { return _mm256_max_pd(a, b); }
  static V Abs(V a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
  static M Eq(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_EQ_OQ); }
  static M Or(M a, M b) { return _mm256_or_pd(a, b); }
  static V Div(V a, V b) { return _mm256_div_pd(a, b); }
  static V Sqrt(V a) { return _mm256_sqrt_pd(a); }
  static M Neq(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_NEQ_UQ); }
  // For PlainLog (plain_log.h): the significand in [1, 2) and the exponent, by bits.
  static void SplitExponent(V x, V& m, V& k) {
    const __m256i b = _mm256_castpd_si256(x);
    m = _mm256_castsi256_pd(_mm256_or_si256(
        _mm256_and_si256(b, _mm256_set1_epi64x(0x000FFFFFFFFFFFFF)),
        _mm256_set1_epi64x(0x3FF0000000000000)));
    // 2^52 + e exactly, less 2^52 + 1023
    const __m256d e = _mm256_castsi256_pd(
        _mm256_or_si256(_mm256_srli_epi64(b, 52), _mm256_set1_epi64x(0x4330000000000000)));
    // For x = 12 = 1.5 · 2^3 the shifted field is 1026, so k = 3 and m = 1.5. This holds for
    // positive normal x: a sign bit would land in the field as 2048 more.
    k = _mm256_sub_pd(e, _mm256_set1_pd(0x1p52 + 1023.0));
  }
  static M AndNot(M a, M b) { return _mm256_andnot_pd(b, a); }  // a and not b
  // (a[0], a[1]) of each lane's double* a = at[l] + add, as x and y: a pair a load.
  static void LoadPairs(const std::uintptr_t* at, std::uintptr_t add, V& x, V& y) {
    const auto pair = [&](int l) {
      return _mm_loadu_pd(reinterpret_cast<const double*>(at[l] + add));
    };
    // Unpacking works within 128-bit halves, so a takes pairs 0 and 2 and b pairs 1 and 3; x then
    // comes out in lane order 0, 1, 2, 3.
    const __m256d a = _mm256_insertf128_pd(_mm256_castpd128_pd256(pair(0)), pair(2), 1);
    const __m256d b = _mm256_insertf128_pd(_mm256_castpd128_pd256(pair(1)), pair(3), 1);
    x = _mm256_unpacklo_pd(a, b);
    y = _mm256_unpackhi_pd(a, b);
  }
};

}  // namespace

// The signature must stay that of LanesEntry, through which callers hold it.
void RunLanesAvx2(EngineResult* pResults, int nCount, int nFormula, int nBailout, int nMaxIter,
                  const double* pCx, const double* pCy, const double* pZ0x, const double* pZ0y) {
  RunFormulaLanes<Avx2Ops>(pResults, nCount, nFormula, nBailout, nMaxIter, pCx, pCy, pZ0x, pZ0y);
}

void RunLanesDeepAvx2(DeepLane* pPixels, int nCount, const DeepLaneOrbits& orbits, int nMaxIter,
                      bool bCanRestart, int nPeriod, int nFormula, int nBailout,
                      const DeepLaneNoting* pNoting) {
  // Results return in pPixels itself, whose state, k and steps RunDeepBatch reads afterwards.
  RunDeepFormulaLanes<Avx2Ops>(pPixels, nCount, orbits, nMaxIter, bCanRestart, nPeriod, nFormula,
                             nBailout, pNoting);
}

void RunLanesNotedAvx2(EngineResult* pResults, int nCount, int nFormula, int nBailout,
                       int nMaxIter, const double* pCx, const double* pCy, const double* pZ0x,
                       const double* pZ0y, const LaneNoting& noting) {
  RunNotedFormulaLanes<Avx2Ops>(pResults, nCount, nFormula, nBailout, nMaxIter, pCx, pCy, pZ0x,
                             pZ0y, noting);
}

}  // namespace frm
