// The render loop: one step per idle tick. A request only changes the state; the next step
// sets the render up from scratch as a job on the worker pool, and each later step commits
// the next unit the workers have finished (pictures up to 1024 in either dimension are
// covered in interleaved column passes, larger ones row by row from the top).
//
// In the window the steps never wait: the workers compute units ahead, each into a slot of
// its own, and a step that finds the next unit unfinished does nothing; the pool's wake
// says when to look again. Elsewhere (the command line, tests) a step hands its units to
// the workers, waits for them, and they write the picture in place.
#include <algorithm>
#include <cstdio>

#include "persist/plovenar_doc.h"
#include "compute/iteration_limit.h"
#include "compute/orbit_statistics.h"
#include "view/plovenar_view.h"

namespace {

// Units the workers may compute ahead of the window's steps, and the pixels their slots
// may hold (about 10 MB).
constexpr int kMaxUnitsAhead = 64;
constexpr long long kMaxPixelsAhead = 1LL << 19;

}  // namespace

void CPlovenarView::OnUpdate(int nHint) {
  if (nHint != kTickHint) return;
  // A message box on screen runs its own event loop, whose idle ticks must not start a
  // step; the messages of this step wait until it has returned.
  if (m_platform.IsShowingMessage() || m_doc.Platform().IsShowingMessage()) return;
  CMessageHold hold(m_platform);
  CMessageHold holdDocument(m_doc.Platform());
  if (!m_progress.Requested() && m_cycling.bOn) {
    CycleStep();
    return;
  }
  RenderTick();
}

void CPlovenarView::RenderTick() {
  if (!m_progress.Requested()) return;
  if (!m_progress.AbortRequested() && !RenderStep()) return;  // refused: nothing to complete
  if (m_progress.Running() && !m_progress.AbortRequested()) return;
  Complete();
}

void CPlovenarView::OnAbort() { m_progress.Abort(); }

bool CPlovenarView::RenderStep() {
  if (!m_progress.Running()) {
    CancelJob();
    if (!SetUp()) return false;
  }
  const bool bInFlight = m_app.g_bStepsInFlight;
  if (!m_bInstalled) {
    if (!m_pJob->SetUpDone()) {
      if (m_pDeep) {  // the reference orbit is the first part of the work
        const long long done = m_pDeep->ReferenceStepsDone();
        const long long needed = std::max(m_pDeep->ReferenceStepsNeeded(), 1);
        SetReferenceCaption(static_cast<int>(std::min(done * 100 / needed, 100LL)));
      }
      if (bInFlight) return true;
      m_pJob->WaitSetUp();
    }
    if (!InstallSetUp()) return false;
    if (bInFlight) return HandOverOrStop();
  }
  if (bInFlight) {
    if (!m_pJob->UnitDone(m_progress.UnitsCommitted())) return true;
    if (!CommitNext()) return false;
    return !m_progress.Running() || HandOverOrStop();
  }
  // The step's units, written in place; every one is waited for before the step returns,
  // so nothing writes the picture between steps.
  const int nFirst = m_progress.UnitsCommitted();
  if (!HandOverOrStop()) return false;
  const int nLast = m_pJob->UnitsHandedOver();
  for (int u = nFirst; u < nLast; ++u) m_pJob->WaitUnit(u);
  for (int u = nFirst; u < nLast && m_progress.Running(); ++u) {
    if (!CommitNext()) return false;
  }
  return true;
}

