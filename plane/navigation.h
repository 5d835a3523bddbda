// Where a picture lies in the plane, and where it goes when the user zooms about a point
// or pans: plain functions of a window, a centre, a magnification and the picture's size.
// A render's window is always the one WindowAround gives for its centre and magnification.
#pragma once

#include <memory>
#include <string>

#include "base/geometry.h"
#include "plane/complex_plane.h"

// A place in the plane as a render takes it: the centre and the magnification (the half
// extent of the square before it is stretched to the picture's aspect is 2 / magnification).
struct CPlacement {
  CComplex centre;
  double dMagnification = 1;

  bool operator==(const CPlacement&) const = default;
};

// The square of half extent r stretched to the aspect of a picture of size, as every
// render's window is.
CPlaneRect StretchedToAspect(CPlaneRect square, double r, CSize size);
// The window a render of this placement covers.
CPlaneRect WindowAround(const CPlacement& place, CSize size);

// The plane point a render computes for pixel (x, y) of a picture shown at window, with y
// counted from the top row on screen (the picture's rows run bottom-up).
CComplex PointOfPixel(const CPlaneRect& window, CSize size, int x, int yFromTop);

// The placement of that magnification whose pixel (x, yFromTop) has the plane point p.
CPlacement PlacedAbout(CComplex p, double dMagnification, CSize size, int x, int yFromTop);

// The placement that shows the plane magnified by dFactor, with the point of pixel
// (x, yFromTop) where it was: the pixel keeps its plane point.
CPlacement ZoomedAbout(const CPlaneRect& window, const CPlacement& place, CSize size, double dFactor,
                       int x, int yFromTop);

// The placement a box of the plane (or of a deep picture's frame) zooms to: its middle, and
// the magnification whose window it is at the picture's aspect.
CPlacement SelectionPlacement(const CPlaneRect& box, CSize size);

// The placement after the picture has been dragged by (dx, dy) screen pixels: what was
// under the mouse stays under it.
CPlacement Panned(const CPlaneRect& window, const CPlacement& place, CSize size, double dx, double dy);

// The coordinates of a plane point with as many decimals as tell pixels of the window apart:
// "-0.7436439 + 0.1318259i".
std::string PointText(CComplex point, const CPlaneRect& window, CSize size);

struct CDeepFrame;

// The window a picture shows and the placement it was rendered from: in the plane, or for
// a deep picture in its frame's coordinates (deep_place.h).
struct CShownPlace {
  CPlaneRect window;
  CPlacement place;
  bool bKnown = false;  // once a render or a file has said so
  std::shared_ptr<const CDeepFrame> deep;
};
