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
  if (m_bRenderStarted == 0) {
    CancelUnitInFlight();
    if (!SetUp()) return false;
  }
  if (m_pUnitsDone || m_pUnitInFlight) {
    // Units started at an earlier step are committed one per step once the workers are
    // done with them; the units after them go to the workers at once.
    if (!m_pUnitsDone) {
      if (!Workers().Done()) return true;
      Workers().Wait();
      m_pUnitsDone = std::move(m_pUnitInFlight);
      FitUnitsPerJob();
      const CUnitOrder& last = m_pUnitsDone->units.back();
      const int nNext = UnitAfter(last.bRow ? last.nRow : last.nPass);
      if (nNext >= 0) StartUnitsInFlight(nNext);
    }
    CUnitJob& job = *m_pUnitsDone;
    CommitUnit(job, job.nCommitted++);
    if (job.nCommitted == static_cast<int>(job.units.size())) {
      m_pSpareUnit = std::move(m_pUnitsDone);
    }
    if (IsRowMode(m_nWidth, m_nHeight)) --m_nRow;
    Progress();
    return true;
  }
  if (StepsInFlight()) {
    StartUnitsInFlight(CurrentUnit());
    return true;
  }
  if (!m_bKernelPass) HandToEngine(m_formulaLib.Initialize(), m_engineSettings);
  UpdatePlaneTables();
  if (CanRenderFast()) {
    RenderUnitsFast(m_app.g_nUnitsPerStep);
    return true;
  }
  ForEachPixelOfUnit([this](int x, int y) { PixelWork(x, y); });
  if (IsRowMode(m_nWidth, m_nHeight)) --m_nRow;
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
  m_nUnitsPerJob = 1;
  if (HasPlanes(m_nWidth, m_nHeight)) {
    if (m_app.g_bKeepPlanes && m_planes.Allocate(m_nWidth, m_nHeight)) {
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
      m_platform.MessageBox(size > kMaxOrbitSamples
                                ? "The statistics filters allow an iteration limit of at most " +
                                      std::to_string(kMaxOrbitSamples - 1) + ", not " +
                                      std::to_string(m_params.m_nMaxIter)
                                : "Not enough memory for an iteration limit of " +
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

// Units are numbered by their row (row mode, counting down) or their pass.
CUnitOrder CPlovenarView::UnitOrder(int nUnit) const {
  CUnitOrder order;
  order.bRow = IsRowMode(m_nWidth, m_nHeight);
  order.nRow = order.bRow ? nUnit : m_nRow;
  order.nWidth = m_nWidth;
  order.nHeight = m_nHeight;
  order.nStep = m_nPassCount;
  order.nPass = order.bRow ? m_nPass : nUnit;
  return order;
}

int CPlovenarView::CurrentUnit() const { return IsRowMode(m_nWidth, m_nHeight) ? m_nRow : m_nPass; }

int CPlovenarView::UnitAfter(int nUnit) const {
  if (IsRowMode(m_nWidth, m_nHeight)) return nUnit > 0 ? nUnit - 1 : -1;
  return nUnit + 1 < m_nPassCount ? nUnit + 1 : -1;
}

template <class Visit>
void CPlovenarView::ForEachPixelOfUnit(Visit visit) {
  const CUnitOrder order = UnitOrder(CurrentUnit());
  order.ForRange(0, order.Count(), [&](int, int x, int y) { visit(x, y); });
}

// The fast path needs a picture of the view's size (so no write can fail), and for the
// statistics filters orbit arrays small enough for every worker to keep a copy of its
// own; everything else is handled pixel by pixel.
bool CPlovenarView::CanRenderFast() const {
  constexpr int kMaxWorkerOrbitSamples = 1 << 22;  // 32 MiB per array and thread
  const bool bStatsFit = m_bOrbitStats == 0 ||
                         (m_pOrbitA && m_pOrbitB && m_nOrbitArraySize <= kMaxWorkerOrbitSamples);
  return m_bKernelPass == 0 && bStatsFit && m_doc.m_dib.GetSize() == CSize{m_nWidth, m_nHeight};
}

// WritePixel for a whole unit, with the settings taken once: commands only run between
// units, so this is the same as reading them for every pixel. Every pixel depends only on
// those settings and the Julia constant the unit starts with, so the unit is a job that
// worker threads compute in chunks (render_unit.h); committing it leaves the per-pixel
// fields as the unit's last pixel would have left them. A job takes nCount units from
// nFirst on (fewer at the end of the render); units in place write their pixels straight
// into the picture and planes.
std::shared_ptr<CUnitJob> CPlovenarView::PrepareUnits(bool bInPlace, int nFirst, int nCount) {
  // The last unit's job, when nothing holds it any more, lends its buffers: fresh ones for
  // every unit would cost the system a page fault for every page they touch.
  std::shared_ptr<CUnitJob> job = std::move(m_pSpareUnit);
  if (!job || job.use_count() != 1) job = std::make_shared<CUnitJob>();
  job->bCancelled = false;
  job->pBits = bInPlace ? m_doc.m_dib.GetBits() : nullptr;
  job->pPlanes = bInPlace ? PlanesOfPicture() : nullptr;
  job->nRowPixels = static_cast<std::size_t>(m_nWidth);
  job->map = MapRule();
  job->color = ColorRule();
  job->settings = m_engineSettings;
  job->initialize = m_formulaLib.Initialize();
  job->formulae = m_formulaLib.Formulae();
  job->batch = m_formulaLib.FormulaeBatch();
  job->nFormula = m_params.m_nFormula;
  job->nFilter = m_params.m_nFilter;
  job->nColorMethod = m_params.m_nColorMethod;
  job->nBailout = m_params.m_nBailout;
  job->nLimit = EngineLimit();
  job->bSeparation = m_params.m_bColorSeparation;
  job->bOrbitStats = m_bOrbitStats != 0;
  job->nFdVariant = m_params.m_nFdVariant;
  job->dBayFactor1 = m_params.m_dBayFactor1;
  job->nOrbitArraySize = m_nOrbitArraySize;
  job->planeX = m_planeX;
  job->planeY = m_planeY;
  job->julia0 = {m_params.m_dJuliaX, m_params.m_dJuliaY};
  job->units.clear();
  for (int nUnit = nFirst; nUnit >= 0 && nCount-- > 0; nUnit = UnitAfter(nUnit)) {
    job->units.push_back(UnitOrder(nUnit));
  }
  // More chunks than threads, so a thread that drew cheap pixels takes another chunk.
  const int nThreads = Workers().Threads();
  job->Prepare(nThreads == 1 ? 1 : nThreads * 8);
  return job;
}

void CPlovenarView::CommitUnit(const CUnitJob& job, int nUnit) {
  if (m_doc.m_dib.GetSize() != CSize{m_nWidth, m_nHeight}) return;  // no longer this picture
  const std::size_t u = static_cast<std::size_t>(nUnit);
  const std::size_t w = static_cast<std::size_t>(m_nWidth);
  CPlaneEntry* planes = PlanesOfPicture();
  std::uint8_t* bits = m_doc.m_dib.GetBits();
  if (!job.pBits) {
    const std::size_t nFirst = static_cast<std::size_t>(job.unitPixels[u]);
    job.units[u].ForComputeRange(0, job.units[u].Count(), [&](int k, int x, int y) {
      const std::size_t i = static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x);
      const std::size_t j = nFirst + static_cast<std::size_t>(k);
      if (planes) planes[i] = job.planes[j];
      std::copy(job.bgr[j].begin(), job.bgr[j].end(), bits + 3 * i);
    });
  }
  for (int k = job.unitChunks[u]; k < job.unitChunks[u + 1]; ++k) {
    const CChunkResult& chunk = job.chunks[static_cast<std::size_t>(k)];
    // Every pixel of such a render fails alike: one message per render.
    if (chunk.bFdError && !m_bFdErrorShown) {
      m_bFdErrorShown = true;
      m_platform.MessageBox("FD Error");
    }
    m_nMaxIterReached = std::max(m_nMaxIterReached, chunk.nMaxReached);
    if (!chunk.bLast) continue;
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

// Nothing reads the picture while the workers compute units here, so they write their
// pixels in place and only the chunks' results are committed, unit after unit.
void CPlovenarView::RenderUnitsFast(int nUnits) {
  const std::shared_ptr<CUnitJob> job = PrepareUnits(true, CurrentUnit(), std::max(nUnits, 1));
  Workers().Run(job->nChunks, [&job](int k) { ComputeUnitChunk(*job, k); });
  for (int u = 0; u < static_cast<int>(job->units.size()); ++u) {
    CommitUnit(*job, u);
    if (IsRowMode(m_nWidth, m_nHeight)) --m_nRow;
    Progress();
  }
  m_pSpareUnit = job;
}

CPlaneEntry* CPlovenarView::PlanesOfPicture() {
  return m_planes.Width() == m_nWidth && m_planes.Height() == m_nHeight ? m_planes.Entries()
                                                                        : nullptr;
}

// Units the workers compute while the window goes on (the shell's steps never wait).
void CPlovenarView::StartUnitsInFlight(int nFirst) {
  HandToEngine(m_formulaLib.Initialize(), m_engineSettings);
  UpdatePlaneTables();
  // Room for the results of at most half a million pixels (about 10 MB) per job.
  constexpr int kMaxJobPixels = 1 << 19;
  const int nUnitPixels = std::max(1, UnitOrder(nFirst).Count());
  const int nUnits = std::clamp(kMaxJobPixels / nUnitPixels, 1, m_nUnitsPerJob);
  m_pUnitInFlight = PrepareUnits(false, nFirst, nUnits);
  m_jobStarted = std::chrono::steady_clock::now();
  std::shared_ptr<CUnitJob> job = m_pUnitInFlight;
  Workers().Start(job->nChunks, [job](int k) { ComputeUnitChunk(*job, k); });
}

// A job of units costs the workers a pause until the window notices it is done: jobs that
// take a few milliseconds keep that small, and the picture still grows in many steps.
void CPlovenarView::FitUnitsPerJob() {
  constexpr int kMaxUnitsPerJob = 64;
  const std::chrono::duration<double, std::milli> took =
      std::chrono::steady_clock::now() - m_jobStarted;
  if (took.count() < 10 && m_nUnitsPerJob < kMaxUnitsPerJob) m_nUnitsPerJob *= 2;
  if (took.count() > 40 && m_nUnitsPerJob > 1) m_nUnitsPerJob /= 2;
}

void CPlovenarView::CancelUnitInFlight() {
  m_pUnitsDone.reset();  // computed, not yet committed: dropped
  if (!m_pUnitInFlight) return;
  m_pUnitInFlight->bCancelled = true;
  Workers().Wait();
  m_pUnitInFlight.reset();
}

bool CPlovenarView::WaitingForWorkers() {
  return !m_pUnitsDone && m_pUnitInFlight && !Workers().Done();
}

bool CPlovenarView::StepsInFlight() {
  return m_app.g_bAsyncSteps != 0 && !m_bKernelPass && CanRenderFast() &&
         Workers().Threads() > 1;
}

// The threads of this view's renders, made anew when the number asked for changes.
CWorkerPool& CPlovenarView::Workers() {
  const int nWanted =
      m_app.g_nRenderThreads > 0 ? m_app.g_nRenderThreads : CWorkerPool::CoreCount();
  // With steps in flight the window's thread computes nothing: the workers are all others.
  const int nPool = m_app.g_bAsyncSteps ? nWanted + 1 : nWanted;
  if (!m_pWorkers || m_pWorkers->Threads() != nPool) {
    m_pWorkers = std::make_unique<CWorkerPool>(nPool);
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
    m_bRenderFinished = 1;
    char text[64];
    std::snprintf(text, sizeof text, "max iteration = %d", m_nMaxIterReached);
    m_platform.SetStatusText(text);
  }
}

void CPlovenarView::Complete() {
  CancelUnitInFlight();  // an aborted render leaves the picture as far as it got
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
