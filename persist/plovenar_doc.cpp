/*
 * Moves one picture between disk and the document's image buffer and turns failures into platform
 * messages. Opening hands a finished read to the buffer, then takes the size from it. Saving
 * passes one writer through two halves, prepare then replace, and a failure in the first skips the
 * second.
 */
#include "persist/plovenar_doc.h"

#include <filesystem>

void CPlovenarDoc::SetPathName(const std::string& path) {
  m_strImagePath = path;
  m_strTitle = std::filesystem::path(path).filename().string();
}

bool CPlovenarDoc::OpenDocument(const std::string& path) {
  return OpenDocument(path, ReadPictureFile(path));
}

bool CPlovenarDoc::OpenDocument(const std::string& path, CPictureRead read) {
  m_strImagePath = path;
  if (!m_dib.KeepPicture(std::move(read))) {
    const std::string& why = m_dib.ReadProblem();
    m_platform.MessageBox("error opening file: " + m_strImagePath +
                          (why.empty() ? "" : " (" + why + ")"));
    return false;
  }
  // Reached only when the buffer kept the picture, so a failed open leaves the size as it was.
  m_size = m_dib.GetSize();
  return true;
}

bool CPlovenarDoc::SaveDocument(const std::string& path) {
  CAtomicFileWriter file;
  if (!PrepareDocument(path, file) || !ReplaceDocument(file)) return false;
  m_strImagePath = path;  // a failed save leaves Save writing where it did
  return true;
}

bool CPlovenarDoc::PrepareDocument(const std::string& path, CAtomicFileWriter& file) {
  CWaitCursor wait(m_platform);
  const CImageStatus status = m_dib.PreparePicture(path, file);
  if (status) return true;
  m_platform.MessageBox(status.strError);
  m_platform.MessageBox("Error Saving File");
  return false;
}

bool CPlovenarDoc::ReplaceDocument(CAtomicFileWriter& file) {
  const CImageStatus status = CImageBuffer::ReplaceFile(file);
  if (status) return true;
  m_platform.MessageBox(status.strError);
  m_platform.MessageBox("Error Saving File");
  return false;
}
