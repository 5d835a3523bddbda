// The render loop: one step per idle tick. A request only changes the state; the next step
// sets the render up from scratch as a job on the worker pool, and each later step commits
// the next unit the workers have finished (pictures up to 1024 in either dimension are
// covered in interleaved column passes, larger ones row by row from the top).
//
// In the window the steps never wait: the workers compute units ahead, each into a slot of
// its own, and a step that finds the next unit unfinished does nothing; the pool's wake
// says when to look again. Elsewhere (tests, benchmarks) a step hands its units to the
// workers, waits for them, and they write the picture in place. The steps themselves are
// the render driver's (render_driver.h), as on the command line; the view says where the
// pixels go, what a unit means to it, and what to show when a render has to stop.
#include <algorithm>
#include <cstdio>

#include "persist/plovenar_doc.h"
#include "compute/iteration_limit.h"
#include "compute/orbit_statistics.h"
#include "view/plovenar_view.h"
#include "compute/render_rules.h"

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

// What the render means to the view: its picture, planes, captions and messages.
class CPlovenarView::CSink : public CRenderSink {
 public:
  explicit CSink(CPlovenarView& view) : m_view(view) {}
  bool RenderRunning() const override { return m_view.m_progress.Running(); }
  void SetUpPending() override { m_view.ShowReferenceProgress(); }
  CRenderFault Install(CRenderJob& job) override { return m_view.InstallSetUp(job); }
  bool Recipes(std::shared_ptr<const CPixelRecipe>& recipe,
               std::shared_ptr<const CKernelRecipe>& kernel) override {
    return m_view.UnitRecipes(recipe, kernel);
  }
  bool Target(CUnitTarget& target) override { return m_view.UnitTarget(target); }
  void Committed(const CUnitSummary& summary, bool bFits) override {
    m_view.Committed(summary, bFits);
  }

 private:
  CPlovenarView& m_view;
};

bool CPlovenarView::RenderStep() {
  if (!m_progress.Running()) {
    CancelJob();
    if (!SetUp()) return false;
  }
  CSink sink(*this);
  CRenderFault fault;
  if (m_driver.Step(sink, fault)) return true;
  StopOn(fault);
  return false;
}

// A render that cannot go on: its message, and the view as the fault leaves it.
void CPlovenarView::StopOn(const CRenderFault& fault) {
  m_platform.MessageBox(WindowMessageOf(fault));
  CancelJob();
  if (fault.kind == ERenderFault::NoPicture) {
    m_progress.Refuse();
    KeepThePicturesSize();
  } else {
    m_progress.Stop();
  }
}

void CPlovenarView::ShowReferenceProgress() {
  if (!m_pDeep) return;  // the reference orbit is the first part of the work
  const long long done = m_pDeep->ReferenceStepsDone();
  const long long needed = std::max(m_pDeep->ReferenceStepsNeeded(), 1);
  SetReferenceCaption(static_cast<int>(std::min(done * 100 / needed, 100LL)));
}

void CPlovenarView::StartJob(CRenderRequest request) {
  m_driver.Start(std::move(request),
                 m_app.g_bStepsInFlight ? CRenderDriver::EPace::Ahead
                                        : CRenderDriver::EPace::Waiting,
                 m_app.g_nUnitsPerStep);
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
  StartJob(std::move(request));
  return true;
}

std::shared_ptr<CDeepRender> CPlovenarView::MakeDeepRender(CSize size) {
  std::string status;
  auto deep = DeepRenderOf(m_params, m_formulaLib, size, m_band, EngineLimit(), status);
  if (!status.empty()) m_platform.SetStatusText(status);
  return deep;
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
  StartJob(std::move(request));
  return true;
}

