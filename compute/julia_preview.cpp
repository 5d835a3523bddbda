#include "compute/julia_preview.h"

#include <algorithm>
#include <new>

namespace {

constexpr int kStep[CJuliaPreview::kPasses] = {8, 4, 2, 1};

// Whether pass p (0-based) computes pixel (x, y): on its grid, and not on a coarser one.
bool ComputedIn(int p, int x, int y) {
  const int s = kStep[p];
  if (x % s != 0 || y % s != 0) return false;
  return p == 0 || x % (2 * s) != 0 || y % (2 * s) != 0;
}

}  // namespace

struct CJuliaPreview::CRun {
  CRenderPool* pool = nullptr;
  std::shared_ptr<const CPixelRecipe> recipe;
  CSize size;
  std::atomic<bool> bCancelled{false};
  std::vector<std::uint8_t> computed;  // every pixel computed so far; each chunk its own
  mutable std::mutex mutex;            // guards shown and nShown
  std::vector<std::uint8_t> shown;
  int nShown = 0;
  CSharedOrbitArrays orbitArrays;  // for the longest orbits, as a render's
};

CJuliaPreview::CJuliaPreview(CRenderPool& pool) : m_pool(pool) {}

CJuliaPreview::~CJuliaPreview() { Cancel(); }

void CJuliaPreview::Cancel() {
  if (m_run) m_run->bCancelled.store(true, std::memory_order_relaxed);
  m_run.reset();
}

void CJuliaPreview::Start(std::shared_ptr<const CPixelRecipe> recipe, CSize size) {
  Cancel();
  if (!recipe || size.cx <= 0 || size.cy <= 0) return;
  auto run = std::make_shared<CRun>();
  run->pool = &m_pool;
  run->recipe = std::move(recipe);
  run->size = size;
  run->computed.assign(3 * static_cast<std::size_t>(size.cx) * size.cy, 0);
  m_run = run;
  ++m_nRuns;
  StartPass(run, 0);
}

int CJuliaPreview::Latest(std::vector<std::uint8_t>* pBgr, CSize* pSize) const {
  if (!m_run) return 0;
  std::lock_guard<std::mutex> lock(m_run->mutex);
  if (pBgr && m_run->nShown > 0) *pBgr = m_run->shown;
  if (pSize) *pSize = m_run->size;
  return m_run->nShown;
}

// The pass's pixels, cut into chunks of a block each; when the last chunk is back, the
// pass is shown (each pixel takes its block's computed corner) and the next one begins.
void CJuliaPreview::StartPass(const std::shared_ptr<CRun>& run, int nPass) {
  auto pixels = std::make_shared<std::vector<std::pair<int, int>>>();
  for (int y = 0; y < run->size.cy; ++y) {
    for (int x = 0; x < run->size.cx; ++x) {
      if (ComputedIn(nPass, x, y)) pixels->emplace_back(x, y);
    }
  }
  const int nPixels = static_cast<int>(pixels->size());
  const int nChunks = std::max((nPixels + CPixelBlock::kBlock - 1) / CPixelBlock::kBlock, 1);
  const auto compute = [run, pixels, nPixels](int k) {
    if (run->bCancelled.load(std::memory_order_relaxed)) return;
    const CPixelRecipe& r = *run->recipe;
    const int begin = k * CPixelBlock::kBlock;
    const int count = std::min(CPixelBlock::kBlock, nPixels - begin);
    if (count <= 0) return;
    CEngineSettings settings = r.settings;
    std::unique_lock<std::mutex> sharedArrays;
    try {
      if (r.bOrbitStats) {
        COrbitArrays& arrays = OrbitArraysFor(r.nOrbitArraySize, run->orbitArrays, sharedArrays);
        settings.pOrbitX = arrays.a.data();
        settings.pOrbitY = arrays.b.data();
      }
    } catch (const std::bad_alloc&) {
      return;  // a preview without its pixels: the window's own render says why
    }
    HandToEngine(r.initialize, settings);
    thread_local CPixelBlock tBlock;
    int px[CPixelBlock::kBlock], py[CPixelBlock::kBlock];
    for (int i = 0; i < count; ++i) {
      px[i] = (*pixels)[static_cast<std::size_t>(begin + i)].first;
      py[i] = (*pixels)[static_cast<std::size_t>(begin + i)].second;
    }
    tBlock.Compute(r, count, px, py, settings.pOrbitX, settings.pOrbitY);
    for (int i = 0; i < count; ++i) {
      double ch[3];
      int rgb[3];
      const int nIndex = tBlock.Colour(r, i, ch, rgb);
      if (r.gradient) {  // as a render colours its pixels with the gradient on
        std::uint8_t g[3];
        r.gradient->Colour(tBlock.ContinuousOf(r, i, nIndex, ch), g);
        rgb[0] = g[0];
        rgb[1] = g[1];
        rgb[2] = g[2];
      }
      std::uint8_t* p =
          &run->computed[3 * (static_cast<std::size_t>(py[i]) * run->size.cx + px[i])];
      p[0] = static_cast<std::uint8_t>(rgb[2]);
      p[1] = static_cast<std::uint8_t>(rgb[1]);
      p[2] = static_cast<std::uint8_t>(rgb[0]);
    }
  };
  const auto done = [run, nPass] {
    if (run->bCancelled.load(std::memory_order_relaxed)) return;
    const int s = kStep[nPass];
    const CSize size = run->size;
    std::vector<std::uint8_t> shown(run->computed.size());
    for (int y = 0; y < size.cy; ++y) {
      for (int x = 0; x < size.cx; ++x) {
        const std::size_t from = 3 * (static_cast<std::size_t>(y - y % s) * size.cx + (x - x % s));
        const std::size_t to = 3 * (static_cast<std::size_t>(y) * size.cx + x);
        std::copy(&run->computed[from], &run->computed[from] + 3, &shown[to]);
      }
    }
    {
      std::lock_guard<std::mutex> lock(run->mutex);
      run->shown = std::move(shown);
      run->nShown = nPass + 1;
    }
    if (nPass + 1 < kPasses) StartPass(run, nPass + 1);
  };
  // The run itself owns its batches: no window prefers it.
  run->pool->Submit(run.get(), nChunks, compute, done);
}
