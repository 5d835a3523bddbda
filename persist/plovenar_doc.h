// CPlovenarDoc: one picture, its recorded size and the selection tracker's rectangle.
#pragma once

#include <string>

#include "base/geometry.h"
#include "base/platform.h"
#include "image/image_buffer.h"
#include "render/app_globals.h"

class CPlovenarDoc {
 public:
  explicit CPlovenarDoc(CPlatform& platform) : m_dib(platform) { g_bNewViewOnZoom = 1; }

  CImageBuffer m_dib;
  std::string m_strImagePath;  // where the picture was last opened from or saved to
  std::string m_strTitle = "Untitled";  // shown in the child window's caption
  int m_nImageWidth = 1;   // recorded picture size, the size new views of it take
  int m_nImageHeight = 1;
  CRect m_rcTracker;       // the zoom selection; empty when there is none
};
