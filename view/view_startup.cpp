// The view's first showing: where its first picture comes from.
#include "persist/color_file.h"
#include "persist/parameter_file.h"
#include "persist/plovenar_doc.h"
#include "persist/text_fields.h"
#include "persist/text_file.h"
#include "view/plovenar_view.h"

void CPlovenarView::OnInitialUpdate() {
  if (m_app.spawn) {
    StartFromSpawn();
  } else if (!m_doc.ImagePath().empty()) {
    StartFromOpenedPicture();
  } else if (!StartNewDocument()) {
    return;
  }
  m_platform.Repaint(true);
}

// A window spawned by Zoom or Julia: the parameter set handed over, at the size of the
// window that spawned it.
void CPlovenarView::StartFromSpawn() {
  const CViewSpawn spawn = std::move(*m_app.spawn);
  m_app.spawn.reset();
  m_doc.SetImageSize({m_app.g_nDefaultWidth, m_app.g_nDefaultHeight});
  TakeParameterSet(spawn.params, spawn.bJulia);
  m_app.g_bNewViewOnZoom = spawn.bNewViewOnZoom;
  SyncColorDialog();
  SizePresetAfterRead(true);
  const CSize size = ImageSize();
  m_platform.ResizeChildFrame({size.cx + 40, size.cy + 60});
  RequestRender();
}

void CPlovenarView::StartFromOpenedPicture() {
  FitFrame();
  if (ReadParametersFrom(CompanionPath(m_doc.ImagePath(), "plv"))) {
    ForgetPlanes();
    KnowTheShownWindow();
  }
}

// The picture shown was rendered for the window the parameter set holds.
void CPlovenarView::KnowTheShownWindow() {
  m_shown = PlaceOfParameters();
  m_shown.bKnown = true;
  NoteWholePicture();
}

// A new empty document: the seed picture with its parameters, or the first render.
bool CPlovenarView::StartNewDocument() {
  m_doc.SetImageSize({m_app.g_nDefaultWidth, m_app.g_nDefaultHeight});
  if (ReadParametersFrom(m_app.g_strSessionParams)) {
    // The seed picture sits beside the transfer file.
    if (m_doc.OpenDocument(CompanionPath(m_app.g_strTransferFile, "bmp"))) {
      ForgetPlanes();
      KnowTheShownWindow();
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
      const CSize size = ImageSize();
      m_platform.ResizeChildFrame({size.cx + 40, size.cy + 60});
      m_platform.Repaint(true);
      return false;  // this start ends here
    }
    m_platform.PostCommand(kCommandFormulaBase + 1);
  }
  const CSize size = ImageSize();
  m_platform.ResizeChildFrame({size.cx + 40, size.cy + 60});
  SizePresetAfterRead(true);
  return true;
}

void CPlovenarView::StartAsCopyOf(const CPlovenarView& other) {
  m_params = other.m_params;
  m_nSizePreset = other.m_nSizePreset;
  FitFrame();
}

// The picture shown is no longer the rendered one: its planes must not recolour it.
void CPlovenarView::ForgetPlanes() {
  m_bColorPlanesValid = false;
  m_planes.Free();
}
