// The render loop: one unit of work per idle tick. A request only sets flags; the next
// tick sets the render up from scratch. Pictures up to 1024 in either dimension are
// covered in interleaved column passes, larger ones row by row from the top.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <new>

#include "persist/plovenar_doc.h"
#include "render/orbit_statistics.h"
#include "render/plovenar_view.h"

namespace {

bool IsRowMode(int w, int h) { return w > kPlaneLimit && h > kPlaneLimit; }
bool HasPlanes(int w, int h) { return w <= kPlaneLimit && h <= kPlaneLimit; }

int PassCount(int w, int h) {
  const long long pixels = static_cast<long long>(w) * h;
  return pixels <= 76800 ? 30 : static_cast<int>(pixels * 0.0001);
}

// Orbit arrays beyond half a gigabyte each are refused rather than attempted: the
// allocation might succeed and then exhaust memory while it is cleared.
constexpr long long kMaxOrbitSamples = 1LL << 26;

std::unique_ptr<double[]> ZeroedDoubles(long long count) {
  if (count < 1) count = 1;
  if (count > kMaxOrbitSamples) return nullptr;
  return std::unique_ptr<double[]>(new (std::nothrow) double[count]());
}

}  // namespace

void CPlovenarView::OnUpdate(int nHint) {
  if (nHint != kTickHint) return;
  // A message box on screen runs its own event loop, whose idle ticks must not start a
  // step; the messages of this step wait until it has returned.
  if (m_platform.IsShowingMessage() || m_doc.Platform().IsShowingMessage()) return;
  CMessageHold hold(m_platform);
  CMessageHold holdDocument(m_doc.Platform());
  if (m_bRenderRequested == 0 && m_bCycling == 1) {
    CycleStep();
    return;
  }
  RenderTick();
}

void CPlovenarView::RenderTick() {
  if (m_bRenderRequested == 0) return;
  if (m_bAbort == 0 && !RenderStep()) return;  // refused at set-up: nothing to complete
  if (m_bRenderStarted == 1 && m_bAbort == 0) return;
  Complete();
}

bool CPlovenarView::RenderStep() {
  if (m_bRenderStarted == 0 && !SetUp()) return false;
  if (!m_bKernelPass) HandToEngine(m_formulaLib.Initialize(), m_engineSettings);
  UpdatePlaneTables();
  RunUnit();
  Progress();
  return true;
}

