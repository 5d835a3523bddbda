// Where the picture lies in the complex plane: the window from centre and magnification,
// and the c and z0 of every pixel.
#include <algorithm>
#include <cmath>

#include "render/plovenar_view.h"


void CPlovenarView::ComputeWindow() {
  const double r = 2.0 / m_params.m_dMagnification;
  if (m_params.m_bJulia == 1 && m_params.m_bJuliaFixed != 1) {
    // The first render after Draw Julia shows the whole set.
    m_params.m_dLeft = -2.0;
    m_params.m_dRight = 2.0;
    m_params.m_dBottom = -2.0;
    m_params.m_dTop = 2.0;
  } else {
    m_params.m_dLeft = m_params.m_dCenterX - r;
    m_params.m_dRight = m_params.m_dCenterX + r;
    m_params.m_dBottom = m_params.m_dCenterY - r;
    m_params.m_dTop = m_params.m_dCenterY + r;
  }
  // Stretch the square to the picture's aspect ratio.
  const double w = m_nWidth;
  const double h = m_nHeight;
  const double dx = r * (w / h - 1.0) / 2.0;
  const double dy = r * (h / w - 1.0) / 2.0;
  m_params.m_dRight += dx;
  m_params.m_dLeft -= dx;
  m_params.m_dTop += dy;
  m_params.m_dBottom -= dy;
}

void CPlovenarView::MagnificationFromWindow() {
  const double w = m_nWidth;
  const double h = m_nHeight;
  const double ax = (1.0 + w / h) / 2.0;
  const double ay = (1.0 + h / w) / 2.0;
  const double r = (std::fabs(m_params.m_dRight - m_params.m_dLeft) / (2.0 * ax) +
                    std::fabs(m_params.m_dTop - m_params.m_dBottom) / (2.0 * ay)) /
                   2.0;
  m_params.m_dMagnification = r == 0.0 ? 0.0 : 2.0 / r;
}

// The pixel's lower-left corner.
double CPlovenarView::PlaneX(int x) const {
  return m_params.m_dLeft + x * (m_params.m_dRight - m_params.m_dLeft) / m_nWidth;
}
double CPlovenarView::PlaneY(int y) const {
  return m_params.m_dBottom + y * (m_params.m_dTop - m_params.m_dBottom) / m_nHeight;
}

void CPlovenarView::MapPixel(int x, int y) { MapPoint({PlaneX(x), PlaneY(y)}); }

// A render maps every pixel of a column and a row to the same coordinates: they are taken
// from tables, made anew whenever the window or the size differs from what they were made
// for (checked once per work unit; commands only run between units).
void CPlovenarView::UpdatePlaneTables() {
  const double window[4] = {m_params.m_dLeft, m_params.m_dRight, m_params.m_dBottom,
                            m_params.m_dTop};
  if (m_planeX.size() == static_cast<std::size_t>(m_nWidth) &&
      m_planeY.size() == static_cast<std::size_t>(m_nHeight) &&
      std::equal(window, window + 4, m_tableWindow)) {
    return;
  }
  std::copy(window, window + 4, m_tableWindow);
  m_planeX.resize(m_nWidth);
  m_planeY.resize(m_nHeight);
  for (int x = 0; x < m_nWidth; ++x) m_planeX[x] = PlaneX(x);
  for (int y = 0; y < m_nHeight; ++y) m_planeY[y] = PlaneY(y);
}

CMapRule CPlovenarView::MapRule() const {
  CMapRule rule;
  rule.bJulia = m_params.m_bJulia;
  rule.bJuliaFixed = m_params.m_bJuliaFixed;
  rule.bInsideOut = m_params.m_bInsideOut;
  rule.bZeroInit = m_params.m_bZeroInit;
  rule.orient = {m_params.m_dOrientRe, m_params.m_dOrientIm};
  rule.seed = {m_dJuliaCenterX, m_dJuliaCenterY};
  return rule;
}

void CPlovenarView::MapPoint(CComplex p) {
  CComplex julia{m_params.m_dJuliaX, m_params.m_dJuliaY};
  MapPointByRule(MapRule(), p, julia, m_c, m_z0);
  m_params.m_dJuliaX = julia.re;
  m_params.m_dJuliaY = julia.im;
}
