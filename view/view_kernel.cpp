// The spatial operators: presets, the kernel dialog, Apply, Undo, Auto, contour tracing,
// anti-aliasing and the half-size reduction. A kernel pass runs through the render loop as
// a job that applies the kernel to every pixel into the temporary block; the blocks are
// exchanged when it ends.
#include "persist/plovenar_doc.h"
#include "view/plovenar_view.h"

void CPlovenarView::OpenOrCloseKernelDialog() {
  if (m_pKernelDlg->IsOpen()) {
    m_pKernelDlg->m_bAuto = false;
    m_pKernelDlg->Close();
    m_operators.ClearMarks();
    m_operators.bTraceContour = false;
    if (!m_progress.Requested()) m_progress.EndKernelPasses();
  } else {
    m_pKernelDlg->Open(m_operators.kernel, m_operators.strTitle);
  }
}

void CPlovenarView::OnKernelDialog() {
  m_operators.strTitle = "Custom";
  OpenOrCloseKernelDialog();
}

void CPlovenarView::OnKernelPreset(EKernelPreset preset) {
  m_operators.Mark(preset);
  m_operators.kernel = KernelPreset(preset).weights;
  m_operators.strTitle = KernelPreset(preset).title;
  OpenOrCloseKernelDialog();
}

// The pass's job makes the temporary block it writes into.
void CPlovenarView::StartKernelPass() { m_progress.RequestKernelPass(); }

void CPlovenarView::OnKernelApply() {
  if (m_pKernelDlg->IsOpen()) m_pKernelDlg->DataExchange();
  m_operators.kernel = m_pKernelDlg->m_weights;
  StartKernelPass();
}

void CPlovenarView::OnKernelUndo() {
  {
    CWaitCursor wait(m_platform);
    if (!m_doc.Picture().SwapWithTemp()) m_platform.MessageBox("Error Copying Temporary Bitmap");
  }
  m_pKernelDlg->m_bAuto = false;
  m_pKernelDlg->m_bAutoPressed = false;
  m_platform.Repaint(false);
}

void CPlovenarView::OnKernelAuto() {
  m_pKernelDlg->m_bAuto = true;
  OnKernelApply();
}

void CPlovenarView::OnKernelStop() { m_pKernelDlg->m_bAuto = false; }

void CPlovenarView::OnKernelAutoButton() {
  m_pKernelDlg->PressAuto();
  OnKernelAuto();
}

void CPlovenarView::OnKernelStopButton() {
  m_pKernelDlg->PressStop();
  m_pKernelDlg->DataExchange();
  OnKernelStop();
}

void CPlovenarView::OnTraceContour() {
  m_operators.ClearMarks();
  m_operators.bTraceContour = !m_operators.bTraceContour;
  OnKernelApply();
}

void CPlovenarView::OnAntiAlias() {
  m_operators.ClearMarks();
  m_operators.bTraceContour = false;
  m_operators.Mark(EKernelPreset::Blur);
  m_operators.kernel = KernelPreset(EKernelPreset::Blur).weights;
  StartKernelPass();
  m_progress.HalveAfterPass(true);
}

void CPlovenarView::HalfSizeReduce() {
  const CSize size = ImageSize();
  const int w = size.cx, h = size.cy;
  CImageBuffer& picture = m_doc.Picture();
  m_progress.HalveAfterPass(false);
  SettlePlanesOwed(false);  // they are halved with the picture
  if (!picture.CreateTemp(w, h)) {
    m_platform.MessageBox("Error Creating DIB_Temp");
    return;
  }
  if (!picture.HalfSizeToTemp()) {
    m_platform.MessageBox("Error reducing DIB size");
    return;
  }
  if (!picture.Create(w / 2, h / 2)) {
    m_platform.MessageBox("Error Creating DIB_Temp");
    return;
  }
  {
    CWaitCursor wait(m_platform);
    if (!picture.SwapWithTemp()) m_platform.MessageBox("Error Copying Temporary Bitmap");
  }
  // The planes are sampled like the pixels, so a later re-map shows the reduced picture.
  const bool bPlanes = !m_planes.IsEmpty() && m_planes.Width() == w && m_planes.Height() == h &&
                       m_planes.HalveBySampling();
  if (!bPlanes) m_planes.Free();
  m_doc.SetImageSize({w / 2, h / 2});
  m_app.g_nDefaultWidth = w / 2;
  m_app.g_nDefaultHeight = h / 2;
  FitFrame();
}

void CPlovenarView::CompleteKernelPass(bool bAborted) {
  if (bAborted) {
    m_progress.EndKernelPasses();  // the picture stays as it was before the pass
  } else {
    {
      CWaitCursor wait(m_platform);
      if (!m_doc.Picture().SwapWithTemp()) {
        m_platform.MessageBox("Error Copying Temporary Bitmap");
      }
    }
    if (m_pKernelDlg->m_bAuto) {
      m_platform.PostCommand(kCommandKernelApply);  // the next pass works on this result
    } else {
      m_progress.EndKernelPasses();
    }
  }
  if (m_progress.HalveAfter()) HalfSizeReduce();
}