bool CPlovenarView::SetUp() {
  if (m_bKernelPass) {
    // A kernel pass filters the picture: it needs neither the library nor fresh planes,
    // and keeps the planes, from which the picture can still be recoloured.
    m_bRenderStarted = 1;
    m_nRow = IsRowMode(m_nWidth, m_nHeight) ? m_nHeight - 1 : 0;
    m_nPass = 0;
    m_nPassCount = PassCount(m_nWidth, m_nHeight);
    return true;
  }
  // Without the library there is nothing to compute: say so instead of rendering.
  if (m_formulaLib.Status() != CFormulaLibrary::EStatus::Loaded) {
    m_platform.MessageBox("Cannot render: the formula library " +
                          std::string(kFormulaLibraryFile) + " is not loaded");
    m_bRenderRequested = m_bRenderStarted = 0;
    return false;
  }
  m_bRenderStarted = 1;
  ComputeWindow();
  m_nRow = IsRowMode(m_nWidth, m_nHeight) ? m_nHeight - 1 : 0;
  m_nPass = 0;
  if (HasPlanes(m_nWidth, m_nHeight)) {
    if (m_planes.Allocate(m_nWidth, m_nHeight)) {
      m_bColorPlanesValid = 1;
      m_nPlaneWidth = m_nWidth;
      m_nPlaneHeight = m_nHeight;
    } else {
      m_bColorPlanesValid = 0;  // the picture renders; it just cannot be recoloured
      m_nPlaneWidth = m_nPlaneHeight = 0;
    }
    m_bCycleUpRed = m_bCycleUpGreen = m_bCycleUpBlue = 1;
  } else {
    m_bColorPlanesValid = 0;
  }
  m_nPassCount = PassCount(m_nWidth, m_nHeight);
  m_bOrbitStats = IsOrbitStatsFilter(m_params.m_nFilter) ? 1 : 0;
  if (m_bOrbitStats) {
    // An absurd iteration limit must not bring the program down.
    const long long size = static_cast<long long>(m_params.m_nMaxIter) + 1;
    m_pOrbitA = ZeroedDoubles(size);
    m_pOrbitB = ZeroedDoubles(size);
    m_nOrbitArraySize = size < 1 ? 1 : static_cast<int>(size);
    if (!m_pOrbitA || !m_pOrbitB) {
      m_pOrbitA.reset();
      m_pOrbitB.reset();
      m_nOrbitArraySize = 0;
      m_platform.MessageBox("Not enough memory for an iteration limit of " +
                            std::to_string(m_params.m_nMaxIter));
      m_bRenderRequested = m_bRenderStarted = 0;
      return false;
    }
  }
  m_nMaxIterReached = 0;
  m_bFdErrorShown = false;
  const CParameterSet& p = m_params;
  m_engineSettings = {p.m_bJulia,          p.m_bJuliaFixed,     p.m_dStrands,
                      p.m_dBayFactor1,     p.m_dBayFactor2,     p.m_dLowerWatermark,
                      p.m_dUpperWatermark, m_pOrbitA.get(),     m_pOrbitB.get(),
                      p.m_nStepRed,        p.m_nStepGreen,      p.m_nStepBlue,
                      p.m_nStartRed,       p.m_nStartGreen,     p.m_nStartBlue};
  return true;
}

void CPlovenarView::PixelWork(int x, int y) {
  m_nX = x;
  m_nY = y;
  if (m_bKernelPass) {
    KernelPixel(x, y);
    return;
  }
  MapPoint({m_planeX[x], m_planeY[y]});
  WritePixel();
}

// Pass mode: pass p covers the columns p, p + s, p + 2s, …; the rows of each are visited
// in s interleaved sweeps, so the picture sharpens evenly while it grows. Row mode: the
// current row from left to right.
template <class Visit>
void CPlovenarView::ForEachPixelOfUnit(Visit visit) {
  if (IsRowMode(m_nWidth, m_nHeight)) {
    for (int x = 0; x < m_nWidth; ++x) visit(x, m_nRow);
    return;
  }
  const int s = m_nPassCount;
  for (int b = 0; b < s; ++b) {
    for (int x = m_nPass; x < m_nWidth; x += s) {
      for (int y = b; y < m_nHeight; y += s) visit(x, y);
    }
  }
}

void CPlovenarView::RunUnit() {
  if (CanRenderFast()) {
    RenderUnitFast();
  } else {
    ForEachPixelOfUnit([this](int x, int y) { PixelWork(x, y); });
  }
  if (IsRowMode(m_nWidth, m_nHeight)) --m_nRow;
}

// The fast path needs a picture of the view's size (so no write can fail) and no orbit
// statistics; everything else is handled pixel by pixel.
bool CPlovenarView::CanRenderFast() const {
  return m_bKernelPass == 0 && m_bOrbitStats == 0 &&
         m_doc.m_dib.GetSize() == CSize{m_nWidth, m_nHeight};
}

// WritePixel for a whole unit, with the settings taken once: commands only run between
// units, so this is the same as reading them for every pixel. The per-pixel fields are
// left as the unit's last pixel would have left them.
namespace {

// What one pixel of the fast path leaves in the view's per-pixel fields.
struct CPixelState {
  int x = 0, y = 0;
  CComplex julia, c, z0;
  EngineResult r{};
  int nIndex = 0;
  double ch[3] = {};
  int rgb[3] = {};
};

// A chunk of a unit: its highest colour index and its last pixel, if it had any.
struct CChunkResult {
  bool bAny = false;
  int nMaxReached = 0;
  CPixelState last;
};

}  // namespace

