// The per-pixel rules of a render as plain functions of their settings: how a plane
// point becomes c and z0, and how channel values become a colour.
#pragma once

#include <cmath>
#include <cstdint>

#include "base/truncate.h"
#include "image/fold.h"
#include "image/separation.h"
#include "plane/complex_plane.h"

// 1/z as the quotient of 1 + 0i by z.
inline CComplex Reciprocal(CComplex z) {
  const double d = z.re * z.re + z.im * z.im;
  return {(1.0 * z.re + 0.0 * z.im) / d, (0.0 * z.re - 1.0 * z.im) / d};
}

// Values strictly between −1e-50 and 1e-50 become ±1e-50, so no coordinate is ever 0.
inline double AwayFromZero(double v) {
  if (v > -1e-50 && v < 1e-50) return v < 0 ? -1e-50 : 1e-50;
  return v;
}

struct CMapRule {
  bool bJulia = false;
  bool bJuliaFixed = true;
  bool bInsideOut = false;
  bool bZeroInit = false;
  CComplex orient{1, 0};  // T
  CComplex seed;          // the constant of a fresh Julia render

  bool operator==(const CMapRule&) const = default;
};

// Plane point p (a pixel's lower-left corner) to c and z0. julia holds the constant of
// Julia mode as last used and receives this pixel's c.
inline void MapPointByRule(const CMapRule& r, CComplex p, CComplex& julia, CComplex& c,
                           CComplex& z0) {
  p = {AwayFromZero(p.re), AwayFromZero(p.im)};
  if (!r.bJulia) {
    julia = p;  // already away from zero
  } else {
    if (!r.bJuliaFixed) julia = r.seed;
    julia = {AwayFromZero(julia.re), AwayFromZero(julia.im)};
  }
  c = julia;
  z0 = p;
  if (!r.bJulia) {
    if (r.bInsideOut) {
      c = Reciprocal(c);
      z0 = Reciprocal(z0);
    }
    c = Mul(r.orient, c);
  } else if (!r.bJuliaFixed) {
    if (r.bInsideOut) {
      c = Reciprocal(c);
      z0 = Reciprocal(z0);
    }
    c = Mul(r.orient, c);
    z0 = Mul(r.orient, z0);
  } else {
    // A settled Julia set keeps its constant exactly as the first render left it.
    if (r.bInsideOut) z0 = Reciprocal(z0);
    z0 = Mul(r.orient, z0);
  }
  julia = c;
  if (r.bZeroInit && !r.bJulia) z0 = CComplex{0.0, 0.0};
}

struct CColorRule {
  double step[3] = {2, 2, 2};   // red, green, blue; products are taken in reals
  int start[3] = {143, 58, 27};
  int source[3] = {2, 0, 1};    // which channel feeds red, green, blue (order "BRG")

  bool operator==(const CColorRule&) const = default;
};

// trunc(step × v) + start, folded; the sum wraps instead of overflowing.
inline int ChannelColor(double step, double v, int start) {
  return Fold(static_cast<std::int32_t>(static_cast<std::uint32_t>(frm::T(step * v)) +
                                        static_cast<std::uint32_t>(start)));
}

inline void ColorByRule(const CColorRule& r, const double channels[3], int rgb[3]) {
  for (int i = 0; i < 3; ++i) rgb[i] = ChannelColor(r.step[i], channels[r.source[i]], r.start[i]);
}

// The end of writing a pixel: the channels from the record (all from the index when
// separation is off), and the colour, black for index 0.
inline void ColorRecord(const CColorRule& rule, bool bSeparation, int nIndex, double r0,
                        double r1, double r2, double r3, double ch[3], int rgb[3]) {
  if (bSeparation) {
    ch[0] = r1;
    ch[1] = r2;
    ch[2] = r3;
  } else {
    ch[0] = ch[1] = ch[2] = r0;
  }
  if (nIndex == 0) {
    ch[0] = ch[1] = ch[2] = 0;
    rgb[0] = rgb[1] = rgb[2] = 0;
  } else {
    ColorByRule(rule, ch, rgb);
  }
}
