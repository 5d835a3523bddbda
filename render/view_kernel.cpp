// The spatial operators: presets, the kernel dialog, Apply, Undo, Auto, contour tracing,
// anti-aliasing and the half-size reduction. A kernel pass runs through the render loop,
// one ConvolvePixel per pixel into the temporary block, and the blocks are exchanged
// when it ends.
#include "persist/plovenar_doc.h"
#include "render/plovenar_view.h"

void CPlovenarView::ClearPresetMarks() {
  m_bPresetEdge = m_bPresetSharpen = m_bPresetEmboss = m_bPresetBlur = m_bPresetAverage = 0;
}

void CPlovenarView::OpenOrCloseKernelDialog() {
  if (m_pKernelDlg->IsOpen()) {
    m_pKernelDlg->m_bAuto = 0;
    m_pKernelDlg->Close();
    ClearPresetMarks();
    m_bTraceContour = 0;
    if (m_bRenderRequested == 0) m_bKernelPass = 0;
  } else {
    m_pKernelDlg->Open(m_doc.m_dib.m_kernel, m_strKernelTitle);
  }
}

void CPlovenarView::OnKernelDialog() {
  m_strKernelTitle = "Custom";
  OpenOrCloseKernelDialog();
}

void CPlovenarView::OnKernelPreset(EKernelPreset preset) {
  int* marks[] = {&m_bPresetEdge, &m_bPresetSharpen, &m_bPresetEmboss, &m_bPresetBlur,
                  &m_bPresetAverage};
  *marks[static_cast<int>(preset)] = 1;
  m_doc.m_dib.m_kernel = KernelPreset(preset).weights;
  m_strKernelTitle = KernelPreset(preset).title;
  OpenOrCloseKernelDialog();
}

// A pass needs a temporary block of the picture's size to write into.
bool CPlovenarView::StartKernelPass() {
  if (!m_doc.m_dib.CreateTemp(m_nWidth, m_nHeight)) {
    m_platform.MessageBox("Error Creating DIB_Temp");
    return false;
  }
  m_bKernelPass = 1;
  RequestRender();
  return true;
}

void CPlovenarView::OnKernelApply() {
  if (m_pKernelDlg->IsOpen()) m_pKernelDlg->DataExchange();
  m_doc.m_dib.m_kernel = m_pKernelDlg->m_weights;
  StartKernelPass();
}

void CPlovenarView::OnKernelUndo() {
  {
    CWaitCursor wait(m_platform);
    if (!m_doc.m_dib.SwapWithTemp()) m_platform.MessageBox("Error Copying Temporary Bitmap");
  }
  m_pKernelDlg->m_bAuto = 0;
  m_pKernelDlg->m_bAutoPressed = false;
  m_platform.Repaint(false);
}

void CPlovenarView::OnKernelAuto() {
  m_pKernelDlg->m_bAuto = 1;
  OnKernelApply();
}

void CPlovenarView::OnKernelStop() { m_pKernelDlg->m_bAuto = 0; }

void CPlovenarView::OnTraceContour() {
  ClearPresetMarks();
  m_bTraceContour = !m_bTraceContour;
  OnKernelApply();
}

void CPlovenarView::OnAntiAlias() {
  ClearPresetMarks();
  m_bTraceContour = 0;
  m_bPresetBlur = 1;
  m_doc.m_dib.m_kernel = KernelPreset(EKernelPreset::Blur).weights;
  if (StartKernelPass()) m_bAntiAliasPending = 1;
}

void CPlovenarView::HalfSizeReduce() {
  const int w = m_nWidth, h = m_nHeight;
  if (!m_doc.m_dib.CreateTemp(w, h)) {
    m_platform.MessageBox("Error Creating DIB_Temp");
    return;
  }
  if (!m_doc.m_dib.HalfSizeToTemp()) {
    m_platform.MessageBox("Error reducing DIB size");
    return;
  }
  if (!m_doc.m_dib.Create(w / 2, h / 2)) {
    m_platform.MessageBox("Error Creating DIB_Temp");
    return;
  }
  {
    CWaitCursor wait(m_platform);
    if (!m_doc.m_dib.SwapWithTemp()) m_platform.MessageBox("Error Copying Temporary Bitmap");
  }
  // The planes are sampled like the pixels, so a later re-map shows the reduced picture.
  const bool bPlanes = !m_planes.IsEmpty() && m_planes.Width() == w && m_planes.Height() == h &&
                       m_planes.HalveBySampling();
  if (!bPlanes) m_planes.Free();
  m_nWidth = m_nPlaneWidth = w / 2;
  m_nHeight = m_nPlaneHeight = h / 2;
  m_app.g_nDefaultWidth = m_nWidth;
  m_app.g_nDefaultHeight = m_nHeight;
  m_doc.m_nImageWidth = m_nWidth;
  m_doc.m_nImageHeight = m_nHeight;
  m_bAntiAliasPending = 0;
  FitFrame();
}

// One pixel of a kernel pass. After a failure the rest of the work unit is skipped: the
// pass is cancelled, and one message is enough.
void CPlovenarView::KernelPixel(int x, int y) {
  if (m_bRenderRequested == 0) return;
  if (!m_doc.m_dib.ConvolvePixel(x, y, m_bTraceContour != 0)) {
    m_platform.MessageBox("Error with Spatial Operator");
    m_bRenderRequested = m_bRenderStarted = 0;
  }
}

void CPlovenarView::CompleteKernelPass(bool bAborted) {
  if (bAborted) {
    m_bKernelPass = 0;  // the picture stays as it was before the pass
  } else {
    {
      CWaitCursor wait(m_platform);
      if (!m_doc.m_dib.SwapWithTemp()) m_platform.MessageBox("Error Copying Temporary Bitmap");
    }
    if (m_pKernelDlg->m_bAuto) {
      m_platform.PostCommand(kCommandKernelApply);  // the next pass works on this result
    } else {
      m_bKernelPass = 0;
    }
  }
  if (m_bAntiAliasPending) HalfSizeReduce();
}

void CPlovenarView::OnCommand(int nCommand) {
  switch (nCommand) {
    case kCommandKernelApply: OnKernelApply(); break;
    case kCommandKernelAuto: OnKernelAuto(); break;
    case kCommandKernelStop: OnKernelStop(); break;
    case kCommandKernelUndo: OnKernelUndo(); break;
    case kCommandKernelDialog: OnKernelDialog(); break;
    case kCommandCycle: OnCycle(); break;
    default:
      if (nCommand > kCommandFormulaBase && nCommand <= kCommandFormulaBase + 60) {
        OnFormula(nCommand - kCommandFormulaBase);
      }
      break;
  }
}