// WritePixel for a whole unit, with the settings taken once: commands only run between
// units, so this is the same as reading them for every pixel. Every pixel depends only on
// those settings and the Julia constant the unit starts with, and writes only its own
// place in the picture and the planes, so the unit is cut into chunks that the worker
// threads compute in any order; the per-pixel fields are left as the unit's last pixel
// would have left them.
void CPlovenarView::RenderUnitFast() {
  const CMapRule map = MapRule();
  const CColorRule colour = ColorRule();
  const PFN_FORMULAE formulae = m_formulaLib.Formulae();
  const PFN_INITIALIZE initialize = m_formulaLib.Initialize();
  const CEngineSettings settings = m_engineSettings;
  const int nFormula = m_params.m_nFormula, nFilter = m_params.m_nFilter,
            nColorMethod = m_params.m_nColorMethod;
  const int nBailout = m_params.m_nBailout, nLimit = EngineLimit(),
            bSeparation = m_params.m_bColorSeparation;
  const std::size_t w = static_cast<std::size_t>(m_nWidth);
  const double* planeX = m_planeX.data();
  const double* planeY = m_planeY.data();
  CPlaneEntry* planes =
      m_planes.Width() == m_nWidth && m_planes.Height() == m_nHeight ? m_planes.Entries() : nullptr;
  std::uint8_t* bits = m_doc.m_dib.GetBits();
  const CComplex julia0{m_params.m_dJuliaX, m_params.m_dJuliaY};

  m_unitPixels.clear();
  ForEachPixelOfUnit([&](int x, int y) { m_unitPixels.push_back({x, y}); });
  const int n = static_cast<int>(m_unitPixels.size());
  CWorkerPool& workers = Workers();
  // More chunks than threads, so a thread that drew cheap pixels takes another chunk.
  const int nChunks = workers.Threads() == 1 ? 1 : std::clamp(workers.Threads() * 8, 1, std::max(n, 1));
  std::vector<CChunkResult> results(static_cast<std::size_t>(nChunks));
  const CPixelPoint* pixels = m_unitPixels.data();
  const PFN_FORMULAE_BATCH batch = m_formulaLib.FormulaeBatch();
  workers.Run(nChunks, [&](int k) {
    HandToEngine(initialize, settings);  // this thread's engine record
    const int begin = static_cast<int>(static_cast<long long>(n) * k / nChunks);
    const int end = static_cast<int>(static_cast<long long>(n) * (k + 1) / nChunks);
    CChunkResult& out = results[static_cast<std::size_t>(k)];
    CPixelState s;
    s.julia = julia0;
    int nMaxReached = INT_MIN;
    // Blocks of pixels: map them, run their orbits in one engine call (several at once
    // where the engine can), then colour them.
    constexpr int kBlock = 64;
    double cx[kBlock], cy[kBlock], zx[kBlock], zy[kBlock];
    CComplex julias[kBlock];
    EngineResult records[kBlock];
    for (int j0 = begin; j0 < end; j0 += kBlock) {
      const int count = std::min(kBlock, end - j0);
      for (int b = 0; b < count; ++b) {
        const CPixelPoint p = pixels[j0 + b];
        CComplex julia = julia0, c, z0;
        MapPointByRule(map, {planeX[p.x], planeY[p.y]}, julia, c, z0);
        julias[b] = julia;
        cx[b] = c.re;
        cy[b] = c.im;
        zx[b] = z0.re;
        zy[b] = z0.im;
      }
      if (batch) {
        batch(records, count, nFormula, nFilter, nColorMethod, nBailout, nLimit, cx, cy, zx, zy);
      } else {
        for (int b = 0; b < count; ++b) {
          formulae(&records[b], nFormula, nFilter, nColorMethod, nBailout, nLimit, cx[b], cy[b],
                   zx[b], zy[b]);
        }
      }
      for (int b = 0; b < count; ++b) {
        const CPixelPoint p = pixels[j0 + b];
        s.r = records[b];
        s.nIndex = frm::T(s.r.dIndex);
        ColorRecord(colour, bSeparation, s.nIndex, s.r.dIndex, s.r.dRed, s.r.dGreen, s.r.dBlue,
                    s.ch, s.rgb);
        if (s.nIndex > nMaxReached) nMaxReached = s.nIndex;
        const std::size_t i = static_cast<std::size_t>(p.y) * w + static_cast<std::size_t>(p.x);
        if (planes) {
          planes[i] = CPlaneEntry{s.nIndex, frm::T(s.ch[0]), frm::T(s.ch[1]), frm::T(s.ch[2])};
        }
        std::uint8_t* pixel = bits + 3 * i;
        pixel[0] = static_cast<std::uint8_t>(s.rgb[2]);
        pixel[1] = static_cast<std::uint8_t>(s.rgb[1]);
        pixel[2] = static_cast<std::uint8_t>(s.rgb[0]);
        s.x = p.x;
        s.y = p.y;
        s.julia = julias[b];
        s.c = {cx[b], cy[b]};
        s.z0 = {zx[b], zy[b]};
      }
    }
    out.bAny = end > begin;
    out.nMaxReached = nMaxReached;
    out.last = s;
  });

  for (const CChunkResult& chunk : results) {
    if (!chunk.bAny) continue;
    m_nMaxIterReached = std::max(m_nMaxIterReached, chunk.nMaxReached);
    const CPixelState& s = chunk.last;
    m_nX = s.x;
    m_nY = s.y;
    m_params.m_dJuliaX = s.julia.re;
    m_params.m_dJuliaY = s.julia.im;
    m_c = s.c;
    m_z0 = s.z0;
    m_result = s.r;
    m_nIterations = s.nIndex;
    KeepPixelColor(s.ch, s.rgb);
  }
}

