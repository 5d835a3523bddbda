// Where the picture lies in the complex plane: the window from centre and magnification,
// and the c and z0 of every pixel.
#include <cmath>

#include "render/plovenar_view.h"

namespace {

// The view's complex arithmetic: the usual product, and 1/z as the quotient of 1 + 0i by z.
CComplex Mul(CComplex a, CComplex b) {
  return {a.re * b.re - a.im * b.im, a.im * b.re + a.re * b.im};
}

CComplex Reciprocal(CComplex z) {
  const double d = z.re * z.re + z.im * z.im;
  return {(1.0 * z.re + 0.0 * z.im) / d, (0.0 * z.re - 1.0 * z.im) / d};
}

// Values strictly between −1e-50 and 1e-50 become ±1e-50, so no coordinate is ever 0.
double AwayFromZero(double v) {
  if (v > -1e-50 && v < 1e-50) return v < 0 ? -1e-50 : 1e-50;
  return v;
}

}  // namespace

void CPlovenarView::ComputeWindow() {
  const double r = 2.0 / m_dMagnification;
  if (m_bJulia == 1 && m_bJuliaFixed != 1) {
    // The first render after Draw Julia shows the whole set.
    m_dLeft = -2.0;
    m_dRight = 2.0;
    m_dBottom = -2.0;
    m_dTop = 2.0;
  } else {
    m_dLeft = m_dCenterX - r;
    m_dRight = m_dCenterX + r;
    m_dBottom = m_dCenterY - r;
    m_dTop = m_dCenterY + r;
  }
  // Stretch the square to the picture's aspect ratio.
  const double w = m_nWidth;
  const double h = m_nHeight;
  const double dx = r * (w / h - 1.0) / 2.0;
  const double dy = r * (h / w - 1.0) / 2.0;
  m_dRight += dx;
  m_dLeft -= dx;
  m_dTop += dy;
  m_dBottom -= dy;
}

void CPlovenarView::MagnificationFromWindow() {
  const double w = m_nWidth;
  const double h = m_nHeight;
  const double ax = (1.0 + w / h) / 2.0;
  const double ay = (1.0 + h / w) / 2.0;
  const double r = (std::fabs(m_dRight - m_dLeft) / (2.0 * ax) +
                    std::fabs(m_dTop - m_dBottom) / (2.0 * ay)) /
                   2.0;
  m_dMagnification = r == 0.0 ? 0.0 : 2.0 / r;
}

void CPlovenarView::MapPixel(int x, int y) {
  // The pixel's lower-left corner.
  CComplex p{m_dLeft + x * (m_dRight - m_dLeft) / m_nWidth,
             m_dBottom + y * (m_dTop - m_dBottom) / m_nHeight};
  if (m_bJulia == 0) {
    m_dJuliaX = p.re;
    m_dJuliaY = p.im;
  } else if (m_bJuliaFixed == 0) {
    m_dJuliaX = m_dJuliaCenterX;
    m_dJuliaY = m_dJuliaCenterY;
  }
  m_dJuliaX = AwayFromZero(m_dJuliaX);
  m_dJuliaY = AwayFromZero(m_dJuliaY);
  p.re = AwayFromZero(p.re);
  p.im = AwayFromZero(p.im);

  CComplex c{m_dJuliaX, m_dJuliaY};
  CComplex z0 = p;
  const CComplex orient{m_dOrientRe, m_dOrientIm};
  if (m_bJulia == 0) {
    if (m_bInsideOut) {
      c = Reciprocal(c);
      z0 = Reciprocal(z0);
    }
    c = Mul(orient, c);
  } else if (m_bJuliaFixed == 0) {
    if (m_bInsideOut) {
      c = Reciprocal(c);
      z0 = Reciprocal(z0);
    }
    c = Mul(orient, c);
    z0 = Mul(orient, z0);
  } else {
    // A settled Julia set keeps its constant exactly as the first render left it.
    if (m_bInsideOut) z0 = Reciprocal(z0);
    z0 = Mul(orient, z0);
  }
  m_dJuliaX = c.re;
  m_dJuliaY = c.im;
  if (m_bZeroInit == 1 && m_bJulia == 0) z0 = CComplex{0.0, 0.0};
  m_c = c;
  m_z0 = z0;
}
