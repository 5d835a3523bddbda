// CPlovenarDoc: one picture. It opens and saves the picture as a BMP file and records its
// size, which new views of the document take, and the selection tracker's rectangle.
#pragma once

#include <string>

#include "base/geometry.h"
#include "base/platform.h"
#include "image/image_buffer.h"

class CPlovenarDoc {
 public:
  explicit CPlovenarDoc(CPlatform& platform) : m_dib(platform), m_platform(platform) {}

  // A new, empty document: no path.
  void NewDocument() { m_strImagePath.clear(); }

  // Reads the picture; "error opening file: " + path, with the reason in brackets, and false
  // when it is no picture the program reads.
  // The title stays: File Open and the recent-file list set it through SetPathName.
  bool OpenDocument(const std::string& path);

  // Writes the picture; "Error Saving File" (after the writer's own message) and false when
  // it cannot. The companion parameter file is the view's to write (CPlovenarView::SavePicture).
  bool SaveDocument(const std::string& path);
  // SaveDocument in two halves, for a picture saved together with its companion file: the
  // picture is written beside its target, and replaces it only at ReplaceDocument.
  bool PrepareDocument(const std::string& path, CAtomicFileWriter& file);
  bool ReplaceDocument(CAtomicFileWriter& file);

  // The platform the document and its picture report through.
  CPlatform& Platform() { return m_platform; }

  // The document's path, and its title the file name, as Open and Save As make them.
  void SetPathName(const std::string& path);

  CImageBuffer m_dib;
  std::string m_strImagePath;  // where the picture was last opened from or saved to
  std::string m_strTitle = "Untitled";  // shown in the child window's caption
  int m_nImageWidth = 1;   // recorded picture size, the size new views of it take
  int m_nImageHeight = 1;
  CRect m_rcTracker;       // the zoom selection; empty when there is none

 private:
  CPlatform& m_platform;
};
