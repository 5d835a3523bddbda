// The mouse selection and everything a paint decides: the image offset, the snapped
// selection box, the plane selection with its suggested magnification, caption and status.
#include <cmath>
#include <cstdio>

#include "persist/plovenar_doc.h"
#include "render/plovenar_view.h"

CSize CPlovenarView::ImageOffset(CSize client) const {
  const int ox = client.cx > m_nWidth ? static_cast<int>((client.cx - m_nWidth) / 2.0) : 0;
  const int oy = client.cy > m_nHeight ? static_cast<int>((client.cy - m_nHeight) / 2.0) : 0;
  return {ox, oy};
}

void CPlovenarView::OnSelectionDragged(const CRect& rcSel) {
  m_rcSel = rcSel;
  m_doc.m_rcTracker = rcSel;
  if (m_rcSel.Width() > 10 && m_rcSel.Height() > 10) m_bSelPending = 1;
  // The previous box may have been drawn outside the picture, on the background.
  const CRect& last = m_rcLastSel;
  const bool bErase = last.left < m_lastOffset.cx || last.right > m_lastOffset.cx + m_nWidth ||
                      last.bottom > m_lastOffset.cy + m_nHeight || last.top < m_lastOffset.cy;
  m_platform.Repaint(bErase);
  m_rcLastSel = m_rcSel;
}

// The first thing a paint does with a dragged box: it takes the picture's aspect ratio
// around its centre, a little smaller than dragged.
void CPlovenarView::SnapSelection() {
  const int w = m_rcSel.Width();
  const int h = m_rcSel.Height();
  const int cx = m_rcSel.left + w / 2;
  const int cy = m_rcSel.top + h / 2;
  const int s = (w + h) / 2 - 6;
  const int a = (m_nWidth + m_nHeight) / 2;
  const int hx = static_cast<int>(static_cast<double>(m_nWidth) / a * s * 0.5);
  const int hy = static_cast<int>(static_cast<double>(m_nHeight) / a * s * 0.5);
  m_rcSel = CRect{cx - hx, cy - hy, cx + hx, cy + hy};
  m_doc.m_rcTracker = s > 4 ? m_rcSel : CRect{};
}

// Then the box in plane coordinates, the centre moved to its middle, and the
// status line. The divisors are W + 1 and H + 1.
void CPlovenarView::SelectionToPlane(CSize offset, CSize scroll, bool bPrinting) {
  m_bSelPending = 0;
  m_rcSel = m_doc.m_rcTracker;
  const double left = m_rcSel.left + scroll.cx;
  const double right = m_rcSel.right + scroll.cx;
  const double top = m_rcSel.top + scroll.cy;
  const double bottom = m_rcSel.bottom + scroll.cy;
  const double fl = (left - offset.cx) / (m_nWidth + 1);
  const double fr = (right - offset.cx) / (m_nWidth + 1);
  const double ft = (top - offset.cy) / (m_nHeight + 1);
  const double fb = (bottom - offset.cy) / (m_nHeight + 1);
  m_dSelLeft = m_params.m_dLeft + (m_params.m_dRight - m_params.m_dLeft) * fl;
  m_dSelRight = m_params.m_dLeft + (m_params.m_dRight - m_params.m_dLeft) * fr;
  m_dSelTop = m_params.m_dTop - (m_params.m_dTop - m_params.m_dBottom) * ft;
  m_dSelBottom = m_params.m_dTop - (m_params.m_dTop - m_params.m_dBottom) * fb;

  m_dSavedCenterX = m_params.m_dCenterX;
  m_dSavedCenterY = m_params.m_dCenterY;
  m_params.m_dCenterX = m_dSelLeft + (m_dSelRight - m_dSelLeft) / 2;
  m_params.m_dCenterY = m_dSelBottom + (m_dSelTop - m_dSelBottom) / 2;

  const double r =
      (std::fabs(m_dSelRight - m_dSelLeft) / 2 + std::fabs(m_dSelTop - m_dSelBottom) / 2) / 2;
  const double mn = r == 0.0 ? 0.0 : 2.0 / r;
  if (!bPrinting) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "Center_R=%f, Center_I=%f, L=%f, T=%f, R=%f, B=%f, Mn=%f", m_params.m_dCenterX,
                  m_params.m_dCenterY, m_dSelLeft, m_dSelTop, m_dSelRight, m_dSelBottom, mn);
    m_strStatusText = text;
  }
}

CPaintOverlay CPlovenarView::OnPaint(CSize client, CSize scroll, bool bPrinting) {
  CPaintOverlay overlay;
  const CSize offset = ImageOffset(client);
  m_lastOffset = offset;
  if (m_bRenderRequested == 1) return overlay;  // the picture only, while it grows

  if (m_bShowSelBox == 1 && m_bSelPending == 1) SnapSelection();
  overlay.bDrawTracker = !m_doc.m_rcTracker.IsEmpty();
  if (m_bCycling == 1) return overlay;

  m_platform.SetCaption(m_doc.m_strTitle + " - " + m_params.m_strFormulaTag);
  if (m_bSelPending == 1) {
    SelectionToPlane(offset, scroll, bPrinting);
    overlay.bDrawTracker = true;
    overlay.bDrawDiagonals = true;
  } else {
    char text[256];
    std::snprintf(text, sizeof text, "Center_R=%f, Center_I=%f, L=%f, T=%f, R=%f, B=%f, M=%f",
                  m_params.m_dCenterX, m_params.m_dCenterY, m_params.m_dLeft, m_params.m_dTop,
                  m_params.m_dRight, m_params.m_dBottom, m_params.m_dMagnification);
    m_strStatusText = text;
  }
  m_platform.SetStatusText(m_strStatusText);
  if (m_pColorDlg->IsOpen()) {
    // The open colour dialog shows the values the picture was painted with.
    m_pColorDlg->SetStarts({m_params.m_nStartRed, m_params.m_nStartGreen, m_params.m_nStartBlue});
    m_pColorDlg->SetSteps({m_params.m_nStepRed, m_params.m_nStepGreen, m_params.m_nStepBlue});
  }
  return overlay;
}
