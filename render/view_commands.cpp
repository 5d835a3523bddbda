// The commands that change a view's parameter set: zoom, Julia, reset, formula choice,
// the toggles and the parameters and orientation dialogs' OK.
#include "base/truncate.h"
#include "persist/plovenar_doc.h"
#include "render/plovenar_view.h"

namespace {

void ClearSelection(CPlovenarView& v) {
  v.m_dSelLeft = v.m_dSelRight = v.m_dSelBottom = v.m_dSelTop = 0;
}

}  // namespace

void CPlovenarView::OnZoom() {
  m_doc.m_rcTracker = CRect{};
  if (!HasSelection()) return;
  // The old window must be saved before the selection overwrites it; RestoreAfterSpawn reads it
  // back.
  m_dSavedLeft = m_params.m_dLeft;
  m_dSavedRight = m_params.m_dRight;
  m_dSavedBottom = m_params.m_dBottom;
  m_dSavedTop = m_params.m_dTop;
  m_params.m_dLeft = m_params.m_dJuliaLeft = m_dSelLeft;
  m_params.m_dRight = m_params.m_dJuliaRight = m_dSelRight;
  m_params.m_dBottom = m_params.m_dJuliaBottom = m_dSelBottom;
  m_params.m_dTop = m_params.m_dJuliaTop = m_dSelTop;
  ClearSelection(*this);
  // With new views on, m_params holds the selected window only while SpawnNewView runs. Afterwards
  // this view takes back its own window and requests no render here.
  if (m_app.g_bNewViewOnZoom == 1) {
    m_app.g_bSpawnPending = 1;
    SpawnNewView();
    RestoreAfterSpawn();
    return;
  }
  // In a fresh Julia render the window stays ±2; the selection only moved the centre.
  if (m_params.m_bJulia == 0 || m_params.m_bJuliaFixed == 1) MagnificationFromWindow();
  RequestRender();
}

void CPlovenarView::RestoreAfterSpawn() {
  // A saved window that is empty or reversed is not restored; the method then changes nothing, not
  // even the selection or the tracker.
  if (!(m_dSavedLeft < m_dSavedRight && m_dSavedBottom < m_dSavedTop)) return;
  m_params.m_dLeft = m_params.m_dJuliaLeft = m_dSavedLeft;
  m_params.m_dRight = m_params.m_dJuliaRight = m_dSavedRight;
  m_params.m_dBottom = m_params.m_dJuliaBottom = m_dSavedBottom;
  m_params.m_dTop = m_params.m_dJuliaTop = m_dSavedTop;
  m_params.m_dCenterX = m_dSavedCenterX;
  m_params.m_dCenterY = m_dSavedCenterY;
  ClearSelection(*this);
  m_doc.m_rcTracker = CRect{};
}

