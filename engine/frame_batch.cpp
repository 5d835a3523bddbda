// _formulae_batch: many points at once. Formula 1 (convergence loop) and formulas 10..13
// (bailout loop) without a filter or colour method run four points per AVX2 instruction,
// each lane doing exactly the scalar operations in the same order (no fused multiply-add,
// nothing reassociated), so every result is the one _formulae gives; an orbit that has
// closed a cycle skips the steps that could no longer change its result. Everything else,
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

// Runs the points through two groups of four lanes, whose independent chains of
// operations hide each other's latency. The counter is held as a double (exact far beyond
// any limit below INT_MAX). A lane stops as its scalar loop does: nIter is advanced first,
// then the limit and the loop's own test end it. A lane that has stopped writes its result
// and takes the next point, so the lanes stay busy however long each orbit is.
//
// An orbit that comes back to a value it had before, bit for bit, repeats itself from
// there on (a step depends on z and c alone), and every value of the cycle has passed the
// loop's test already; so does the step length of the convergence loop, except the one
// just taken. Such a lane certainly runs to the limit, and its counter jumps there: most
// orbits inside the set close such a cycle long before the limit. Every kCheckEvery steps
// each lane compares z with a value it kept, and keeps the current one at intervals that
// double (Brent's way of finding a cycle of any length).
template <bool bConvergence, class Step>
FRM_AVX2 void RunLanes(Step step, int nBailout, int nMaxIter, int nCount, const double* pCx,
                       const double* pCy, const double* pZ0x, const double* pZ0y,
                       EngineResult* pResults) {
  constexpr int kGroups = 2;
  constexpr int kLanes = 4 * kGroups;
  constexpr unsigned kCheckEvery = 32;
  alignas(32) double zx[kLanes], zy[kLanes], cx[kLanes], cy[kLanes], count[kLanes],
      conv[kLanes];
  // The value each lane keeps, the checks since it was kept (−1: kept when the point was
  // taken, maybe at this very step, so not yet compared) and the checks until the next.
  alignas(32) double keptX[kLanes], keptY[kLanes], age[kLanes], span[kLanes];
  int point[kLanes];  // the point each lane holds; -1 when none is left for it
  int next = 0;
  auto take = [&](int lane) {
    if (next < nCount) {
      point[lane] = next;
      cx[lane] = pCx[next];
      cy[lane] = pCy[next];
      zx[lane] = pZ0x[next];
      zy[lane] = pZ0y[next];
      ++next;
    } else {
      point[lane] = -1;
      cx[lane] = cy[lane] = zx[lane] = zy[lane] = 0.0;
    }
    count[lane] = 0.0;
    conv[lane] = 1.0;
    keptX[lane] = zx[lane];
    keptY[lane] = zy[lane];
    age[lane] = -1.0;
    span[lane] = 1.0;
  };
  int held = 0;
  for (int lane = 0; lane < kLanes; ++lane) {
    take(lane);
    if (point[lane] >= 0) held |= 1 << lane;
  }

  const __m256d zero = _mm256_setzero_pd();
  const __m256d one = _mm256_set1_pd(1.0);
  const __m256d limit = _mm256_set1_pd(static_cast<double>(nMaxIter));
  const __m256d tiny = _mm256_set1_pd(kTiny);
  const __m256d bailout = _mm256_set1_pd(static_cast<double>(nBailout));
  Lanes z[kGroups], c[kGroups];
  __m256d nIter[kGroups], dConvergence[kGroups];
  auto load = [&](int g) FRM_AVX2 {
    z[g] = {_mm256_load_pd(zx + 4 * g), _mm256_load_pd(zy + 4 * g)};
    c[g] = {_mm256_load_pd(cx + 4 * g), _mm256_load_pd(cy + 4 * g)};
    nIter[g] = _mm256_load_pd(count + 4 * g);
    dConvergence[g] = _mm256_load_pd(conv + 4 * g);
  };
  for (int g = 0; g < kGroups; ++g) load(g);
  unsigned tick = 0;
  while (held != 0) {
    int going = 0;
    for (int g = 0; g < kGroups; ++g) {
      const __m256d k = nIter[g];
      nIter[g] = _mm256_add_pd(k, one);
      // Goes on: k < nMaxIter and the loop's test holds (false for NaN, as in the scalar).
      __m256d go = _mm256_cmp_pd(k, limit, _CMP_LT_OQ);
      if (bConvergence) {
        go = _mm256_and_pd(go, _mm256_cmp_pd(dConvergence[g], tiny, _CMP_GT_OQ));
      } else {
        const __m256d m =
            _mm256_add_pd(_mm256_mul_pd(z[g].x, z[g].x), _mm256_mul_pd(z[g].y, z[g].y));
        go = _mm256_and_pd(go, _mm256_cmp_pd(bailout, m, _CMP_GT_OQ));
      }
      const Lanes after = step(z[g], c[g]);
      if (bConvergence) {
        const __m256d dx = _mm256_sub_pd(after.x, z[g].x);
        const __m256d dy = _mm256_sub_pd(after.y, z[g].y);
        const __m256d d = _mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy));
        dConvergence[g] = _mm256_blendv_pd(dConvergence[g], d, go);
      }
      z[g] = LBlend(z[g], after, go);
      going |= _mm256_movemask_pd(go) << (4 * g);
    }
    const int stopped = held & ~going;
    // Only a group with a stopped lane goes through memory: its lanes' state is stored,
    // the stopped ones give their results and take new points, and the group is reloaded.
    for (int g = 0; stopped != 0 && g < kGroups; ++g) {
      if (((stopped >> (4 * g)) & 0xF) == 0) continue;
      _mm256_store_pd(count + 4 * g, nIter[g]);
      _mm256_store_pd(zx + 4 * g, z[g].x);
      _mm256_store_pd(zy + 4 * g, z[g].y);
      _mm256_store_pd(conv + 4 * g, dConvergence[g]);
      for (int lane = 4 * g; lane < 4 * g + 4; ++lane) {
        if (!(stopped & (1 << lane))) continue;
        // Without a filter every channel is the count; without a colour method nothing more.
        const double v = static_cast<double>(static_cast<int>(count[lane]));
        pResults[point[lane]] = EngineResult{v, v, v, v};
        take(lane);
        if (point[lane] < 0) held &= ~(1 << lane);
      }
      load(g);
    }
    if (++tick % kCheckEvery != 0) continue;
    // Every lane here has just taken a step that went on, or has just been given a point.
    for (int g = 0; g < kGroups; ++g) {
      const __m256d kx = _mm256_load_pd(keptX + 4 * g);
      const __m256d ky = _mm256_load_pd(keptY + 4 * g);
      const __m256d a = _mm256_load_pd(age + 4 * g);
      const __m256d n = _mm256_load_pd(span + 4 * g);
      const __m256i same = _mm256_and_si256(
          _mm256_cmpeq_epi64(_mm256_castpd_si256(z[g].x), _mm256_castpd_si256(kx)),
          _mm256_cmpeq_epi64(_mm256_castpd_si256(z[g].y), _mm256_castpd_si256(ky)));
      __m256d cycle = _mm256_and_pd(_mm256_castsi256_pd(same), _mm256_cmp_pd(a, zero, _CMP_GE_OQ));
      if (bConvergence) {
        cycle = _mm256_and_pd(cycle, _mm256_cmp_pd(dConvergence[g], tiny, _CMP_GT_OQ));
      }
      nIter[g] = _mm256_blendv_pd(nIter[g], limit, cycle);
      const __m256d older = _mm256_add_pd(a, one);
      const __m256d keep = _mm256_cmp_pd(older, n, _CMP_GE_OQ);
      _mm256_store_pd(keptX + 4 * g, _mm256_blendv_pd(kx, z[g].x, keep));
      _mm256_store_pd(keptY + 4 * g, _mm256_blendv_pd(ky, z[g].y, keep));
      _mm256_store_pd(age + 4 * g, _mm256_blendv_pd(older, zero, keep));
      _mm256_store_pd(span + 4 * g, _mm256_blendv_pd(n, _mm256_add_pd(n, n), keep));
    }
  }
}

