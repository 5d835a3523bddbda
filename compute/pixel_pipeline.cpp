/*
 * Runs blocks of pixels through the engine and holds what they leave until it is read. Compute
 * fills the block's arrays by a route that depends on whether the render is deep, needs orbit
 * statistics or wants continuous values, and on which batch entries the engine has. Colour, State
 * and ContinuousOf read those arrays, so their answers belong to the latest Compute. The engine
 * works from a per-thread record, which must be set on the same thread before Compute runs. Orbit
 * arrays belong to the thread, to one call, or, for long orbits, to a job's locked pair.
 */
#include "compute/pixel_pipeline.h"

#include <algorithm>
#include <new>

#include "base/truncate.h"
#include "compute/orbit_statistics.h"

void COrbitArrays::Reserve(int nSize) {
  // A size of zero or less still gives one element, so element 0 exists in both arrays.
  const std::size_t size = static_cast<std::size_t>(std::max(nSize, 1));
  if (a.size() >= size && b.size() >= size) return;
  Free();  // both old arrays go before the new ones are made
  try {
    // Both are had before either is cleared: a failure costs no pages touched.
    a.reserve(size);
    b.reserve(size);
  } catch (const std::bad_alloc&) {
    Free();  // never one array without the other
    throw;
  }
  // The capacity is already there, so neither assign allocates or can fail.
  a.assign(size, 0.0);
  b.assign(size, 0.0);
}

void COrbitArrays::Free() {
  std::vector<double>().swap(a);  // their memory, not just their elements
  std::vector<double>().swap(b);
}

COrbitArrays& ThreadOrbitArrays() {
  thread_local COrbitArrays arrays;
  return arrays;
}

COrbitArrays& OrbitArraysFor(int nSize, CSharedOrbitArrays& shared,
                             std::unique_lock<std::mutex>& lock) {
  COrbitArrays* arrays = &ThreadOrbitArrays();
  if (nSize > kMaxThreadOrbitSamples) {
    lock = std::unique_lock<std::mutex>(shared.mutex);  // one chunk at a time
    arrays = &shared.arrays;
  }
  // Reserve may replace the storage, so for the shared pair it must run under the lock. The caller
  // keeps that lock for as long as it uses the reference.
  arrays->Reserve(nSize);
  return *arrays;
}

bool CPixelBlock::Compute(const CPixelRecipe& r, int count, const int* px, const int* py,
                          const double* pOrbitA, const double* pOrbitB) {
  for (int i = 0; i < count; ++i) {
    m_px[i] = px[i];
    m_py[i] = py[i];
  }
  const bool bContinuous = r.gradient && r.continuous;
  if (bContinuous) {
    m_one.nFlags = r.gradient->Gradient().dDistanceShading > 0 ? FRM_CONTINUOUS_DISTANCE : 0;
    r.continuous(&m_one);
  }
  // A destructor does this because Compute leaves by more than one return, and an allocation in
  // ComputeDeep can throw.
  struct CTargetOff {  // the engine writes no continuous value beyond this block
    const CPixelRecipe& r;
    ~CTargetOff() {
      if (r.gradient && r.continuous) r.continuous(nullptr);
    }
  } off{r};
  if (r.deep && r.perturbed) return ComputeDeep(r, count, pOrbitA, pOrbitB);
  for (int i = 0; i < count; ++i) {
    // Each pixel starts from the recipe's Julia constant, not from what the pixel before it left,
    // so the result does not depend on how pixels are split into blocks.
    CComplex julia = r.julia0, c, z0;
    MapPointByRule(r.map,
                   {r.tables->x[static_cast<std::size_t>(px[i])],
                    r.tables->y[static_cast<std::size_t>(py[i])]},
                   julia, c, z0);
    m_julia[i] = julia;
    m_cx[i] = c.re;
    m_cy[i] = c.im;
    m_zx[i] = z0.re;
    m_zy[i] = z0.im;
  }
  bool bFdError = false;
  if (r.bOrbitStats) {
    // The arrays hold one orbit: its statistics are taken before the next call.
    for (int i = 0; i < count; ++i) {
      r.formulae(&m_records[i], r.nFormula, r.nFilter, r.nColorMethod, r.nBailout, r.nLimit,
                 m_cx[i], m_cy[i], m_zx[i], m_zy[i]);
      // TakeStatistics stands on the left of the || so that it runs for every pixel; the other way
      // round, the first error would skip the statistics of all later pixels.
      bFdError = TakeStatistics(r, i, pOrbitA, pOrbitB) || bFdError;
    }
  } else if (bContinuous && r.continuousBatch) {
    r.continuousBatch(m_records, m_continuous, m_one.nFlags, count, r.nFormula, r.nFilter,
                      r.nColorMethod, r.nBailout, r.nLimit, m_cx, m_cy, m_zx, m_zy);
  } else if (bContinuous) {  // the plain batch could give only the last pixel's value
    for (int i = 0; i < count; ++i) {
      r.formulae(&m_records[i], r.nFormula, r.nFilter, r.nColorMethod, r.nBailout, r.nLimit,
                 m_cx[i], m_cy[i], m_zx[i], m_zy[i]);
      // The next orbit writes to the same m_one, so it is copied out at once.
      m_continuous[i] = m_one;
    }
  } else if (r.batch) {
    r.batch(m_records, count, r.nFormula, r.nFilter, r.nColorMethod, r.nBailout, r.nLimit, m_cx,
            m_cy, m_zx, m_zy);
  } else {
    for (int i = 0; i < count; ++i) {
      r.formulae(&m_records[i], r.nFormula, r.nFilter, r.nColorMethod, r.nBailout, r.nLimit,
                 m_cx[i], m_cy[i], m_zx[i], m_zy[i]);
    }
  }
  return bFdError;
}

