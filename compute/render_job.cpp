#include "compute/render_job.h"

#include <algorithm>
#include <array>
#include <new>

#include "image/convolution.h"
#include "image/picture_remap.h"

// Room for n values that nobody reads before writing them; kept when a slot is reused.
template <class T>
class CSlotBuffer {
 public:
  void Reserve(std::size_t n) {
    if (n > m_nCapacity) {
      m_pValues.reset(new T[n]);  // default-initialised: untouched
      m_nCapacity = n;
    }
  }
  T& operator[](std::size_t i) { return m_pValues[i]; }

 private:
  std::unique_ptr<T[]> m_pValues;
  std::size_t m_nCapacity = 0;
};

// A chunk of one unit: its highest colour index, and the state of the unit's last pixel if
// the chunk computed it.
struct CChunkResult {
  bool bLast = false;
  bool bFdError = false;
  int nMaxReached = INT_MIN;
  CPixelState last;
  CLimitCounts counts;
};

// One unit handed to the workers: what computes its pixels, where they go, what its chunks
// gave. Written by the driver before the unit is handed over, by its chunks (each its own
// part) while it is computed, and read by the driver once it is done.
struct CRenderJob::CUnit {
  CUnitOrder order;
  std::shared_ptr<const CPixelRecipe> recipe;
  std::shared_ptr<const CKernelRecipe> kernel;
  CUnitTarget target;
  bool bInPlace = false;
  int nChunks = 1;
  std::vector<CChunkResult> chunks;
  // Its own slot, pixel for pixel in the compute order, when not in place. Left
  // uninitialised: the chunks write every pixel, so the driver's thread, which makes the
  // slot, never touches its pages (fresh pages cost a fault each).
  CSlotBuffer<std::array<std::uint8_t, 3>> bgr;
  CSlotBuffer<CPlaneEntry> planes;
  bool bPlanes = false;
  CSlotBuffer<CContinuousEntry> continuous;  // with a gradient
  bool bContinuous = false;
  std::atomic<bool> bDone{false};
};

CRenderJob::CRenderJob(CRenderRequest request, CRenderPool& pool, CRenderPool::COwner owner)
    : m_request(std::move(request)), m_pool(pool), m_owner(owner) {
  m_units.resize(static_cast<std::size_t>(std::max(m_request.plan.Units(), 0)));
}

CRenderJob::~CRenderJob() = default;

int CRenderJob::ChunksFor(int nPixels, int nIterationLimit, int nLeast) {
  // A chunk costs at most about this many orbit steps: some milliseconds on one core in
  // the lanes, some tens in the slowest formulas. (Smaller chunks cost the command line a
  // few per cent: every chunk end leaves lanes idle.)
  constexpr long long kChunkSteps = 1LL << 24;
  const long long perPixel = std::max(nIterationLimit, 64);
  const long long byWork = (static_cast<long long>(nPixels) * perPixel + kChunkSteps - 1) / kChunkSteps;
  const long long n = std::max(byWork, static_cast<long long>(nLeast));
  return static_cast<int>(std::clamp<long long>(n, 1, std::max(nPixels, 1)));
}

// ---- Set-up

void CRenderJob::StartSetUp() {
  const CRenderRequest& r = m_request;
  if (!r.bMakePicture && !r.bMakeTemp && !r.bMakePlanes && !r.deep && !r.preview) {
    m_bSetUpDone.store(true, std::memory_order_release);
    return;
  }
  std::shared_ptr<CRenderJob> self = shared_from_this();
  m_pool.Submit(
      m_owner, 1, [self](int) { self->RunSetUp(); },
      [self] { self->m_bSetUpDone.store(true, std::memory_order_release); });
}

