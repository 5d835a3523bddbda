// The spatial operators of a view: the kernel the next pass applies, which preset the
// menus mark, whether passes trace contours only, and the kernel dialog's title.
#pragma once

#include <string>

#include "image/kernel.h"

struct COperatorPass {
  CKernel kernel = kInitialKernel;
  bool bMarked[5] = {};  // by EKernelPreset: Edge, Sharpen, Emboss, Blur, Average
  bool bTraceContour = false;
  std::string strTitle;  // the kernel dialog's title

  bool Marked(EKernelPreset preset) const { return bMarked[static_cast<int>(preset)]; }
  void Mark(EKernelPreset preset) { bMarked[static_cast<int>(preset)] = true; }
  void ClearMarks() {
    for (bool& mark : bMarked) mark = false;
  }
};
