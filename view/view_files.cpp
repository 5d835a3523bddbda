// The view's files: parameter and colour files, the companion file of a saved picture,
// the transfer file to a new window, and the seed files of a session.
#include "base/atomic_file_writer.h"
#include "base/regular_file.h"
#include "image/image_buffer.h"
#include "persist/color_file.h"
#include "persist/parameter_file.h"
#include "persist/plovenar_doc.h"
#include "persist/text_fields.h"
#include "persist/text_file.h"
#include "view/plovenar_view.h"
#include "compute/render_rules.h"

namespace {

const char* const kParameterFilter = "Fractal Parameters (*.plv)|*.plv|All Files (*.*)|*.*||";
const char* const kSaveColorFilter = "Plovenar Colors (*.clr)|*.clr|All Files (*.*)|*.*||";
const char* const kLoadColorFilter = "Color Parameters (*.clr)|*.clr|All Files (*.*)|*.*||";

// A parameter or colour file under a picture's name would replace the picture with text
// (x.bmp beside the x.plv it was saved with): the message, or "" for any other name.
std::string PictureNameRefusal(const std::string& path, const char* what, const char* ext) {
  if (!IsPicturePath(path)) return {};
  return std::string(what) + " are saved as ." + ext + ", not as .bmp or .png: " + path;
}

}  // namespace

// After a parameter file: "Custom" in the image-size dialog, unless the remembered preset
// still describes the picture (160 × 120 counts only for a window's start-up).
void CPlovenarView::SizePresetAfterRead(bool bSmallPreset) {
  const CSize size = ImageSize();
  const bool bSmall = bSmallPreset && m_nSizePreset == 0 && size == CSize{160, 120};
  const bool bSquare = m_nSizePreset == 1 && size == CSize{256, 256};
  if (!bSmall && !bSquare) m_nSizePreset = 10;
}

std::string CPlovenarView::ParameterFileText() {
  m_app.g_nDefaultWidth = ImageSize().cx;
  m_app.g_nDefaultHeight = ImageSize().cy;
  return WriteParameterFile(m_params, m_app.g_bNewViewOnZoom);
}

bool CPlovenarView::WriteParametersTo(const std::string& path) {
  m_strWorkName = path;
  return WriteTextFile(path, ParameterFileText(), m_platform);
}

bool CPlovenarView::ReadParameterLines(const std::vector<std::string>& lines,
                                       const std::string& strFileName) {
  CParameterSet set = m_params;
  bool bNewViewOnZoom = m_app.g_bNewViewOnZoom;
  if (ReadParameterFile(lines, set, bNewViewOnZoom) == 0) {
    m_platform.MessageBox("Error Reading from Parameter File:" + strFileName);
    return true;
  }
  if (!IsPlaceable(set, strFileName)) return false;
  TakeParameterSet(set);
  m_app.g_bNewViewOnZoom = bNewViewOnZoom;  // a file sets it for every window
  SyncColorDialog();
  return true;
}

// False, with the message, when the set read from the file named strFileName would take a
// magnification no picture can have: nothing of it is taken.
bool CPlovenarView::IsPlaceable(const CParameterSet& set, const std::string& strFileName) {
  const std::string problem = MagnificationProblem(set);
  if (problem.empty()) return true;
  m_platform.MessageBox("Not a parameter file: " + strFileName + " (" + problem + ")");
  return false;
}

// The same for the set the lines read as over this view's, before anything is recorded.
bool CPlovenarView::IsPlaceable(const std::vector<std::string>& lines,
                                const std::string& strFileName) {
  CParameterSet set = m_params;
  bool bNewViewOnZoom = false;
  ReadParameterFile(lines, set, bNewViewOnZoom);
  return IsPlaceable(set, strFileName);
}

// False, with a message, when the text is plainly not a parameter or colour file (a
// picture picked by mistake, binary data): it must not be read as one.
bool CPlovenarView::IsSettingsText(const std::string& path, const char* kind,
                                   const std::string& text) {
  const std::string refusal = SettingsFileRefusal(path, kind, text);
  if (refusal.empty()) return true;
  m_platform.MessageBox(refusal);
  return false;
}

// The text of a file the user picked, or false with the message shown.
bool CPlovenarView::ReadSettingsText(const std::string& path, const char* kind, std::string& text) {
  if (!ReadTextFile(path, text)) {
    m_platform.MessageBox("Error, Opening File:" + path);
    return false;
  }
  return IsSettingsText(path, kind, text);
}

bool CPlovenarView::ReadParametersFrom(const std::string& path) {
  std::string text;
  if (!ReadTextFile(path, text) || !IsSettingsText(path, "parameter", text)) return false;
  return ReadParameterLines(SplitLines(text), path);
}

void CPlovenarView::TakeParameterSet(const CParameterSet& set, bool bJuliaSpawn) {
  TakeParameterSetAs(m_params, set, m_juliaSeed, m_band.Whole(ImageSize()), bJuliaSpawn);
}

void CPlovenarView::OnSaveParameters() {
  m_strWorkName = "Plovra.plv";
  std::string path;
  if (!m_platform.SaveFileDialog("plv", m_strWorkName, kParameterFilter, path)) return;
  if (const std::string refusal = PictureNameRefusal(path, "Parameters", "plv"); !refusal.empty()) {
    m_platform.MessageBox(refusal);
    return;
  }
  WriteParametersTo(path);
}