bool CPlovenarView::SetUp() {
  const CSize size = ImageSize();
  CUnitPlan plan = CUnitPlan::For(size.cx, size.cy);
  // A band ends on the pixel the whole picture, rendered row by row, ends on: the state
  // its last pixel leaves is the whole picture's.
  if (m_band.IsBand()) plan.bRowMode = true;
  if (m_progress.KernelPass()) return SetUpKernelPass();
  // Without the library there is nothing to compute: say so instead of rendering.
  if (m_formulaLib.Status() != CFormulaLibrary::EStatus::Loaded) {
    m_platform.MessageBox("Cannot render: the formula library " +
                          std::string(kFormulaLibraryFile) + " is not loaded");
    m_progress.Refuse();
    return false;
  }
  // An absurd iteration limit must not bring the program down: each worker keeps orbit
  // arrays of its size. Refused before anything of the view has changed.
  const std::string refusal = StatisticsRefusal();
  if (!refusal.empty()) {
    m_platform.MessageBox(refusal);
    m_progress.Refuse();
    return false;
  }
  m_progress.Start(plan);
  ++m_nRenderSerial;
  ComputeWindow();
  m_renderPlace = PlaceOfParameters();
  m_renderPlace.bKnown = true;
  m_bPictureWhole = false;
  m_bOrbitStats = IsOrbitStatsFilter(m_params.m_nFilter);
  if (m_bOrbitStats) m_nOrbitArraySize = OrbitArraySizeFor(m_params.m_nMaxIter);
  CRenderRequest request;
  request.plan = plan;
  request.nIterationLimit = m_params.m_nMaxIter;
  const CImageBuffer& picture = m_doc.Picture();
  request.bMakePicture = picture.GetSize() != size || !picture.GetBits();
  if (!request.bMakePicture) request.preview = OwedPreview();
  m_bColorPlanesValid = false;
  if (CUnitPlan::HasPlanes(size.cx, size.cy)) {
    // The planes are made anew (or cleared where they are) with the picture; until then
    // nothing recolours.
    SettlePlanesOwed(true);  // a step of the history may keep them with its picture
    if (m_app.g_bKeepPlanes) {
      request.bMakePlanes = true;
      request.bContinuousPlanes = m_params.m_gradient.bOn;
      request.planesToClear = std::move(m_planes);
      m_planes.Free();
    }
    m_cycling.Restart();
  }
  m_nMaxIterReached = 0;
  m_renderCounts = CLimitCounts{};
  m_bFdErrorShown = false;
  m_pRecipe.reset();
  m_engineSettings = EngineSettingsOf(m_params);
  m_pDeep = MakeDeepRender(size);
  if (m_pDeep) {
    request.deep = m_pDeep;
    request.deepLast = std::move(m_pLastDeep);
    m_pLastDeep = m_pDeep;
  }
  m_pJob = std::make_shared<CRenderJob>(std::move(request), m_pool, &m_doc);
  m_pJob->StartSetUp();
  return true;
}

std::shared_ptr<CDeepRender> CPlovenarView::MakeDeepRender(CSize size) {
  const CParameterSet& p = m_params;
  const CSize whole = m_band.Whole(size);
  if (!NeedsDeep(p, whole)) return nullptr;
  if (!DeepCovers(p) || !m_formulaLib.FormulaePerturbed()) {
    char text[96];
    std::snprintf(text, sizeof text, "deep zoom: formula %d computes in double precision",
                  p.m_nFormula);
    m_platform.SetStatusText(text);
    return nullptr;
  }
  CDeepSettings settings = DeepSettingsOf(p, whole, EngineLimit());
  if (m_band.IsBand()) {
    settings.nFirstRow = m_band.nFirstRow;
    settings.nRows = size.cy;
  }
  return std::make_shared<CDeepRender>(std::move(settings));
}

// A kernel pass filters the picture: it needs neither the library nor fresh planes, and
// keeps the planes, from which the picture can still be recoloured. Its job makes the
// temporary block the pass writes into.
bool CPlovenarView::SetUpKernelPass() {
  const CSize size = ImageSize();
  const CSize picture = m_doc.Picture().GetSize();
  if (picture != size) {
    // The pass would meet a pixel outside the picture (another window of the document
    // changed it): the first such pixel is named, and the pass does not run.
    const CUnitPlan plan = CUnitPlan::For(size.cx, size.cy);
    bool bFound = false;
    for (int u = 0; u < plan.Units() && !bFound; ++u) {
      const CUnitOrder order = plan.Unit(u);
      order.ForRange(0, order.Count(), [&](int, int x, int y) {
        if (bFound || (x < picture.cx && y < picture.cy)) return;
        bFound = true;
        m_platform.MessageBox(OutOfRangeMessage(x, y, picture));
      });
    }
    m_platform.MessageBox("Error with Spatial Operator");
    m_progress.Stop();
    return false;
  }
  m_progress.Start(CUnitPlan::For(size.cx, size.cy));
  ++m_nRenderSerial;
  CRenderRequest request;
  request.kind = CRenderRequest::EKind::Kernel;
  request.plan = m_progress.Plan();
  request.bMakeTemp = true;
  m_pJob = std::make_shared<CRenderJob>(std::move(request), m_pool, &m_doc);
  m_pJob->StartSetUp();
  return true;
}

// What the job made before its first unit becomes the picture's.
bool CPlovenarView::InstallSetUp() {
  m_bInstalled = true;
  m_previewOwed.bOwed = false;  // made now, or the picture changed: from here the render shows
  if (m_progress.KernelPass()) {
    CDibBlock temp = m_pJob->TakeTemp();
    if (temp.IsEmpty()) {
      m_platform.MessageBox("Error Creating DIB_Temp");
      CancelJob();
      m_progress.Stop();
      return false;
    }
    m_doc.Picture().AdoptTemp(std::move(temp));
    return true;
  }
  CDibBlock picture = m_pJob->TakePicture();
  const CUnitPlan& plan = m_progress.Plan();
  if (!picture.IsEmpty()) {
    // Another window of the document may have asked for another size meanwhile: then
    // the picture made for this render is not the document's any more.
    if (ImageSize() == CSize{plan.nWidth, plan.nHeight}) {
      m_doc.Picture().Adopt(std::move(picture));
      if (!m_pJob->MakesPicture()) m_platform.Repaint(false);  // the preview, shown now
    }
  } else if (m_pJob->MakesPicture()) {
    m_platform.MessageBox("Error Creating DIB");
    CancelJob();
    m_progress.Refuse();
    KeepThePicturesSize();
    return false;
  }
  m_shown = m_renderPlace;  // from here on the picture shows this render's window
  CPixelPlanes planes = m_pJob->TakePlanes();
  if (!planes.IsEmpty()) {
    m_planes = std::move(planes);
    m_bColorPlanesValid = true;
  }
  return true;
}