void CPlovenarView::OnDrawJulia() {
  // The spawn branch puts both flags back at its end, so this view stays in the mode it had. The
  // branch that draws in place keeps the new flags.
  const int bJulia = m_params.m_bJulia;
  const int bJuliaFixed = m_params.m_bJuliaFixed;
  m_params.m_dMagnification = 1;
  m_dSavedCenterX = m_dSavedCenterY = 0;
  m_params.m_bJulia = 1;
  m_params.m_bJuliaFixed = 0;
  if (m_app.g_bNewViewOnZoom == 1) {
    m_app.g_bSpawnPending = 1;
    m_app.g_bSpawnJulia = 1;
    m_dSavedLeft = m_params.m_dLeft;
    m_dSavedRight = m_params.m_dRight;
    m_dSavedBottom = m_params.m_dBottom;
    m_dSavedTop = m_params.m_dTop;
    // For the spawn, the plane window becomes ±1 and the selection goes into the Julia window. The
    // in-place branch below uses a fixed ±1.5 Julia window instead.
    m_params.m_dLeft = m_params.m_dBottom = -1;
    m_params.m_dRight = m_params.m_dTop = 1;
    m_params.m_dJuliaLeft = m_dSelLeft;
    m_params.m_dJuliaRight = m_dSelRight;
    m_params.m_dJuliaBottom = m_dSelBottom;
    m_params.m_dJuliaTop = m_dSelTop;
    ClearSelection(*this);
    SpawnNewView();
    // Both flags are up only around SpawnNewView; this view's own window and Julia flags come back
    // after they are lowered.
    m_app.g_bSpawnPending = 0;
    m_app.g_bSpawnJulia = 0;
    RestoreAfterSpawn();
    m_params.m_bJulia = bJulia;
    m_params.m_bJuliaFixed = bJuliaFixed;
    return;
  }
  m_params.m_dLeft = m_params.m_dBottom = -1;
  m_params.m_dRight = m_params.m_dTop = 1;
  m_params.m_dJuliaLeft = m_params.m_dJuliaBottom = -1.5;
  m_params.m_dJuliaRight = m_params.m_dJuliaTop = 1.5;
  // The last painted selection moved the centre to its middle: that point is the seed.
  m_dJuliaCenterX = m_params.m_dCenterX;
  m_dJuliaCenterY = m_params.m_dCenterY;
  // The centre may be zeroed only after the seed has been copied from it; in the other order the
  // seed would be 0.
  m_params.m_dCenterX = m_params.m_dCenterY = 0;
  m_doc.m_rcTracker = CRect{};
  RequestRender();
}

void CPlovenarView::OnClearRectangle() {
  ClearSelection(*this);
  // The centre returns to the middle of the current window, as a selection may have moved it:
  // edges -2 and 1 give -2 + 3 / 2 = -0.5.
  m_params.m_dCenterX = m_params.m_dLeft + (m_params.m_dRight - m_params.m_dLeft) / 2;
  m_params.m_dCenterY = m_params.m_dBottom + (m_params.m_dTop - m_params.m_dBottom) / 2;
  m_doc.m_rcTracker = CRect{};
  m_bSelPending = 0;
  // The window itself is unchanged, so a repaint is enough, and it is left out while a render is
  // requested.
  if (m_bRenderRequested == 0) m_platform.Repaint(true);
}

// Only the centre, magnification and window are reset; formula, filter and Julia flags are not
// assigned here.
void CPlovenarView::OnReset() {
  m_params.m_dCenterX = m_params.m_dCenterY = 0;
  m_params.m_dMagnification = 1;
  ComputeWindow();
  RequestRender();
}

void CPlovenarView::OnDraw() { RequestRender(); }

void CPlovenarView::OnDrawFractal() {
  m_params.m_bJulia = 0;
  m_params.m_bJuliaFixed = 1;
  RequestRender();
}

// Choosing a formula also leaves Julia mode, since OnDrawFractal sets the flags and requests the
// render. Formula 5 gets the tag "5.) ".
void CPlovenarView::OnFormula(int nFormula) {
  m_params.m_dMagnification = 1;
  m_params.m_dCenterX = m_params.m_dCenterY = 0;
  m_params.m_strFormulaTag = std::to_string(nFormula) + ".) ";
  m_params.m_nFormula = nFormula;
  OnDrawFractal();
}

void CPlovenarView::OnFilter(int nFilter) {
  // The fractal-dimension filters need a variant; one that was never chosen gets the
  // filter's usual one.
  const bool bNeedsVariant = nFilter == 27 || nFilter == 33 || nFilter == 35 ||
                             nFilter == 37 || nFilter == 38;
  // A variant within 1..10 is kept. With variant 0, filter 27 gets 8 and filter 33 gets 4; filters
  // not listed above leave the variant as it is.
  if (bNeedsVariant && (m_params.m_nFdVariant < 1 || m_params.m_nFdVariant > 10)) {
    m_params.m_nFdVariant = nFilter == 27 ? 8 : 4;
  }
  m_params.m_nFilter = nFilter;
  RequestRender();
}