void CPlovenarView::OnLoadParameters() {
  std::string path;
  if (!m_platform.OpenFileDialog("*.plv", kParameterFilter, path)) return;
  LoadParametersFrom(path);
}

// The lines of a parameter file, or of text pasted as one, into the view: one step, read
// as every parameter file is read. False, with the message, when the set they give can
// have no picture (nothing changes).
bool CPlovenarView::LoadParameterLines(const std::vector<std::string>& lines,
                                       const std::string& strName) {
  if (!lines.empty()) {  // an empty file changes nothing
    if (!IsPlaceable(lines, strName)) return false;
    RecordStep();
  }
  ReadParameterLines(lines, strName);
  SizePresetAfterRead(false);
  return true;
}

bool CPlovenarView::LoadParametersFrom(const std::string& path) {
  std::string text;
  if (!ReadSettingsText(path, "parameter", text)) return false;
  if (!LoadParameterLines(SplitLines(text), path)) return false;
  // The document is now the picture these parameters belong to, whether it exists or not.
  const std::string image = CompanionPath(path, "bmp");
  m_doc.SetPathName(image);
  m_platform.AddToRecentFiles(image);
  if (m_params.m_nFormula != 0) RequestRender();
  return true;
}

// No file name vouches for the clipboard's text: it must be a whole parameter file whose
// set gives a picture; then it is read as the file would be.
bool CPlovenarView::PasteParameters(const std::string& text) {
  static const char* const kName = "the clipboard";
  std::vector<std::string> lines;
  const std::string refusal = WholeParameterTextRefusal(kName, text, m_params, lines);
  if (!refusal.empty()) {
    m_platform.MessageBox(refusal);
    return false;
  }
  if (!LoadParameterLines(lines, kName)) return false;
  RequestRender();
  return true;
}

// The picture and its companion parameter file are one result: both are written beside
// their targets first, and replace them only when both could be written.
bool CPlovenarView::SavePictureWithParameters(const std::string& path) {
  m_strWorkName = CompanionPath(path, "plv");
  CAtomicFileWriter picture, parameters;
  return m_doc.PrepareDocument(path, picture) &&
         PrepareTextFile(m_strWorkName, ParameterFileText(), m_platform, parameters) &&
         m_doc.ReplaceDocument(picture) && ReplaceTextFile(parameters, m_platform);
}

bool CPlovenarView::SavePicture(const std::string& path) {
  if (!IsPicturePath(path)) {
    m_platform.MessageBox("Pictures are saved as .bmp or .png: " + path);
    return false;
  }
  if (!SavePictureWithParameters(path)) return false;
  m_doc.SetPathName(path);
  return true;
}

void CPlovenarView::OnSaveColors() {
  m_strWorkName = "Gorvel.clr";
  std::string path;
  if (!m_platform.SaveFileDialog("clr", m_strWorkName, kSaveColorFilter, path)) return;
  if (const std::string refusal = PictureNameRefusal(path, "Colors", "clr"); !refusal.empty()) {
    m_platform.MessageBox(refusal);
    return;
  }
  m_strWorkName = path;
  WriteTextFile(path, WriteColorFile(m_params), m_platform);
}

void CPlovenarView::OnLoadColors() {
  std::string path;
  if (!m_platform.OpenFileDialog("*.clr", kLoadColorFilter, path)) return;
  LoadColorsFrom(path);
}

bool CPlovenarView::LoadColorsFrom(const std::string& path) {
  std::string text;
  if (!ReadSettingsText(path, "color", text)) return false;
  ReadColorFile(SplitLines(text), m_params);
  RequestRender();  // the new colours take effect by rendering, not by re-mapping
  if (m_pColorDlg->IsOpen()) {
    m_pColorDlg->Open({m_params.m_nStepRed, m_params.m_nStepGreen, m_params.m_nStepBlue},
                      {m_params.m_nStartRed, m_params.m_nStartGreen, m_params.m_nStartBlue},
                      m_cycling.bForward);
    m_pColorDlg->DataExchange();
  }
  return true;
}

// The parameter set goes to a new window as a value: the set the transfer file's text reads
// back as, so the new window is what that file describes (and the file is written too, for
// users and older copies of the program). The new view takes it in its start-up, before
// OpenNewDocument returns.
void CPlovenarView::SpawnNewView(bool bJulia) {
  const std::string text = ParameterFileText();
  if (!WriteTextFile(m_app.g_strTransferFile, text, m_platform)) return;
  if (m_pColorDlg->IsOpen()) m_pColorDlg->Close();
  CViewSpawn spawn;
  bool bNewViewOnZoom = false;  // line 38 sets it
  ReadParameterFile(SplitLines(text), spawn.params, bNewViewOnZoom);
  spawn.bNewViewOnZoom = bNewViewOnZoom;
  spawn.bJulia = bJulia;
  m_app.spawn = std::move(spawn);
  m_platform.OpenNewDocument();
  m_app.spawn.reset();  // taken by the new view, or dropped when none opened
}

// The first pass of a session that has no seed file yet leaves the seed picture and its
// parameters (from this view, beside this document's picture).
void CPlovenarView::SaveSeedOnFirstRun() {
  if (!m_app.g_bSessionFiles) return;
  m_strWorkName = m_app.g_strSessionParams;
  if (RegularFileProblem(m_strWorkName).empty()) return;
  SavePictureWithParameters(CompanionPath(m_strWorkName, "bmp"));
}