// The next units handed over; false when the pass had to stop.
bool CPlovenarView::HandOverOrStop() {
  if (HandOverUnits()) return true;
  m_platform.MessageBox("Error with Spatial Operator");
  CancelJob();
  m_progress.Stop();
  return false;
}

// Units to the workers: in the window as many as the slots allow ahead of the steps,
// elsewhere the units this step commits, in place where the picture is the render's.
// False when a kernel pass cannot go on: the picture it reads is no longer its size.
bool CPlovenarView::HandOverUnits() {
  const CUnitPlan& plan = m_progress.Plan();
  const CSize size{plan.nWidth, plan.nHeight};
  const int nNext = m_pJob->UnitsHandedOver();
  if (nNext >= plan.Units()) return true;
  CImageBuffer& picture = m_doc.Picture();
  std::shared_ptr<const CPixelRecipe> recipe;
  std::shared_ptr<const CKernelRecipe> kernel;
  if (m_progress.KernelPass()) {
    if (picture.GetSize() != size) return false;
    auto k = std::make_shared<CKernelRecipe>();
    k->source = m_doc.Picture().Lease();
    k->kernel = m_operators.kernel;
    k->bTraceContour = m_operators.bTraceContour;
    kernel = std::move(k);
  } else {
    // The per-pixel rules as they are now; the engine's settings as the set-up took them.
    CPixelRecipe r = UnitRecipe();
    if (!m_pRecipe || !(*m_pRecipe == r)) m_pRecipe = std::make_shared<CPixelRecipe>(std::move(r));
    recipe = m_pRecipe;
  }
  if (!m_app.g_bStepsInFlight) {
    // Another window of the document may have given it another picture: then the units
    // go to slots of their own, and the commit finds they no longer fit.
    CUnitTarget target;
    const bool bFits = kernel ? picture.GetTempSize() == size : picture.GetSize() == size;
    if (bFits) target.pBits = kernel ? picture.GetTempBits() : picture.GetBits();
    target.pPlanes = kernel ? nullptr : PlanesOfPicture();
    target.pContinuous = target.pPlanes ? m_planes.Continuous() : nullptr;
    m_pJob->Compute(nNext, std::max(m_app.g_nUnitsPerStep, 1), recipe, kernel,
                    target.pBits ? &target : nullptr);
    return true;
  }
  const int nAhead = nNext - m_progress.UnitsCommitted();
  long long nPixels = m_pJob->PixelsInFlight();
  int nCount = 0;
  while (nNext + nCount < plan.Units() && nAhead + nCount < kMaxUnitsAhead) {
    const long long n = plan.Unit(nNext + nCount).Count();
    if (nAhead + nCount > 0 && nPixels + n > kMaxPixelsAhead) break;
    nPixels += n;
    ++nCount;
  }
  if (nCount > 0) m_pJob->Compute(nNext, nCount, recipe, kernel, nullptr);
  return true;
}

// The planes, when they have the running render's size.
CPlaneEntry* CPlovenarView::PlanesOfPicture() {
  const CUnitPlan& plan = m_progress.Plan();
  return m_planes.Width() == plan.nWidth && m_planes.Height() == plan.nHeight
             ? m_planes.Entries()
             : nullptr;
}

