// The complex plane as the program computes in it: a point in doubles and a rectangle.
// The geometry of pictures, the pixel rules and the deep arithmetic all speak in these two
// values; nothing here knows of pixels, the mouse or the engine.
#pragma once

// A complex number of the view's own arithmetic (plane points, c, z0).
struct CComplex {
  double re = 0;
  double im = 0;

  bool operator==(const CComplex&) const = default;
};

// The usual product (ac − bd) + i(bc + ad).
inline CComplex Mul(CComplex a, CComplex b) {
  return {a.re * b.re - a.im * b.im, a.im * b.re + a.re * b.im};
}

// A rectangle of the complex plane.
struct CPlaneRect {
  double dLeft = 0, dRight = 0, dBottom = 0, dTop = 0;

  bool IsValid() const { return dLeft < dRight && dBottom < dTop; }
  bool operator==(const CPlaneRect&) const = default;
};
