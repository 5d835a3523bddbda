// The commands that change a view's parameter set: zoom, Julia, reset, formula choice,
// the toggles and the parameters and orientation dialogs' OK.
#include "base/truncate.h"
#include "persist/plovenar_doc.h"
#include "plane/deep_place.h"
#include "view/plovenar_view.h"

void CPlovenarView::ClearSelection() {
  m_sel.plane = CPlaneRect{};
  m_sel.framePlane = CPlaneRect{};
  m_sel.deep.reset();
}

void CPlovenarView::OnZoom() {
  m_sel.rcTracker = CRect{};
  if (!HasSelection()) return;
  if (m_sel.deep) {
    ZoomDeep();
    return;
  }
  if (!m_app.g_bNewViewOnZoom) RecordStep();  // a new window starts a history of its own
  CParameterSet& p = m_params;
  const double dLog2From = Log2Magnification(p);
  const int nLimitBefore = p.m_nMaxIter, nByRuleBefore = m_nLimitByRule;
  m_saved = {p.m_dLeft, p.m_dRight, p.m_dBottom, p.m_dTop};
  p.m_dLeft = p.m_dJuliaLeft = m_sel.plane.dLeft;
  p.m_dRight = p.m_dJuliaRight = m_sel.plane.dRight;
  p.m_dBottom = p.m_dJuliaBottom = m_sel.plane.dBottom;
  p.m_dTop = p.m_dJuliaTop = m_sel.plane.dTop;
  ClearSelection();
  m_sel.bFresh = false;
  // The box's magnification decides the limit; a spawned window works its own out again.
  const double dMagnification = p.m_dMagnification;
  if (!p.m_bJulia || p.m_bJuliaFixed) {
    MagnificationFromWindow();
    FollowLimit(dLog2From);
  }
  if (m_app.g_bNewViewOnZoom) {
    p.m_dMagnification = dMagnification;
    SpawnNewView(false);
    RestoreAfterSpawn();
    p.m_nMaxIter = nLimitBefore;
    m_nLimitByRule = nByRuleBefore;
    return;
  }
  RequestRender();
}

// A box on a deep picture: the place moves in arbitrary precision, from the picture's frame.
void CPlovenarView::ZoomDeep() {
  const CParameterSet before = m_params;
  CParameterSet moved = m_params;
  const CSize size = ImageSize();
  // A box that would take the place past the range zooms nowhere.
  if (!MoveDeepPlace(moved, *m_sel.deep, SelectionPlacement(m_sel.framePlane, size))) return;
  if (!m_app.g_bNewViewOnZoom) RecordStep();
  CParameterSet& p = m_params;
  const double dLog2From = Log2Magnification(p);
  const int nByRuleBefore = m_nLimitByRule;
  p = moved;
  FollowLimit(dLog2From);
  p.m_dJuliaLeft = m_sel.plane.dLeft;
  p.m_dJuliaRight = m_sel.plane.dRight;
  p.m_dJuliaBottom = m_sel.plane.dBottom;
  p.m_dJuliaTop = m_sel.plane.dTop;
  ComputeWindow();
  ClearSelection();
  m_sel.bFresh = false;
  if (m_app.g_bNewViewOnZoom) {
    SpawnNewView(false);
    m_params = before;
    m_nLimitByRule = nByRuleBefore;
    m_sel.rcTracker = CRect{};
    return;
  }
  RequestRender();
}

void CPlovenarView::RestoreAfterSpawn() {
  if (!m_saved.IsValid()) return;
  CParameterSet& p = m_params;
  p.m_dLeft = p.m_dJuliaLeft = m_saved.dLeft;
  p.m_dRight = p.m_dJuliaRight = m_saved.dRight;
  p.m_dBottom = p.m_dJuliaBottom = m_saved.dBottom;
  p.m_dTop = p.m_dJuliaTop = m_saved.dTop;
  p.m_dCenterX = m_savedCenter.re;
  p.m_dCenterY = m_savedCenter.im;
  ClearSelection();
  m_sel.rcTracker = CRect{};
}