void CRenderJob::RunSetUp() {
  if (Cancelled()) return;
  const CUnitPlan& plan = m_request.plan;
  if (m_request.bMakePlanes) {
    m_planes = std::move(m_request.planesToClear);
    // The picture renders without planes when they cannot be had; it just cannot be
    // recoloured.
    if (!Cancelled() &&
        !m_planes.Allocate(plan.nWidth, plan.nHeight, m_request.bContinuousPlanes)) {
      m_planes.Free();
    }
  }
  if (m_request.bMakePicture) {
    m_picture = TestPatternBlock(plan.nWidth, plan.nHeight, &m_bCancelled);
  } else if (m_request.preview && !Cancelled()) {
    // Without memory for it the render just goes on over the picture as it is.
    const CPreviewRemap& remap = *m_request.preview;
    m_picture = CDibBlock::Allocate(plan.nWidth, plan.nHeight);
    if (!m_picture.IsEmpty() && !RemapBlock(remap.source->Block(), m_picture, remap.columns,
                                            remap.rows, remap.background, &m_bCancelled)) {
      m_picture = CDibBlock{};
    }
  }
  m_request.preview.reset();  // the old picture is let go as soon as it has been read
  if (m_request.bMakeTemp) m_temp = TestPatternBlock(plan.nWidth, plan.nHeight, &m_bCancelled);
  if (m_request.deep && !Cancelled()) {
    try {
      // The window shows the reference's progress: the pool wakes it now and then.
      CRenderPool& pool = m_pool;
      if (!m_request.deep->ComputeReferences(m_request.deepLast.get(), &m_bCancelled,
                                             [&pool] { pool.Wake(); }) &&
          !Cancelled()) {
        Fail("Cannot render: the centre of the deep place is not a number");
      }
    } catch (const std::bad_alloc&) {
      Fail("Not enough memory for a reference orbit of " +
           std::to_string(m_request.nIterationLimit) + " iterations");
    }
    m_request.deepLast.reset();  // the last render's orbits are let go with it
  }
}

void CRenderJob::WaitSetUp() {
  m_pool.HelpUntil([this] { return SetUpDone(); });
}

// ---- Units

void CRenderJob::Compute(int nFirst, int nCount, std::shared_ptr<const CPixelRecipe> recipe,
                         std::shared_ptr<const CKernelRecipe> kernel, const CUnitTarget* target) {
  const int nUnits = m_request.plan.Units();
  std::shared_ptr<CRenderJob> self = shared_from_this();
  // Units computed in place are waited for together, by the workers and the waiting
  // thread: their chunks are shared out so that every thread has several (a thread that
  // drew cheap pixels takes another). Units ahead of the window's steps keep the threads
  // busy by their number alone.
  const int nThreads = m_pool.Threads() + 1;
  const int nNow = std::max(std::min(nFirst + nCount, nUnits) - nFirst, 1);
  const int nLeast = target && nThreads > 1 ? (nThreads * 8 + nNow - 1) / nNow : 1;
  std::vector<CRenderPool::CWork> work;
  work.reserve(static_cast<std::size_t>(nNow));
  for (int u = nFirst; u < nUnits && u < nFirst + nCount; ++u) {
    std::unique_ptr<CUnit>& slot = m_units[static_cast<std::size_t>(u)];
    if (!m_spareSlots.empty()) {
      slot = std::move(m_spareSlots.back());  // its buffers stay: no fresh memory to touch
      m_spareSlots.pop_back();
      slot->bDone.store(false, std::memory_order_relaxed);
    } else {
      slot = std::make_unique<CUnit>();
    }
    CUnit& unit = *slot;
    unit.order = m_request.plan.Unit(u);
    unit.recipe = recipe;
    unit.kernel = kernel;
    unit.bInPlace = target != nullptr;
    unit.target = target ? *target : CUnitTarget{};
    const int nPixels = unit.order.Count();
    const int nLimit = recipe ? recipe->nLimit : 1;
    unit.nChunks = ChunksFor(nPixels, nLimit, nLeast);
    unit.chunks.assign(static_cast<std::size_t>(unit.nChunks), CChunkResult{});
    if (!unit.bInPlace) {
      unit.bgr.Reserve(static_cast<std::size_t>(nPixels));
      unit.bPlanes = recipe != nullptr;
      if (unit.bPlanes) unit.planes.Reserve(static_cast<std::size_t>(nPixels));
      unit.bContinuous = recipe && recipe->gradient;
      if (unit.bContinuous) unit.continuous.Reserve(static_cast<std::size_t>(nPixels));
    }
    m_nPixelsInFlight += nPixels;
    work.push_back({m_owner, unit.nChunks, [self, u](int k) { self->RunChunk(u, k); },
                    [self, u] { self->Finish(u); }});
  }
  m_pool.Submit(std::move(work));
  m_nHandedOver = std::max(m_nHandedOver, std::min(nFirst + nCount, nUnits));
}

