// The place of a picture at depths doubles cannot resolve. Its centre is held as decimal
// strings and its magnification with an exponent of any size (CDeepPlace of the parameter
// set); window operations compute in a frame about the centre, scaled by a power of two so
// that the window is about ±2 there, and their result is carried back in arbitrary
// precision (MPFR).
#pragma once

#include <cstdint>
#include <string>

#include "base/geometry.h"
#include "persist/parameter_set.h"
#include "plane/navigation.h"

struct CDeepFrame {
  std::string re, im;     // the centre, decimal
  std::string magnification;  // decimal, any exponent
  std::int64_t nScale = 0;    // a frame coordinate v is the plane offset v · 2^−nScale
  double dMagnification = 1;  // the magnification in the frame: in [1, 2)
  double dLog2Magnification = 0;
  long nBits = 64;            // the precision its centre and pixels need

  // The placement the frame's window is around.
  CPlacement Placement() const { return {{0, 0}, dMagnification}; }
};

// Whether the pixels of a picture of p at size lie closer together than doubles resolve
// about its centre: closer than 4 units in the last place of its larger coordinate, where a
// pixel's corner is no longer placed to better than a quarter of a pixel (or below 2^−1000,
// where doubles lose bits to the subnormal range).
bool NeedsDeep(const CParameterSet& p, CSize size);

// Whether window operations on a picture of p at size move its place in its deep frame:
// where it is deep, where it has a deep place (from a file, or an earlier move), and
// beyond a magnification of 2^20, where a double centre no longer places every pixel of
// the pictures ahead to a small part of itself (a fixed point zoomed into keeps its place
// to a part of the picture, not of the plane). Shallower, they stay in doubles.
bool MovesInDeepFrame(const CParameterSet& p, CSize size);

// Whether deep arithmetic covers the set's formula and settings: formulas 1 and 10..13,
// in Mandelbrot mode or in a settled Julia picture, not inside out.
bool DeepCovers(const CParameterSet& p);

// The set's place: its deep place where that holds, else its doubles. A magnification
// beyond the range a picture can have (persist/magnification_range.h), or none at all, is
// taken at the range's nearer end: the frame is defined whatever it is given.
CDeepFrame DeepFrameOf(const CParameterSet& p);

// Moves p's place to `to`, a placement in frame's coordinates: the deep place and its
// nearest doubles. False (p unchanged) when the result is no place (a magnification not
// above 0, or beyond the range a picture can have).
bool MoveDeepPlace(CParameterSet& p, const CDeepFrame& frame, const CPlacement& to);

// p's place in frame's coordinates (where p's centre lies seen from frame's, and its
// magnification there).
CPlacement PlacementInFrame(const CDeepFrame& frame, const CParameterSet& p);

// The deep place given outright (decimal strings, checked by the caller), into p.
void SetDeepPlace(CParameterSet& p, const std::string& re, const std::string& im,
                  const std::string& magnification);

// log2 of the set's magnification: of its deep place where that holds, else of its double.
double Log2Magnification(const CParameterSet& p);

// log2 of the plane step between pixels of a picture of the frame at size.
double Log2PixelStep(const CDeepFrame& frame, CSize size);

// The plane point at frame coordinates v of a picture at size that shows `window` (frame
// coordinates), with as many decimals as tell its pixels apart:
// "-0.74364388703715… + 0.13182590420533…i". Where that takes more than 24 decimals, the
// point from the picture's middle, in plane units and in pixels (right and up):
// "center +1.23457e-298 - 4.56789e-299i  (+312, -45 px)".
std::string DeepPointText(const CDeepFrame& frame, CComplex v, const CPlaneRect& window,
                          CSize size);

// The status line of a deep picture: its centre with the digits the zoom needs, up to 24
// decimals (cut, and an ellipsis after them, where it needs more: the parameter file holds
// them all), and the magnification in e-notation.
std::string DeepPlaceText(const CDeepFrame& frame, CSize size);

// frame.re and .im, plus v · 2^−nScale, multiplied by t: decimal strings of nBits.
void DeepPoint(const CDeepFrame& frame, CComplex v, CComplex t, long nBits, std::string& re,
               std::string& im);

// The point a run of wheel notches at one pixel zooms about, to every digit it has: taken
// from the picture shown at the run's first notch and kept, so that the rounding of each
// notch's window does not add up over the run.
struct CZoomAnchor {
  int x = -1, y = -1;  // the pixel, y from the top
  CSize size;
  std::string re, im;  // the plane point, decimal
  CComplex near;       // and to the nearest doubles
};

// The anchor at pixel (x, y from the top) of a picture of size shown at `shown`.
CZoomAnchor AnchorAt(const CShownPlace& shown, CSize size, int x, int y);

// Moves the centre of p's deep place so that the corner of anchor's pixel in p's picture
// (as a render places it in its frame) lies on the anchor's point; the magnification stays.
void PinToAnchor(CParameterSet& p, const CZoomAnchor& anchor);

// Frame k (1-based) of a zoom of nFrames frames towards the magnification `end`: end /
// f^(nFrames − k), where f is `factor`, or, when that is empty, follows from the first
// frame's magnification `start`. Computed in arbitrary precision, so every machine gets
// the same decimal (17 digits; the last frame's is `end` itself).
std::string ZoomMagnification(const std::string& end, int nFrames, int k,
                              const std::string& factor, const std::string& start);

// p's magnification multiplied by dFactor, its centre left exactly as it is: the deep
// place's decimals where it has one, else the doubles. False (p unchanged) where the result
// is beyond the range a picture can have.
bool ScaleMagnification(CParameterSet& p, double dFactor);