bool CPixelBlock::TakeStatistics(const CPixelRecipe& r, int i, const double* pOrbitA,
                                 const double* pOrbitB) {
  EngineResult& rec = m_records[i];
  // The index can exceed the samples stored: index 1001 with arrays of 1000 reads 1000 samples,
  // and the statistics then raise the index from 1000.
  const int nSamples = std::min(frm::T(rec.dIndex), r.nOrbitArraySize);
  const COrbitStatistics stats =
      ComputeOrbitStatistics(r.nFilter, r.nFdVariant, r.dBayFactor1, pOrbitA, pOrbitB, nSamples);
  // The raised index is kept apart: rec.dIndex stays the engine's own, and Colour passes both on.
  m_indices[i] = stats.nIndex;
  rec.dRed = stats.dChannel1;
  rec.dGreen = stats.dChannel2;
  rec.dBlue = stats.dChannel3;
  return stats.bFdError;
}

// Deep pixels: those of a statistics filter one at a time (its arrays hold one orbit),
// the others together.
bool CPixelBlock::ComputeDeep(const CPixelRecipe& r, int count, const double* pOrbitA,
                              const double* pOrbitB) {
  bool bFdError = false;
  const bool bContinuous = r.gradient && r.continuous;
  if (r.bOrbitStats || !r.perturbedBatch || (bContinuous && !r.perturbedContinuousBatch)) {
    for (int i = 0; i < count; ++i) {
      // Everything but the flags is cleared, so a pixel without an orbit does not take over the
      // value of the pixel before it.
      m_one = EngineContinuous{0, 0, 0, m_one.nFlags};
      if (!r.deep->Compute(r.perturbed, m_records[i], r.nFormula, r.nFilter, r.nColorMethod,
                           r.nBailout, m_px[i], m_py[i], m_c[i], m_z0[i])) {
        m_records[i] = EngineResult{};  // no orbit to follow: black
      }
      if (bContinuous) m_continuous[i] = m_one;
      if (r.bOrbitStats) bFdError = TakeStatistics(r, i, pOrbitA, pOrbitB) || bFdError;
    }
  } else {
    static_assert(CDeepScratch::kPixels >= kBlock, "a block's deep pixels fit the scratch");
    if (!m_pDeepScratch) m_pDeepScratch = std::make_unique<CDeepScratch>();
    const CDeepNoting noting{r.perturbedContinuousBatch, m_continuous, m_one.nFlags, &m_one};
    r.deep->ComputeBlock(r.perturbedBatch, r.perturbed, r.nFormula, r.nFilter, r.nColorMethod,
                         r.nBailout, count, m_px, m_py, m_records, m_c, m_z0, *m_pDeepScratch,
                         bContinuous ? &noting : nullptr);
  }
  for (int i = 0; i < count; ++i) {
    // For a deep pixel the Julia constant it leaves is its own c. Filling the same arrays as the
    // plain route lets State read both alike.
    m_julia[i] = m_c[i];
    m_cx[i] = m_c[i].re;
    m_cy[i] = m_c[i].im;
    m_zx[i] = m_z0[i].re;
    m_zy[i] = m_z0[i].im;
  }
  return bFdError;
}

CPixelState CPixelBlock::State(const CPixelRecipe& r, int i) const {
  CPixelState s;
  s.r = m_records[i];
  s.nIndex = Colour(r, i, s.ch, s.rgb);
  s.x = m_px[i];
  s.y = m_py[i];
  s.julia = m_julia[i];
  s.c = {m_cx[i], m_cy[i]};
  s.z0 = {m_zx[i], m_zy[i]};
  return s;
}

CContinuousEntry CPixelBlock::ContinuousOf(const CPixelRecipe& r, int i, int nIndex,
                                           const double ch[3]) const {
  // Here the engine's continuous value does not describe the colour, so the first channel stands
  // in, with distance 0; a pixel of index 0 gets kind 0 rather than escape.
  if (r.nFilter != 0 || r.nColorMethod != 0 || r.bOrbitStats || !r.continuous) {
    return CContinuousEntry{ch[0], 0.0f, nIndex != 0 ? FRM_CONTINUOUS_ESCAPE : 0};
  }
  const EngineContinuous& v = m_continuous[i];
  // A deep pixel's distance comes in its render's unit (DeepPixel's dUnit).
  const double size = r.deep && r.perturbed ? r.deep->PixelInUnits() : r.dPixelSize;
  const double d = size > 0 ? v.dDistance / size : 0.0;
  // The distance is now in pixels: 0.003 at a pixel size of 0.001 is 3. The cap keeps a huge
  // double within the range of a float.
  return CContinuousEntry{v.dValue, static_cast<float>(std::min(d, 1e30)), v.nKind};
}

CPixelState ComputeSinglePixel(const CPixelRecipe& recipe, int x, int y) {
  COrbitArrays arrays;
  CEngineSettings settings = recipe.settings;
  if (recipe.bOrbitStats) {
    arrays.Reserve(recipe.nOrbitArraySize);
    settings.pOrbitX = arrays.a.data();
    settings.pOrbitY = arrays.b.data();
  }
  // The settings carry the array pointers, so the arrays are made first, and they must outlive the
  // Compute call below.
  HandToEngine(recipe.initialize, settings);
  // On the heap, as a block's arrays of 512 pixels take tens of kilobytes of stack otherwise.
  auto block = std::make_unique<CPixelBlock>();
  block->Compute(recipe, 1, &x, &y, arrays.a.data(), arrays.b.data());
  return block->State(recipe, 0);
}
