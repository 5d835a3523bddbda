// COrbitPath: the orbit of the point under the mouse, drawn over the picture. The engine
// traces the orbit (_formulae_orbit); here it becomes segments in the picture's pixels,
// clipped to the picture, with the period of the cycle it settles on.
#pragma once

#include <vector>

#include "plane/complex_plane.h"

struct COrbitSegment {
  double x0, y0, x1, y1;  // picture pixels, y from the top
  int nStep;              // the step that ends it (1 for the first)
};

struct COrbitPath {
  std::vector<COrbitSegment> segments;  // the parts inside the picture
  int nValues = 0;                      // values traced, the start value among them
  bool bStartInside = false;            // the start value, where it lies in the picture
  double startX = 0, startY = 0;
  bool bEndInside = false;              // the last finite value
  double endX = 0, endY = 0;
  double endDirX = 0, endDirY = 0;      // the direction of the last step, for an arrow
  bool bEscaped = false;                // it leaves for good before the limit
  int nPeriod = 0;                      // the cycle it settles on (1: a fixed point); 0 none
};

// The period of the cycle the values end on: the smallest p up to 64 such that the last
// two values lie within a millionth of a step from those p before; 0 when there is none.
int SettledPeriod(const std::vector<CComplex>& values);

// The traced values as a path over a picture of w × h pixels showing window; bEnded says
// the orbit stopped before its limit. Values beyond the double range end the path. The
// path is drawn through `drawn` when given (the same values in the coordinates window is
// in: a deep picture's frame), else through the values themselves.
COrbitPath PathOverPicture(const std::vector<CComplex>& values, bool bEnded, double dRadius,
                           const CPlaneRect& window, int w, int h,
                           const std::vector<CComplex>* drawn = nullptr);