void CRenderJob::Finish(int u) {
  m_units[static_cast<std::size_t>(u)]->bDone.store(true, std::memory_order_release);
}

bool CRenderJob::UnitDone(int u) const {
  if (u < 0 || u >= static_cast<int>(m_units.size())) return false;
  const CUnit* unit = m_units[static_cast<std::size_t>(u)].get();
  return unit && unit->bDone.load(std::memory_order_acquire);
}

void CRenderJob::WaitUnit(int u) {
  m_pool.HelpUntil([this, u] { return UnitDone(u); });
}

void CRenderJob::RunChunk(int u, int k) {
  CUnit& unit = *m_units[static_cast<std::size_t>(u)];
  if (Cancelled()) return;
  const int n = unit.order.Count();
  const int begin = static_cast<int>(static_cast<long long>(n) * k / unit.nChunks);
  const int end = static_cast<int>(static_cast<long long>(n) * (k + 1) / unit.nChunks);
  try {
    if (unit.recipe) {
      RunFractal(unit, begin, end, unit.chunks[static_cast<std::size_t>(k)]);
    } else {
      RunKernel(unit, begin, end);
    }
  } catch (const std::bad_alloc&) {
    Fail("Not enough memory for an iteration limit of " +
         std::to_string(m_request.nIterationLimit));
  }
}

void CRenderJob::RunFractal(CUnit& unit, int begin, int end, CChunkResult& out) {
  const CPixelRecipe& recipe = *unit.recipe;
  CEngineSettings settings = recipe.settings;
  double* pOrbitA = nullptr;
  double* pOrbitB = nullptr;
  std::unique_lock<std::mutex> sharedArrays;
  if (recipe.bOrbitStats) {
    COrbitArrays& arrays = OrbitArraysFor(recipe.nOrbitArraySize, m_orbitArrays, sharedArrays);
    pOrbitA = settings.pOrbitX = arrays.a.data();
    pOrbitB = settings.pOrbitY = arrays.b.data();
  }
  HandToEngine(recipe.initialize, settings);  // this thread's engine record
  const CUnitOrder& order = unit.order;
  const int nLast = order.Count() > 0 ? order.LastInComputeOrder() : -1;
  const std::size_t w = static_cast<std::size_t>(order.nWidth);
  // Blocks sized by their work as well, so a cancelled job lets go of its worker soon.
  const int nBlock = static_cast<int>(std::clamp<long long>(
      (1LL << 20) / std::max(recipe.nLimit, 1), 32, CPixelBlock::kBlock));
  out.counts.SetLimit(recipe.nLimit);
  thread_local CPixelBlock tBlock;  // 40 KB: kept, not made for every chunk
  CPixelBlock& block = tBlock;
  int px[CPixelBlock::kBlock], py[CPixelBlock::kBlock];
  for (int j0 = begin; j0 < end && !Cancelled(); j0 += nBlock) {
    const int count = std::min(nBlock, end - j0);
    order.ForComputeRange(j0, j0 + count, [&](int j, int x, int y) {
      px[j - j0] = x;
      py[j - j0] = y;
    });
    out.bFdError = block.Compute(recipe, count, px, py, pOrbitA, pOrbitB) || out.bFdError;
    for (int b = 0; b < count; ++b) {
      double ch[3];
      int rgb[3];
      const int nIndex = block.Colour(recipe, b, ch, rgb);
      out.nMaxReached = std::max(out.nMaxReached, nIndex);
      out.counts.Add(nIndex);
      const CPlaneEntry entry = PlaneEntryOf(nIndex, ch);
      CContinuousEntry value;
      if (recipe.gradient) {  // the gradient colours the pixel; the planes stay as ever
        value = block.ContinuousOf(recipe, b, nIndex, ch);
        std::uint8_t g[3];
        recipe.gradient->Colour(value, g);
        rgb[0] = g[0];
        rgb[1] = g[1];
        rgb[2] = g[2];
      }
      const std::array<std::uint8_t, 3> bgr{static_cast<std::uint8_t>(rgb[2]),
                                            static_cast<std::uint8_t>(rgb[1]),
                                            static_cast<std::uint8_t>(rgb[0])};
      if (unit.bInPlace) {
        const std::size_t i = static_cast<std::size_t>(py[b]) * w + static_cast<std::size_t>(px[b]);
        if (unit.target.pPlanes) unit.target.pPlanes[i] = entry;
        if (unit.target.pContinuous) unit.target.pContinuous[i] = value;
        std::copy(bgr.begin(), bgr.end(), unit.target.pBits + 3 * i);
      } else {
        const std::size_t j = static_cast<std::size_t>(j0 + b);
        unit.planes[j] = entry;
        if (unit.bContinuous) unit.continuous[j] = value;
        unit.bgr[j] = bgr;
      }
    }
    // The state of the unit's last pixel is what the unit leaves.
    if (nLast >= j0 && nLast < j0 + count) {
      out.bLast = true;
      out.last = block.State(recipe, nLast - j0);
    }
  }
}