void CPlovenarView::OnDrawJulia() {
  if (!m_app.g_bNewViewOnZoom) RecordStep();  // a new window starts a history of its own
  DrawJulia();
}

void CPlovenarView::OnDrawJuliaOf(CComplex c) {
  if (m_params.m_bJulia) return;
  // The selection a box about c would leave (SelectionToPlane), its middle c to the bit.
  const CShownPlace shown = ShownPlace();
  ClearSelection();
  m_sel.plane = {c.re, c.re, c.im, c.im};
  if (shown.deep && NeedsDeep(m_params, ImageSize())) {
    m_sel.deep = shown.deep;  // the centre stays where the deep place has it
  } else {
    m_savedCenter = {m_params.m_dCenterX, m_params.m_dCenterY};
    m_params.m_dCenterX = c.re;
    m_params.m_dCenterY = c.im;
  }
  OnDrawJulia();
}

void CPlovenarView::DrawJulia() {
  CParameterSet& p = m_params;
  // On a deep picture the selection leaves the centre where it was: its box holds the seed.
  const bool bDeepBox = m_sel.deep && m_sel.plane.dRight >= m_sel.plane.dLeft;
  const CComplex deepSeed{m_sel.plane.dLeft + (m_sel.plane.dRight - m_sel.plane.dLeft) / 2,
                          m_sel.plane.dBottom + (m_sel.plane.dTop - m_sel.plane.dBottom) / 2};
  const CParameterSet before = p;
  const bool bJulia = p.m_bJulia;
  const bool bJuliaFixed = p.m_bJuliaFixed;
  p.m_dMagnification = 1;
  m_savedCenter = {0, 0};
  p.m_bJulia = true;
  p.m_bJuliaFixed = false;
  m_sel.bFresh = false;
  if (m_app.g_bNewViewOnZoom) {
    m_saved = {p.m_dLeft, p.m_dRight, p.m_dBottom, p.m_dTop};
    p.m_dLeft = p.m_dBottom = -1;
    p.m_dRight = p.m_dTop = 1;
    p.m_dJuliaLeft = m_sel.plane.dLeft;
    p.m_dJuliaRight = m_sel.plane.dRight;
    p.m_dJuliaBottom = m_sel.plane.dBottom;
    p.m_dJuliaTop = m_sel.plane.dTop;
    ClearSelection();
    SpawnNewView(true);
    RestoreAfterSpawn();
    p.m_bJulia = bJulia;
    p.m_bJuliaFixed = bJuliaFixed;
    if (bDeepBox) p = before;  // the deep place stays this window's
    return;
  }
  p.m_dLeft = p.m_dBottom = -1;
  p.m_dRight = p.m_dTop = 1;
  p.m_dJuliaLeft = p.m_dJuliaBottom = -1.5;
  p.m_dJuliaRight = p.m_dJuliaTop = 1.5;
  // The selection moved the centre to its middle: that point is the seed.
  m_juliaSeed = bDeepBox ? deepSeed : CComplex{p.m_dCenterX, p.m_dCenterY};
  p.m_dCenterX = p.m_dCenterY = 0;
  m_sel.rcTracker = CRect{};
  RequestRender();
}

void CPlovenarView::OnClearRectangle() {
  const bool bDeep = m_sel.deep != nullptr;
  ClearSelection();
  CParameterSet& p = m_params;
  if (!bDeep) {  // a box on a deep picture never moved the centre
    p.m_dCenterX = p.m_dLeft + (p.m_dRight - p.m_dLeft) / 2;
    p.m_dCenterY = p.m_dBottom + (p.m_dTop - p.m_dBottom) / 2;
  }
  m_sel.rcTracker = CRect{};
  m_sel.bFresh = false;
  if (!m_progress.Requested()) m_platform.Repaint(true);
}

void CPlovenarView::OnReset() {
  RecordStep();
  m_params.m_dCenterX = m_params.m_dCenterY = 0;
  m_params.m_dMagnification = 1;
  ComputeWindow();
  RequestRender();
}

void CPlovenarView::OnDraw() { RequestRender(); }

void CPlovenarView::OnDrawFractal() {
  if (m_params.m_bJulia) RecordStep();
  DrawFractal();
}