// The threads of this view's renders, made anew when the number asked for changes.
CWorkerPool& CPlovenarView::Workers() {
  const int nWanted = m_app.g_nRenderThreads > 0 ? m_app.g_nRenderThreads : CWorkerPool::CoreCount();
  if (!m_pWorkers || m_pWorkers->Threads() != nWanted) {
    m_pWorkers = std::make_unique<CWorkerPool>(nWanted);
  }
  return *m_pWorkers;
}

void CPlovenarView::Progress() {
  bool bFinished;
  if (IsRowMode(m_nWidth, m_nHeight)) {
    if (m_nRow % 32 == 0) m_platform.Repaint(false);
    if (m_nRow % 2 == 0) SetProgressCaption(m_nRow);
    bFinished = m_nRow < 0;
  } else {
    ++m_nPass;
    SetProgressCaption(m_nPassCount - m_nPass);
    m_platform.Repaint(false);
    bFinished = m_nPass >= m_nPassCount;
  }
  if (bFinished) {
    m_bRenderRequested = m_bRenderStarted = 0;
    char text[64];
    std::snprintf(text, sizeof text, "max iteration = %d", m_nMaxIterReached);
    m_platform.SetStatusText(text);
  }
}

void CPlovenarView::Complete() {
  const bool bAborted = m_bAbort != 0;
  m_bRenderRequested = 0;
  m_bAbort = 0;
  m_bSelPending = 0;
  if (HasPlanes(m_nWidth, m_nHeight) && PlanesFitPicture()) m_bColorPlanesValid = 1;
  m_params.m_bJuliaFixed =
      m_params.m_bJulia;  // a first Julia render, finished or not, settles the constant
  SaveSeedOnFirstRun();
  if (m_bKernelPass) CompleteKernelPass(bAborted);
  m_platform.Repaint(false);
}