bool HasAvx2() {
  static const bool bAvx2 = __builtin_cpu_supports("avx2");
  return bAvx2;
}

void RunFormulaLanes(EngineResult* out, int nCount, int nFormula, int nBailout, int nMaxIter,
                     const double* cx, const double* cy, const double* z0x, const double* z0y) {
  switch (nFormula) {
    case 1:
      RunLanes<true>(StepFormula01{}, nBailout, nMaxIter, nCount, cx, cy, z0x, z0y, out);
      break;
    case 10:
      RunLanes<false>(StepFormula10{}, nBailout, nMaxIter, nCount, cx, cy, z0x, z0y, out);
      break;
    case 11:
      RunLanes<false>(StepFormula11{}, nBailout, nMaxIter, nCount, cx, cy, z0x, z0y, out);
      break;
    case 12:
      RunLanes<false>(StepFormula12{}, nBailout, nMaxIter, nCount, cx, cy, z0x, z0y, out);
      break;
    case 13:
      RunLanes<false>(StepFormula13{}, nBailout, nMaxIter, nCount, cx, cy, z0x, z0y, out);
      break;
    default: break;
  }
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
#ifdef FRM_HAVE_LANES
  if (frm::LanesCover(nFormula, nFilter, nColorMethod, nMaxIter)) {
    frm::RunFormulaLanes(pResults, nCount, nFormula, nBailout, nMaxIter, pCx, pCy, pZ0x, pZ0y);
    return;
  }
#endif
  for (int i = 0; i < nCount; ++i) {
    _formulae(pResults + i, nFormula, nFilter, nColorMethod, nBailout, nMaxIter, pCx[i], pCy[i],
              pZ0x[i], pZ0y[i]);
  }
}
