// Back and Forward. A step is recorded as the view leaves a state: the parameter set, where
// its picture lies, and (when the picture is all the parameters' and nothing is pending) the
// picture itself, which the kept pictures hold within their budget. The planes follow the
// kept picture only when the view lets go of them, so a step costs no copy.
#include "persist/plovenar_doc.h"
#include "view/plovenar_view.h"

namespace {

// The same fractal at another place: a preview of the old picture shows something of the
// new one.
bool SameFractal(const CParameterSet& a, const CParameterSet& b) {
  return a.m_nFormula == b.m_nFormula && a.m_bJulia == b.m_bJulia &&
         (!a.m_bJulia || (a.m_dJuliaX == b.m_dJuliaX && a.m_dJuliaY == b.m_dJuliaY)) &&
         a.m_bInsideOut == b.m_bInsideOut && a.m_dOrientRe == b.m_dOrientRe &&
         a.m_dOrientIm == b.m_dOrientIm;
}

}  // namespace

// A gesture is one step: the notches of a wheel turn, the arrow keys or + and - pressed
// while the render of the last press still runs, and every move of one drag.
void CPlovenarView::RecordStep(EStep kind, bool bContinuing) {
  if (!m_shown.bKnown) return;  // nothing shown yet: nothing to go back to
  const bool bGesture = kind != EStep::Command && kind == m_lastStep;
  const bool bMerge = bGesture && (kind == EStep::PanDrag ? bContinuing : m_progress.Requested());
  m_lastStep = kind;
  if (!bMerge) m_history.Push(LeavingStep());
}

CHistoryStep CPlovenarView::LeavingStep() {
  CHistoryStep step;
  step.params = m_params;
  step.juliaSeed = m_juliaSeed;
  step.shown = m_shown;
  if (!m_shown.bKnown || m_progress.Requested()) return step;  // coming back renders it
  // The place the picture shows: a selection may have moved the centre since.
  if (m_shown.deep) {
    MoveDeepPlace(step.params, *m_shown.deep, m_shown.place);
    const CPlaneRect window = WindowAround(
        {{step.params.m_dCenterX, step.params.m_dCenterY}, step.params.m_dMagnification},
        ImageSize());
    step.params.m_dLeft = window.dLeft;
    step.params.m_dRight = window.dRight;
    step.params.m_dBottom = window.dBottom;
    step.params.m_dTop = window.dTop;
  } else {
    step.params.m_dCenterX = m_shown.place.centre.re;
    step.params.m_dCenterY = m_shown.place.centre.im;
    step.params.m_dMagnification = m_shown.place.dMagnification;
    step.params.m_dLeft = m_shown.window.dLeft;
    step.params.m_dRight = m_shown.window.dRight;
    step.params.m_dBottom = m_shown.window.dBottom;
    step.params.m_dTop = m_shown.window.dTop;
  }
  const CImageBuffer& picture = m_doc.Picture();
  if (!PictureIsWhole() || !picture.GetBits() || picture.GetSize() != ImageSize()) return step;
  auto kept = std::make_unique<CKeptPicture>();
  kept->picture = picture.Lease();
  kept->nMaxIterReached = m_nMaxIterReached;
  kept->bOrbitStats = m_bOrbitStats;
  kept->nOrbitArraySize = m_nOrbitArraySize;
  kept->lastPixel = m_lastPixel;
  step.nKept = m_history.Kept().Keep(std::move(kept));
  SettlePlanesOwed(false);
  if (m_bColorPlanesValid && PlanesFitPicture()) m_nPlanesOwedTo = step.nKept;
  return step;
}

// The planes go to the kept picture they describe (bGive), or stay the view's.
void CPlovenarView::SettlePlanesOwed(bool bGive) {
  const std::uint64_t nTicket = m_nPlanesOwedTo;
  m_nPlanesOwedTo = 0;
  if (!bGive || nTicket == 0 || !m_history.Kept().GivePlanes(nTicket, m_planes)) return;
  m_bColorPlanesValid = false;
}

void CPlovenarView::OnBack() {
  if (!CanGoBack()) return;
  SettlePlanesOwed(true);  // a kept picture the view leaves takes its planes along
  std::unique_ptr<CKeptPicture> kept = m_history.TakeNeighbourPicture(true);
  GoTo(m_history.Back(LeavingStep()), std::move(kept));
}

void CPlovenarView::OnForward() {
  if (!CanGoForward()) return;
  SettlePlanesOwed(true);
  std::unique_ptr<CKeptPicture> kept = m_history.TakeNeighbourPicture(false);
  GoTo(m_history.Forward(LeavingStep()), std::move(kept));
}

// The view takes the step's state: its kept picture at once, or a render (shown first as a
// preview of the present picture when it is the same fractal).
void CPlovenarView::GoTo(const CHistoryStep& step, std::unique_ptr<CKeptPicture> kept) {
  m_lastStep = EStep::Command;
  m_nWheelRest = 0;
  CancelJob();
  m_progress.GiveUp();
  SettlePlanesOwed(true);
  const bool bSameFractal = SameFractal(m_params, step.params);
  m_params = step.params;
  m_juliaSeed = step.juliaSeed;
  ClearSelection();
  m_sel.rcTracker = CRect{};
  m_sel.bFresh = false;
  const CSize size = ImageSize();
  if (kept && kept->picture->Block().Width() == size.cx &&
      kept->picture->Block().Height() == size.cy) {
    m_doc.Picture().Adopt(std::move(kept->picture));
    m_planes = std::move(kept->planes);
    m_bColorPlanesValid = CUnitPlan::HasPlanes(size.cx, size.cy) && PlanesFitPicture();
    m_nMaxIterReached = kept->nMaxIterReached;
    m_bOrbitStats = kept->bOrbitStats;
    m_nOrbitArraySize = kept->nOrbitArraySize;
    m_lastPixel = kept->lastPixel;
    m_shown = step.shown;
    NoteWholePicture();
    SyncColorDialog();
    m_platform.Repaint(false);
    return;
  }
  if (bSameFractal) {
    ShowPreview(PlacementInShown());
  }
  RequestRender();
}

void CPlovenarView::NoteWholePicture() {
  m_bPictureWhole = true;
  m_nWholeChanges = m_doc.Picture().Changes();
}

bool CPlovenarView::PictureIsWhole() const {
  return m_bPictureWhole && m_doc.Picture().Changes() == m_nWholeChanges;
}
