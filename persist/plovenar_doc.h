// CPlovenarDoc: one picture. It opens and saves the picture as a BMP or PNG file, and it
// is the one place that says how large the picture is: every view of it renders at that
// size, and a new window of it opens at that size.
#pragma once

#include <string>

#include "base/geometry.h"
#include "base/platform.h"
#include "image/image_buffer.h"

class CPlovenarDoc {
 public:
  // platform: where the document's file messages go (the application's, in a window).
  explicit CPlovenarDoc(CPlatform& platform) : m_platform(platform) {}

  // A new, empty document: no path.
  void NewDocument() { m_strImagePath.clear(); }

  // Reads the picture, and takes its size; "error opening file: " + path, with the reason in
  // brackets, and false when it is no picture the program reads. The title stays: File Open
  // and the recent-file list set it through SetPathName.
  bool OpenDocument(const std::string& path);
  // The same, with the file read already (a big one is read off the window's thread).
  bool OpenDocument(const std::string& path, CPictureRead read);

  // Writes the picture; the writer's message, then "Error Saving File", and false when it
  // cannot. The companion parameter file is the view's to write (CPlovenarView::SavePicture).
  bool SaveDocument(const std::string& path);
  // SaveDocument in two halves, for a picture saved together with its companion file: the
  // picture is written beside its target, and replaces it only at ReplaceDocument.
  bool PrepareDocument(const std::string& path, CAtomicFileWriter& file);
  bool ReplaceDocument(CAtomicFileWriter& file);

  // The platform the document reports through.
  CPlatform& Platform() { return m_platform; }

  // The document's path, and its title the file name, as Open and Save As make them.
  void SetPathName(const std::string& path);
  const std::string& ImagePath() const { return m_strImagePath; }
  const std::string& Title() const { return m_strTitle; }
  void SetTitle(const std::string& title) { m_strTitle = title; }

  // The picture's size. A render makes the picture at this size when it differs, so the
  // picture itself may lag behind it until the render's first step.
  CSize ImageSize() const { return m_size; }
  void SetImageSize(CSize size) { m_size = size; }

  CImageBuffer& Picture() { return m_dib; }
  const CImageBuffer& Picture() const { return m_dib; }

 private:
  CImageBuffer m_dib;
  std::string m_strImagePath;           // where the picture was last opened from or saved to
  std::string m_strTitle = "Untitled";  // shown in the child window's caption
  CSize m_size{1, 1};
  CPlatform& m_platform;
};
