// Recolouring from the planes, the separation commands, colour cycling and the view's side
// of the colour-controls dialog.
#include "persist/plovenar_doc.h"
#include "render/plovenar_view.h"

namespace {

bool IsLarge(int w, int h) { return w > kPlaneLimit || h > kPlaneLimit; }

// One bounce step of a start value: up by the step until it would pass 255, then down
// until it would pass 0.
void Bounce(int& nStart, int nStep, int& bUp) {
  if (bUp) {
    const int t = nStart + nStep;
    if (t > 255) {
      bUp = 0;
      nStart -= nStep;
    } else {
      nStart = t;
    }
  } else {
    const int t = nStart - nStep;
    if (t < 0) {
      bUp = 1;
      nStart += nStep;
    } else {
      nStart = t;
    }
  }
}

}  // namespace

bool CPlovenarView::PlanesFitPicture() const {
  return !m_planes.IsEmpty() && m_planes.Width() == m_nWidth &&
         m_planes.Height() == m_nHeight && m_doc.m_dib.GetSize() == CSize{m_nWidth, m_nHeight};
}

void CPlovenarView::RemapColors() {
  if (IsLarge(m_nWidth, m_nHeight) || !PlanesFitPicture()) return;
  if (!m_doc.m_dib.MapColors(m_params.m_nStepRed, m_params.m_nStepGreen, m_params.m_nStepBlue,
                             m_params.m_nStartRed, m_params.m_nStartGreen, m_params.m_nStartBlue,
                             m_planes, m_params.m_nSeparationOrder)) {
    m_platform.MessageBox("Color shift error");
  }
  if (m_pColorDlg->IsOpen()) {
    m_pColorDlg->SetStarts({m_params.m_nStartRed, m_params.m_nStartGreen, m_params.m_nStartBlue});
    m_pColorDlg->DataExchange();
    m_pColorDlg->ScrollBarsFromStarts();
  }
  m_platform.Repaint(false);
}

void CPlovenarView::CycleStep() {
  if (IsLarge(m_nWidth, m_nHeight)) return;
  Bounce(m_params.m_nStartRed, m_params.m_nStepRed, m_bCycleUpRed);
  Bounce(m_params.m_nStartGreen, m_params.m_nStepGreen, m_bCycleUpGreen);
  Bounce(m_params.m_nStartBlue, m_params.m_nStepBlue, m_bCycleUpBlue);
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
  if (IsLarge(m_nWidth, m_nHeight)) return;
  // Cycling needs planes that describe the picture; without them it does not start.
  if (m_bRenderRequested == 0 && m_bCycling == 0 && PlanesFitPicture()) {
    m_bCycling = 1;
    m_pColorDlg->m_bCyclePressed = true;
    return;
  }
  m_bCycling = 0;
  if (m_pColorDlg->IsOpen()) {
    m_pColorDlg->m_bCyclePressed = false;
    m_pColorDlg->SetStarts({m_params.m_nStartRed, m_params.m_nStartGreen, m_params.m_nStartBlue});
    m_pColorDlg->SetMode(m_bCycleForward);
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
                      m_bCycleForward);
  }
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
  m_pColorDlg->SetMode(m_bCycleForward);
  if (!PlanesFitPicture()) return;  // the settings are recorded; there is nothing to map
  if (!m_doc.m_dib.MapColors(m_params.m_nStepRed, m_params.m_nStepGreen, m_params.m_nStepBlue,
                             m_params.m_nStartRed, m_params.m_nStartGreen, m_params.m_nStartBlue,
                             m_planes, m_params.m_nSeparationOrder)) {
    m_platform.MessageBox("Color shift error");
  }
  m_platform.Repaint(false);
}

// "Forward" and "Reverse": a press that changes the mode first turns all three channels
// around; every press makes one step.
void CPlovenarView::TurnCycling(bool bForward) {
  ReadColorFields();
  if (m_bCycleForward != (bForward ? 1 : 0)) {
    m_bCycleUpRed = !m_bCycleUpRed;
    m_bCycleUpGreen = !m_bCycleUpGreen;
    m_bCycleUpBlue = !m_bCycleUpBlue;
    m_bCycleForward = bForward ? 1 : 0;
  }
  m_pColorDlg->SetMode(m_bCycleForward);
  CycleStep();
}

void CPlovenarView::OnColorMessage(int nMessage, int nCode) {
  if (IsLarge(m_nWidth, m_nHeight)) return;  // no planes, no dialog: ignored entirely
  if (nMessage == kColorApplyMessage) {
    if (nCode == kCodeApply) ApplyFromColorDialog();
    if (nCode == kCodeClose) m_pColorDlg->Close();
    return;
  }
  if (nMessage != kColorNotifyMessage) return;
  switch (nCode) {
    case kCodeApply:
      ReadColorFields();
      m_pColorDlg->SetMode(m_bCycleForward);
      RemapColors();
      break;
    case kCodeReverse: TurnCycling(false); break;
    case kCodeForward: TurnCycling(true); break;
    default: break;
  }
}