void CRenderJob::RunKernel(CUnit& unit, int begin, int end) {
  const CKernelRecipe& kernel = *unit.kernel;
  const CDibBlock& source = kernel.source->Block();
  const std::size_t w = static_cast<std::size_t>(unit.order.nWidth);
  constexpr int kCheck = 4096;  // pixels between looks at the cancel flag
  for (int j0 = begin; j0 < end && !Cancelled(); j0 += kCheck) {
    unit.order.ForComputeRange(j0, std::min(end, j0 + kCheck), [&](int j, int x, int y) {
      std::uint8_t* out = unit.bInPlace
                              ? unit.target.pBits + 3 * (static_cast<std::size_t>(y) * w +
                                                         static_cast<std::size_t>(x))
                              : unit.bgr[static_cast<std::size_t>(j)].data();
      ConvolveBlockPixel(source, x, y, kernel.kernel, kernel.bTraceContour, out);
    });
  }
}

CUnitSummary CRenderJob::Commit(int u, std::uint8_t* pBits, CPlaneEntry* pPlanes,
                                CContinuousEntry* pContinuous) {
  std::unique_ptr<CUnit> unit = std::move(m_units[static_cast<std::size_t>(u)]);
  CUnitSummary summary;
  if (!unit) return summary;
  const std::size_t w = static_cast<std::size_t>(unit->order.nWidth);
  if (!unit->bInPlace && pBits) {
    const bool bPlanes = pPlanes && unit->bPlanes;
    unit->order.ForComputeRange(0, unit->order.Count(), [&](int k, int x, int y) {
      const std::size_t i = static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x);
      const std::size_t j = static_cast<std::size_t>(k);
      if (bPlanes) pPlanes[i] = unit->planes[j];
      if (pContinuous && unit->bContinuous) pContinuous[i] = unit->continuous[j];
      std::copy(unit->bgr[j].begin(), unit->bgr[j].end(), pBits + 3 * i);
    });
  }
  for (const CChunkResult& chunk : unit->chunks) {
    summary.bFdError = summary.bFdError || chunk.bFdError;
    summary.nMaxReached = std::max(summary.nMaxReached, chunk.nMaxReached);
    summary.counts.Merge(chunk.counts);
    if (chunk.bLast) {
      summary.bHasLast = true;
      summary.last = chunk.last;
    }
  }
  if (!unit->recipe && unit->order.Count() > 0) {
    // A kernel pass's pixel leaves only its place.
    summary.bHasLast = true;
    unit->order.ForRange(unit->order.Count() - 1, unit->order.Count(), [&](int, int x, int y) {
      summary.last.x = x;
      summary.last.y = y;
    });
  }
  m_nPixelsInFlight -= unit->order.Count();
  unit->recipe.reset();
  unit->kernel.reset();
  m_spareSlots.push_back(std::move(unit));
  return summary;
}

void CRenderJob::Fail(const std::string& text) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_strFailure.empty()) m_strFailure = text;
}

std::string CRenderJob::Failure() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_strFailure;
}
