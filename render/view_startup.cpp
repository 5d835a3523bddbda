// The view's first showing: where its first picture comes from.
#include "persist/color_file.h"
#include "persist/parameter_file.h"
#include "persist/plovenar_doc.h"
#include "persist/text_fields.h"
#include "persist/text_file.h"
#include "render/plovenar_view.h"

// The view's first showing: a spawned window reads the transfer file, a document opened
// from a picture reads its companion file, and a new empty document starts from the seed
// files or renders formula 1.
void CPlovenarView::OnInitialUpdate() {
  if (m_app.g_bNewViewOnZoom && m_app.g_bSpawnPending) {
    if (!StartFromTransferFile()) return;
  } else if (!m_doc.m_strImagePath.empty()) {
    StartFromOpenedPicture();
  } else if (!StartNewDocument()) {
    return;
  }
  m_app.g_bSpawnPending = 0;
  m_platform.Repaint(true);
}

bool CPlovenarView::StartFromTransferFile() {
  std::string text;
  if (!ReadTextFile(m_app.g_strTransferFile, text)) {
    m_app.g_bSpawnPending = 0;
    m_platform.MessageBox("Error, Opening File:" + m_app.g_strTransferFile);
    return false;
  }
  m_app.g_bNewViewOnZoom = 0;  // line 38 sets it again
  ReadParameterLines(SplitLines(text), m_app.g_strTransferFile);
  SizePresetAfterRead(true);
  if (!m_doc.m_dib.Create(m_nWidth, m_nHeight)) m_platform.MessageBox("Error Creating DIB");
  m_platform.ResizeChildFrame({m_nWidth + 40, m_nHeight + 60});
  RequestRender();
  return true;
}

void CPlovenarView::StartFromOpenedPicture() {
  m_nWidth = m_doc.m_nImageWidth;
  m_nHeight = m_doc.m_nImageHeight;
  FitFrame();
  if (ReadParametersFrom(CompanionPath(m_doc.m_strImagePath, "plv"))) {
    ForgetPlanes();
  }
}

bool CPlovenarView::StartNewDocument() {
  m_doc.m_nImageWidth = m_nWidth = m_app.g_nDefaultWidth;
  m_doc.m_nImageHeight = m_nHeight = m_app.g_nDefaultHeight;
  if (!m_doc.m_dib.Create(m_nWidth, m_nHeight)) m_platform.MessageBox("Error Creating DIB");

  if (ReadParametersFrom(m_app.g_strSessionParams)) {
    // The seed picture sits beside the transfer file.
    if (m_doc.OpenDocument(CompanionPath(m_app.g_strTransferFile, "bmp"))) {
      m_nWidth = m_doc.m_nImageWidth;
      m_nHeight = m_doc.m_nImageHeight;
      ForgetPlanes();
    } else {
      RequestRender();
    }
  } else {
    std::string text;
    if (ReadTextFile(m_app.g_strSessionColors, text)) {
      ReadColorFile(SplitLines(text), m_params);
    } else {
      if (!WriteTextFile(m_app.g_strSessionColors, WriteColorFile(m_params), m_platform,
                         "Error, Creating File:")) {
        return false;
      }
      m_app.g_strSessionColors = FullPath(m_app.g_strSessionColors);
      m_platform.PostCommand(kCommandFormulaBase + 1);
      m_platform.ResizeChildFrame({m_nWidth + 40, m_nHeight + 60});
      m_platform.Repaint(true);
      return false;  // this start ends here
    }
    m_platform.PostCommand(kCommandFormulaBase + 1);
  }
  m_platform.ResizeChildFrame({m_nWidth + 40, m_nHeight + 60});
  SizePresetAfterRead(true);
  return true;
}

// The picture shown is no longer the rendered one: its planes must not recolour it.
void CPlovenarView::ForgetPlanes() {
  m_bColorPlanesValid = 0;
  m_planes.Free();
  m_nPlaneWidth = m_nPlaneHeight = 0;
}
