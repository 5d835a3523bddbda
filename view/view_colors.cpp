// Recolouring from the planes, the separation commands, colour cycling and the view's side
// of the colour-controls dialog.
#include <cmath>

#include "persist/plovenar_doc.h"
#include "view/plovenar_view.h"

namespace {

// Pictures above 1024 in either dimension have no planes: nothing recolours them, and the
// colour controls leave them alone.
bool IsLarge(CSize size) { return !CUnitPlan::HasPlanes(size.cx, size.cy); }

}  // namespace

// The picture from its planes under the colours the view holds.
void CPlovenarView::MapColorsFromPlanes() {
  const bool bWhole = PictureIsWhole();  // new colours of the parameters' own picture
  if (m_params.m_gradient.bOn && m_planes.Continuous()) {
    m_doc.Picture().MapGradient(m_planes, *GradientTable());
  } else if (!m_doc.Picture().MapColors(m_params.m_nStepRed, m_params.m_nStepGreen,
                                 m_params.m_nStepBlue, m_params.m_nStartRed,
                                 m_params.m_nStartGreen, m_params.m_nStartBlue, m_planes,
                                 m_params.m_nSeparationOrder)) {
    m_platform.MessageBox("Color shift error");
  }
  if (bWhole) NoteWholePicture();
}

bool CPlovenarView::PlanesFitPicture() const {
  const CSize size = ImageSize();
  return !m_planes.IsEmpty() && m_planes.Width() == size.cx && m_planes.Height() == size.cy &&
         m_doc.Picture().GetSize() == size;
}

void CPlovenarView::RemapColors() {
  if (IsLarge(ImageSize()) || !PlanesFitPicture()) return;
  MapColorsFromPlanes();
  if (m_pColorDlg->IsOpen()) {
    m_pColorDlg->SetStarts({m_params.m_nStartRed, m_params.m_nStartGreen, m_params.m_nStartBlue});
    m_pColorDlg->DataExchange();
    m_pColorDlg->ScrollBarsFromStarts();
  }
  m_platform.Repaint(false);
}

void CPlovenarView::CycleStep() {
  if (IsLarge(ImageSize())) return;
  if (m_params.m_gradient.bOn && m_planes.Continuous()) {
    // The gradient cycles by its offset, a 256th of its length a step.
    m_params.m_gradient.dOffset += m_cycling.bForward ? 1.0 / 256 : -1.0 / 256;
    m_params.m_gradient.dOffset -= std::floor(m_params.m_gradient.dOffset);
  } else {
    m_cycling.Step(m_params);
  }
  RemapColors();
}

void CPlovenarView::OnSeparationOrder(int nOrder) {
  m_params.m_nSeparationOrder = nOrder;
  RemapColors();
}

void CPlovenarView::OnColorSeparation() {
  m_params.m_bColorSeparation = !m_params.m_bColorSeparation;
  RequestRender();
}

void CPlovenarView::OnCycle() {
  if (IsLarge(ImageSize())) return;
  // Cycling needs planes that describe the picture; without them it does not start.
  if (!m_progress.Requested() && !m_cycling.bOn && PlanesFitPicture()) {
    m_cycling.bOn = true;
    m_pColorDlg->m_bCyclePressed = true;
    return;
  }
  m_cycling.bOn = false;
  if (m_pColorDlg->IsOpen()) {
    m_pColorDlg->m_bCyclePressed = false;
    m_pColorDlg->SetStarts({m_params.m_nStartRed, m_params.m_nStartGreen, m_params.m_nStartBlue});
    m_pColorDlg->SetMode(m_cycling.bForward);
    m_pColorDlg->DataExchange();
    m_pColorDlg->ScrollBarsFromStarts();
  }
}

void CPlovenarView::OnColorControls() {
  if (m_pColorDlg->IsOpen()) {
    m_pColorDlg->Close();
  } else {
    m_pColorDlg->Open({m_params.m_nStepRed, m_params.m_nStepGreen, m_params.m_nStepBlue},
                      {m_params.m_nStartRed, m_params.m_nStartGreen, m_params.m_nStartBlue},
                      m_cycling.bForward);
  }
}

// The open dialog shows the colours the view holds (after a file or a render changed them).
void CPlovenarView::SyncColorDialog() {
  if (!m_pColorDlg->IsOpen()) return;
  m_pColorDlg->SetStarts({m_params.m_nStartRed, m_params.m_nStartGreen, m_params.m_nStartBlue});
  m_pColorDlg->SetSteps({m_params.m_nStepRed, m_params.m_nStepGreen, m_params.m_nStepBlue});
}

// The view reads the six fields as signed integers, valid or not.
void CPlovenarView::ReadColorFields() {
  m_params.m_nStartRed = m_pColorDlg->ReadStart(0);
  m_params.m_nStartGreen = m_pColorDlg->ReadStart(1);
  m_params.m_nStartBlue = m_pColorDlg->ReadStart(2);
  m_params.m_nStepRed = m_pColorDlg->ReadStep(0);
  m_params.m_nStepGreen = m_pColorDlg->ReadStep(1);
  m_params.m_nStepBlue = m_pColorDlg->ReadStep(2);
}

void CPlovenarView::ApplyFromColorDialog() {
  m_pColorDlg->DataExchange();
  ReadColorFields();
  m_pColorDlg->SetMode(m_cycling.bForward);
  if (!PlanesFitPicture()) return;  // the settings are recorded; there is nothing to map
  MapColorsFromPlanes();
  m_platform.Repaint(false);
}

// "Forward" and "Reverse": a press that changes the mode first turns all three channels
// around; every press makes one step.
void CPlovenarView::TurnCycling(bool bForward) {
  ReadColorFields();
  m_cycling.TurnTo(bForward);
  m_pColorDlg->SetMode(m_cycling.bForward);
  CycleStep();
}

// ---- The dialog's buttons, scroll bars and close box. Each first takes the fields as
// typed (the range message shows when one is not 0..255).

void CPlovenarView::OnColorApplyButton() {
  m_pColorDlg->DataExchange();
  if (!IsLarge(ImageSize())) ApplyFromColorDialog();
  m_pColorDlg->ScrollBarsFromStarts();
}

void CPlovenarView::OnColorInvertButton() {
  m_pColorDlg->DataExchange();
  m_pColorDlg->InvertStarts();
  if (!IsLarge(ImageSize())) ApplyFromColorDialog();
  m_pColorDlg->ScrollBarsFromStarts();
}

void CPlovenarView::OnColorScroll(int nChannel, EScrollRequest request, int nPosition) {
  if (!m_pColorDlg->Scroll(nChannel, request, nPosition)) return;
  m_pColorDlg->DataExchange();
  if (IsLarge(ImageSize())) return;
  ReadColorFields();
  m_pColorDlg->SetMode(m_cycling.bForward);
  RemapColors();
}

void CPlovenarView::OnColorForwardButton() {
  m_pColorDlg->DataExchange();
  if (!IsLarge(ImageSize())) TurnCycling(true);
  m_pColorDlg->ScrollBarsFromStarts();
}

void CPlovenarView::OnColorReverseButton() {
  m_pColorDlg->DataExchange();
  if (!IsLarge(ImageSize())) TurnCycling(false);
  m_pColorDlg->ScrollBarsFromStarts();
}

void CPlovenarView::OnColorCycleButton() {
  m_pColorDlg->DataExchange();
  OnCycle();
}

void CPlovenarView::OnColorCloseBox() {
  if (!IsLarge(ImageSize())) m_pColorDlg->Close();
}