// What the job made before its first unit becomes the picture's.
CRenderFault CPlovenarView::InstallSetUp(CRenderJob& job) {
  m_previewOwed.bOwed = false;  // made now, or the picture changed: from here the render shows
  if (m_progress.KernelPass()) {
    CDibBlock temp = job.TakeTemp();
    if (temp.IsEmpty()) return {ERenderFault::NoTempBlock, {}};
    m_doc.Picture().AdoptTemp(std::move(temp));
    return {};
  }
  CDibBlock picture = job.TakePicture();
  const CUnitPlan& plan = m_progress.Plan();
  if (!picture.IsEmpty()) {
    // Another window of the document may have asked for another size meanwhile: then
    // the picture made for this render is not the document's any more.
    if (ImageSize() == CSize{plan.nWidth, plan.nHeight}) {
      m_doc.Picture().Adopt(std::move(picture));
      if (!job.MakesPicture()) m_platform.Repaint(false);  // the preview, shown now
    }
  } else if (job.MakesPicture()) {
    return {ERenderFault::NoPicture, {}};
  }
  m_shown = m_renderPlace;  // from here on the picture shows this render's window
  CPixelPlanes planes = job.TakePlanes();
  if (!planes.IsEmpty()) {
    m_planes = std::move(planes);
    m_bColorPlanesValid = true;
  }
  return {};
}

// The recipes of the next units; false when a kernel pass cannot go on: the picture it
// reads is no longer its size.
bool CPlovenarView::UnitRecipes(std::shared_ptr<const CPixelRecipe>& recipe,
                                std::shared_ptr<const CKernelRecipe>& kernel) {
  if (m_progress.KernelPass()) {
    const CUnitPlan& plan = m_progress.Plan();
    if (m_doc.Picture().GetSize() != CSize{plan.nWidth, plan.nHeight}) return false;
    auto k = std::make_shared<CKernelRecipe>();
    k->source = m_doc.Picture().Lease();
    k->kernel = m_operators.kernel;
    k->bTraceContour = m_operators.bTraceContour;
    kernel = std::move(k);
    return true;
  }
  // The per-pixel rules as they are now; the engine's settings as the set-up took them.
  CPixelRecipe r = UnitRecipe();
  if (!m_pRecipe || !(*m_pRecipe == r)) m_pRecipe = std::make_shared<CPixelRecipe>(std::move(r));
  recipe = m_pRecipe;
  return true;
}

// Where the render's pixels go: the picture (or a kernel pass's temporary block) while it
// is the render's size, and the planes while they are.
bool CPlovenarView::UnitTarget(CUnitTarget& target) {
  const CUnitPlan& plan = m_progress.Plan();
  const CSize size{plan.nWidth, plan.nHeight};
  CImageBuffer& picture = m_doc.Picture();
  const bool bKernel = m_progress.KernelPass();
  const bool bFits = bKernel ? picture.GetTempSize() == size : picture.GetSize() == size;
  if (bFits) target.pBits = bKernel ? picture.GetTempBits() : picture.GetBits();
  target.pPlanes = bKernel ? nullptr : PlanesOfPicture();
  target.pContinuous = target.pPlanes ? m_planes.Continuous() : nullptr;
  return bFits;
}

// The planes, when they have the running render's size.
CPlaneEntry* CPlovenarView::PlanesOfPicture() {
  const CUnitPlan& plan = m_progress.Plan();
  return m_planes.Width() == plan.nWidth && m_planes.Height() == plan.nHeight
             ? m_planes.Entries()
             : nullptr;
}

// A unit committed: what it gave besides its pixels, when they went into the picture.
void CPlovenarView::Committed(const CUnitSummary& summary, bool bFits) {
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
      if (m_progress.KernelPass()) {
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

void CPlovenarView::CancelJob() { m_driver.Cancel(); }

bool CPlovenarView::WaitingForWorkers() const {
  if (!m_progress.Running() || m_progress.AbortRequested()) return false;
  return m_driver.Pending();
}

CPlovenarView::CStanding CPlovenarView::Standing() const {
  CStanding s;
  s.nSerial = m_nRenderSerial;
  s.bRunning = m_progress.Running() && !m_progress.AbortRequested() && m_driver.Active();
  if (!s.bRunning) return s;
  if (!m_driver.Installed() && m_pDeep && !m_driver.SetUpDone()) {
    s.bReference = true;
    const long long needed = std::max(m_pDeep->ReferenceStepsNeeded(), 1);
    s.dDone = std::min(static_cast<double>(m_pDeep->ReferenceStepsDone()) / needed, 1.0);
    return s;
  }
  const int nUnits = std::max(m_progress.Plan().Units(), 1);
  s.dDone = static_cast<double>(m_progress.UnitsCommitted()) / nUnits;
  return s;
}