// The next unit, done, becomes part of the picture; false when the workers failed.
bool CPlovenarView::CommitNext() {
  const std::string failure = m_pJob->Failure();
  if (!failure.empty()) {
    m_platform.MessageBox(failure);
    CancelJob();
    m_progress.Stop();
    return false;
  }
  const int u = m_progress.UnitsCommitted();
  const CUnitPlan& plan = m_progress.Plan();
  const CSize size{plan.nWidth, plan.nHeight};
  CImageBuffer& picture = m_doc.Picture();
  const bool bKernel = m_progress.KernelPass();
  // A picture that is no longer this render's size gets nothing.
  const bool bFits = bKernel ? picture.GetTempSize() == size : picture.GetSize() == size;
  std::uint8_t* bits = nullptr;
  if (bFits) bits = bKernel ? picture.GetTempBits() : picture.GetBits();
  CPlaneEntry* pPlanes = bKernel ? nullptr : PlanesOfPicture();
  const CUnitSummary summary =
      m_pJob->Commit(u, bits, pPlanes, pPlanes ? m_planes.Continuous() : nullptr);
  if (bFits) {
    // Every pixel of such a render fails alike: one message per render.
    if (summary.bFdError && !m_bFdErrorShown) {
      m_bFdErrorShown = true;
      m_platform.MessageBox("FD Error");
    }
    m_nMaxIterReached = std::max(m_nMaxIterReached, summary.nMaxReached);
    m_renderCounts.Merge(summary.counts);
    if (!m_renderCounts.Empty()) m_limitCounts = m_renderCounts;
    if (summary.bHasLast) {
      if (bKernel) {
        m_lastPixel.x = summary.last.x;
        m_lastPixel.y = summary.last.y;
      } else {
        m_lastPixel = summary.last;
        m_params.m_dJuliaX = summary.last.julia.re;
        m_params.m_dJuliaY = summary.last.julia.im;
      }
    }
  }
  AfterUnit();
  return true;
}

// The caption counts what is left; the picture is repainted once per pass or per 32 rows.
void CPlovenarView::AfterUnit() {
  const CUnitPlan& plan = m_progress.Plan();
  const bool bFinished = m_progress.Advance();
  if (plan.bRowMode) {
    const int nRow = m_progress.Row();
    if (nRow % 32 == 0) m_platform.Repaint(false);
    if (nRow % 2 == 0) SetProgressCaption(nRow);
  } else {
    SetProgressCaption(plan.nPassCount - m_progress.UnitsCommitted());
    m_platform.Repaint(false);
  }
  if (bFinished) {
    char text[64];
    std::snprintf(text, sizeof text, "max iteration = %d", m_nMaxIterReached);
    m_platform.SetStatusText(text);
  }
}

void CPlovenarView::Complete() {
  CancelJob();  // an aborted render leaves the picture as far as it got
  const bool bFinished = m_progress.Finished();
  const bool bAborted = m_progress.Complete();
  // A finished render made the parameters' picture; a kernel pass keeps what it filtered.
  if (!bAborted && bFinished && !m_progress.KernelPass()) NoteWholePicture();
  PrepareSpare();
  if (bAborted && !m_progress.KernelPass()) KeepThePicturesSize();
  m_sel.bFresh = false;
  const CSize size = ImageSize();
  if (CUnitPlan::HasPlanes(size.cx, size.cy) && PlanesFitPicture()) m_bColorPlanesValid = true;
  // A first Julia render, finished or not, settles the constant.
  m_params.m_bJuliaFixed = m_params.m_bJulia;
  SaveSeedOnFirstRun();
  if (m_progress.KernelPass()) CompleteKernelPass(bAborted);
  SyncColorDialog();
  m_platform.Repaint(false);
}

// A picture that could not be made, or whose making was aborted, leaves the document at
// the size of the picture it has, and the window at the one that picture was rendered for:
// the size asked for never took effect.
void CPlovenarView::KeepThePicturesSize() {
  const CImageBuffer& picture = m_doc.Picture();
  if (!picture.GetBits() || picture.GetSize() == ImageSize()) return;
  m_doc.SetImageSize(picture.GetSize());
  if (m_shown.bKnown) SetWindow(m_shown.window);
  FitFrame();
}

void CPlovenarView::CancelJob() {
  m_bInstalled = false;
  if (!m_pJob) return;
  m_pJob->Cancel();
  // The job goes on a worker: freeing its slots is no work for the window's thread.
  m_pool.Submit(nullptr, 1, [job = std::move(m_pJob)](int) {});
}

bool CPlovenarView::WaitingForWorkers() const {
  if (!m_app.g_bStepsInFlight || !m_pJob || !m_progress.Running() ||
      m_progress.AbortRequested()) {
    return false;
  }
  if (!m_bInstalled) return !m_pJob->SetUpDone();
  return !m_pJob->UnitDone(m_progress.UnitsCommitted());
}

CPlovenarView::CStanding CPlovenarView::Standing() const {
  CStanding s;
  s.nSerial = m_nRenderSerial;
  s.bRunning = m_progress.Running() && !m_progress.AbortRequested() && m_pJob;
  if (!s.bRunning) return s;
  if (!m_bInstalled && m_pDeep && !m_pJob->SetUpDone()) {
    s.bReference = true;
    const long long needed = std::max(m_pDeep->ReferenceStepsNeeded(), 1);
    s.dDone = std::min(static_cast<double>(m_pDeep->ReferenceStepsDone()) / needed, 1.0);
    return s;
  }
  const int nUnits = std::max(m_progress.Plan().Units(), 1);
  s.dDone = static_cast<double>(m_progress.UnitsCommitted()) / nUnits;
  return s;
}