void CPlovenarView::DrawFractal() {
  m_params.m_bJulia = false;
  m_params.m_bJuliaFixed = true;
  RequestRender();
}

void CPlovenarView::OnFormula(int nFormula) {
  RecordStep();
  m_params.m_dMagnification = 1;
  m_params.m_dCenterX = m_params.m_dCenterY = 0;
  m_params.m_strFormulaTag = std::to_string(nFormula) + ".) ";
  m_params.m_nFormula = nFormula;
  DrawFractal();
}

void CPlovenarView::OnFilter(int nFilter) {
  // The fractal-dimension filters need a variant; one that was never chosen gets the
  // filter's usual one.
  const bool bNeedsVariant = nFilter == 27 || nFilter == 33 || nFilter == 35 ||
                             nFilter == 37 || nFilter == 38;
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

void CPlovenarView::OnZeroInit() { m_params.m_bZeroInit = !m_params.m_bZeroInit; }

void CPlovenarView::OnOrientation(double dRe, double dIm) {
  RecordStep();
  m_params.m_dOrientRe = dRe;
  m_params.m_dOrientIm = dIm;
  m_params.m_bZeroInit = true;
  RequestRender();
}

CParameterValues CPlovenarView::ParameterDialogValues() const {
  const CParameterSet& p = m_params;
  CParameterValues v;
  v.dMagnification = p.m_dMagnification;
  v.dCenterX = p.m_dCenterX;
  v.dCenterY = p.m_dCenterY;
  v.nMaxIter = p.m_nMaxIter;
  v.dBailout = p.m_nBailout;
  v.dUpperWatermark = p.m_dUpperWatermark;
  v.dLowerWatermark = p.m_dLowerWatermark;
  v.dBayFactor1 = p.m_dBayFactor1;
  v.dBayFactor2 = p.m_dBayFactor2;
  v.dStrands = p.m_dStrands;
  v.dJuliaX = p.m_bJulia ? p.m_dJuliaX : 0;
  v.dJuliaY = p.m_bJulia ? p.m_dJuliaY : 0;
  v.place = DeepPlaceFields(p, ImageSize());
  return v;
}

void CPlovenarView::OnParameters(const CParameterValues& v) {
  RecordStep();
  CParameterSet& p = m_params;
  const CPlaceText shown = DeepPlaceFields(p, ImageSize());
  p.m_dMagnification = v.dMagnification;
  p.m_dCenterX = v.dCenterX;
  p.m_dCenterY = v.dCenterY;
  // The same doubles, and the digits beyond them where the place needs them.
  const bool bFreshJulia = p.m_bJulia && !p.m_bJuliaFixed;
  if (!v.place.IsEmpty() && !bFreshJulia && KeepsPlaceText(v.place, shown, p, ImageSize())) {
    SetDeepPlace(p, v.place.strCenterX, v.place.strCenterY, v.place.strMagnification);
  }
  p.m_nMaxIter = v.nMaxIter;
  p.m_dUpperWatermark = v.dUpperWatermark;
  p.m_dLowerWatermark = v.dLowerWatermark;
  p.m_dBayFactor1 = v.dBayFactor1;
  p.m_dBayFactor2 = v.dBayFactor2;
  p.m_dStrands = v.dStrands;
  p.m_nBailout = frm::T(v.dBailout);
  if (p.m_bJulia) {
    p.m_dJuliaX = v.dJuliaX;
    p.m_dJuliaY = v.dJuliaY;
    RequestRender();
  } else if (v.dJuliaX != 0 || v.dJuliaY != 0) {
    // A typed point becomes the constant of a new Julia set.
    p.m_dJuliaX = p.m_dCenterX = v.dJuliaX;
    p.m_dJuliaY = p.m_dCenterY = v.dJuliaY;
    m_sel.plane = {v.dJuliaX - 1, v.dJuliaX + 1, v.dJuliaY - 1, v.dJuliaY + 1};
    DrawJulia();
  } else {
    p.m_dJuliaX = p.m_dJuliaY = 0;
    RequestRender();
  }
}
