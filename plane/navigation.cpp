/*
 * Converts between placements, windows of the plane and pixels, and works out where a zoom or a
 * drag leads. WindowAround gives a placement its window, and PlacedAbout solves that geometry
 * backwards, so a zoom keeps its pixel's point. Nothing is stored: each result depends on the
 * arguments alone.
 */
#include "plane/navigation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// The half extents become r(w/h + 1)/2 and r(h/w + 1)/2, whose ratio is w/h: for r = 2 at 200×100,
// dx = 1 and dy = −0.5 give 3 and 1.5.
CPlaneRect StretchedToAspect(CPlaneRect square, double r, CSize size) {
  const double w = size.cx;
  const double h = size.cy;
  const double dx = r * (w / h - 1.0) / 2.0;
  const double dy = r * (h / w - 1.0) / 2.0;
  square.dRight += dx;
  square.dLeft -= dx;
  square.dTop += dy;
  square.dBottom -= dy;
  return square;
}

CPlaneRect WindowAround(const CPlacement& place, CSize size) {
  const double r = 2.0 / place.dMagnification;
  const CComplex c = place.centre;
  return StretchedToAspect({c.re - r, c.re + r, c.im - r, c.im + r}, r, size);
}

CComplex PointOfPixel(const CPlaneRect& window, CSize size, int x, int yFromTop) {
  const int y = size.cy - 1 - yFromTop;
  return {window.dLeft + x * (window.dRight - window.dLeft) / size.cx,
          window.dBottom + y * (window.dTop - window.dBottom) / size.cy};
}

CPlacement PlacedAbout(CComplex p, double dMagnification, CSize size, int x, int yFromTop) {
  CPlacement placed;
  placed.dMagnification = dMagnification;
  // The window of the magnification around the origin: moved so that the pixel's corner
  // lands on p.
  const CPlaneRect around = WindowAround({{0, 0}, dMagnification}, size);
  const double halfWidth = around.dRight;
  const double halfHeight = around.dTop;
  const int y = size.cy - 1 - yFromTop;
  // PointOfPixel solved for the centre, the left edge being the centre less halfWidth.
  placed.centre.re = p.re - x * (2 * halfWidth) / size.cx + halfWidth;
  placed.centre.im = p.im - y * (2 * halfHeight) / size.cy + halfHeight;
  return placed;
}

CPlacement ZoomedAbout(const CPlaneRect& window, const CPlacement& place, CSize size, double dFactor,
                       int x, int yFromTop) {
  return PlacedAbout(PointOfPixel(window, size, x, yFromTop), place.dMagnification * dFactor,
                     size, x, yFromTop);
}

CPlacement Panned(const CPlaneRect& window, const CPlacement& place, CSize size, double dx,
                  double dy) {
  CPlacement panned = place;
  // The centre moves against the drag; dy grows downwards but im upwards, hence the opposite
  // signs.
  panned.centre.re -= dx * (window.dRight - window.dLeft) / size.cx;
  panned.centre.im += dy * (window.dTop - window.dBottom) / size.cy;
  return panned;
}

std::string PointText(CComplex point, const CPlaneRect& window, CSize size) {
  const double step = std::min(std::fabs(window.dRight - window.dLeft) / std::max(size.cx, 1),
                               std::fabs(window.dTop - window.dBottom) / std::max(size.cy, 1));
  // Decimals down to a tenth of a pixel: neighbours never print alike.
  int nDecimals = 1;
  if (step > 0 && std::isfinite(step)) {
    // A step of 0.004 gives ceil(2.4) + 1 = 4 decimals; a zero or non-finite step keeps one.
    nDecimals = std::clamp(static_cast<int>(std::ceil(-std::log10(step))) + 1, 1, 40);
  }
  char text[160];
  std::snprintf(text, sizeof text, "%.*f %c %.*fi", nDecimals, point.re,
                point.im < 0 ? '-' : '+', nDecimals, std::fabs(point.im));
  return text;
}