void CPlovenarView::OnFdVariant(int nVariant) {
  m_params.m_nFdVariant = nVariant;
  RequestRender();
}

void CPlovenarView::OnColorMethod(int nMethod) {
  m_params.m_nColorMethod = nMethod;
  RequestRender();
}

void CPlovenarView::OnInsideOut() {
  m_params.m_bInsideOut = !m_params.m_bInsideOut;
  RequestRender();
}

// Only flips the flag, without requesting a render as OnInsideOut does. OnOrientation sets the
// same flag to 1 whatever it was.
void CPlovenarView::OnZeroInit() { m_params.m_bZeroInit = !m_params.m_bZeroInit; }

void CPlovenarView::OnOrientation(double dRe, double dIm) {
  m_params.m_dOrientRe = dRe;
  m_params.m_dOrientIm = dIm;
  m_params.m_bZeroInit = 1;
  RequestRender();
}

CParameterValues CPlovenarView::ParameterDialogValues() const {
  CParameterValues v;
  v.dMagnification = m_params.m_dMagnification;
  v.dCenterX = m_params.m_dCenterX;
  v.dCenterY = m_params.m_dCenterY;
  v.nMaxIter = m_params.m_nMaxIter;
  v.dBailout = m_params.m_nBailout;
  v.dUpperWatermark = m_params.m_dUpperWatermark;
  v.dLowerWatermark = m_params.m_dLowerWatermark;
  v.dBayFactor1 = m_params.m_dBayFactor1;
  v.dBayFactor2 = m_params.m_dBayFactor2;
  v.dStrands = m_params.m_dStrands;
  // Outside Julia mode the point is shown as 0, whatever m_params holds. OnParameters takes a
  // nonzero point there as a wish for a new Julia set, so an old constant shown here would start
  // one on a plain OK.
  v.dJuliaX = m_params.m_bJulia ? m_params.m_dJuliaX : 0;
  v.dJuliaY = m_params.m_bJulia ? m_params.m_dJuliaY : 0;
  return v;
}

// Stores the common values, then takes one of three ways: in Julia mode the constant is updated
// and rendered, otherwise a nonzero point starts a Julia set, and a zero point just renders.
void CPlovenarView::OnParameters(const CParameterValues& v) {
  m_params.m_dMagnification = v.dMagnification;
  m_params.m_dCenterX = v.dCenterX;
  m_params.m_dCenterY = v.dCenterY;
  m_params.m_nMaxIter = v.nMaxIter;
  m_params.m_dUpperWatermark = v.dUpperWatermark;
  m_params.m_dLowerWatermark = v.dLowerWatermark;
  m_params.m_dBayFactor1 = v.dBayFactor1;
  m_params.m_dBayFactor2 = v.dBayFactor2;
  m_params.m_dStrands = v.dStrands;
  m_params.m_nBailout = frm::T(v.dBailout);
  if (m_params.m_bJulia) {
    m_params.m_dJuliaX = v.dJuliaX;
    m_params.m_dJuliaY = v.dJuliaY;
    RequestRender();
  } else if (v.dJuliaX != 0 || v.dJuliaY != 0) {
    // A typed point becomes the constant of a new Julia set.
    m_params.m_dJuliaX = m_params.m_dCenterX = v.dJuliaX;
    m_params.m_dJuliaY = m_params.m_dCenterY = v.dJuliaY;
    // Stands in for a selection drawn by hand, one unit to each side: 0.25 gives -0.75 to 1.25.
    // OnDrawJulia reads it when it spawns a view; when it draws in place it takes the seed from
    // the centre set above.
    m_dSelLeft = v.dJuliaX - 1;
    m_dSelRight = v.dJuliaX + 1;
    m_dSelBottom = v.dJuliaY - 1;
    m_dSelTop = v.dJuliaY + 1;
    // Sets the magnification back to 1, so the one stored above does not last in this case.
    OnDrawJulia();
  } else {
    m_params.m_dJuliaX = m_params.m_dJuliaY = 0;
    RequestRender();
  }
}
