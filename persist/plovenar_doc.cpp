#include "persist/plovenar_doc.h"

#include <filesystem>

void CPlovenarDoc::SetPathName(const std::string& path) {
  m_strImagePath = path;
  m_strTitle = std::filesystem::path(path).filename().string();
}

bool CPlovenarDoc::OpenDocument(const std::string& path) {
  m_strImagePath = path;
  if (!m_dib.ReadPicture(path)) {
    const std::string& why = m_dib.ReadProblem();
    m_platform.MessageBox("error opening file: " + m_strImagePath +
                          (why.empty() ? "" : " (" + why + ")"));
    return false;
  }
  const CSize size = m_dib.GetSize();
  m_nImageWidth = size.cx;
  m_nImageHeight = size.cy;
  return true;
}

bool CPlovenarDoc::SaveDocument(const std::string& path) {
  CAtomicFileWriter file;
  return PrepareDocument(path, file) && ReplaceDocument(file);
}

bool CPlovenarDoc::PrepareDocument(const std::string& path, CAtomicFileWriter& file) {
  m_strImagePath = path;
  CWaitCursor wait(m_platform);
  if (m_dib.PreparePicture(path, file)) return true;
  m_platform.MessageBox("Error Saving File");
  return false;
}

bool CPlovenarDoc::ReplaceDocument(CAtomicFileWriter& file) {
  if (m_dib.ReplaceFile(file)) return true;
  m_platform.MessageBox("Error Saving File");
  return false;
}
