// The orbit under the mouse: the point of a pixel mapped as a render maps it, its orbit
// traced by the engine, and the path it makes over the picture shown.
#include <algorithm>
#include <cmath>
#include <vector>

#include "plane/deep_place.h"
#include "view/plovenar_view.h"

namespace {

constexpr int kMaxOrbitValues = 1000;

}  // namespace

COrbitPath CPlovenarView::OrbitUnder(int x, int y) const {
  const PFN_FORMULAE_ORBIT orbit = m_formulaLib.FormulaeOrbit();
  const CSize size = ImageSize();
  if (!orbit || size.cx <= 0 || size.cy <= 0) return {};
  const CShownPlace shown = ShownPlace();
  const CComplex framePoint = PointOfPixel(shown.window, size, x, y);
  CComplex point = framePoint;
  // A deep picture's frame: the point to the nearest double, and back into the frame.
  double centreRe = 0, centreIm = 0;
  int scale = 0;
  if (shown.deep) {
    centreRe = std::strtod(shown.deep->re.c_str(), nullptr);
    centreIm = std::strtod(shown.deep->im.c_str(), nullptr);
    scale = static_cast<int>(std::clamp<std::int64_t>(shown.deep->nScale, -4000, 4000));
    point = {centreRe + std::ldexp(point.re, -scale), centreIm + std::ldexp(point.im, -scale)};
  }
  CComplex julia{m_params.m_dJuliaX, m_params.m_dJuliaY}, c, z0;
  MapPointByRule(MapRule(), point, julia, c, z0);
  const int nLimit = std::clamp(m_params.m_nMaxIter, 0, kMaxOrbitValues - 1);
  std::vector<double> xs(kMaxOrbitValues), ys(kMaxOrbitValues);
  EngineResult result{};
  HandToEngine(m_formulaLib.Initialize(), EngineSettingsOf(m_params));
  const int n = orbit(&result, m_params.m_nFormula, m_params.m_nBailout, nLimit, c.re, c.im,
                      z0.re, z0.im, xs.data(), ys.data(), kMaxOrbitValues);
  std::vector<CComplex> values(static_cast<std::size_t>(std::max(n, 0)));
  for (int i = 0; i < n; ++i) values[static_cast<std::size_t>(i)] = {xs[i], ys[i]};
  const bool bEnded = n <= nLimit;  // fewer steps than the limit allowed
  const double radius = std::max(2.0, std::sqrt(std::max(m_params.m_nBailout, 0)));
  if (!shown.deep || values.empty()) {
    return PathOverPicture(values, bEnded, radius, shown.window, size.cx, size.cy);
  }
  // Deep: the orbit starts at the pixel itself; its later values, as doubles place them,
  // lie beyond the picture (kept finite, so that only overflow ends the path).
  std::vector<CComplex> drawn(values.size());
  drawn[0] = framePoint;
  const auto toFrame = [scale](double v, double centre) {
    return std::clamp(std::ldexp(v - centre, scale), -1e300, 1e300);
  };
  for (std::size_t i = 1; i < values.size(); ++i) {
    const CComplex z = values[i];
    drawn[i] = std::isfinite(z.re) && std::isfinite(z.im)
                   ? CComplex{toFrame(z.re, centreRe), toFrame(z.im, centreIm)}
                   : z;
  }
  return PathOverPicture(values, bEnded, radius, shown.window, size.cx, size.cy, &drawn);
}

CComplex CPlovenarView::PlanePointUnder(int x, int y) const {
  const CShownPlace shown = ShownPlace();
  CComplex point = PointOfPixel(shown.window, ImageSize(), x, y);
  if (shown.deep) {
    const int scale = static_cast<int>(std::clamp<std::int64_t>(shown.deep->nScale, -4000, 4000));
    point = {std::strtod(shown.deep->re.c_str(), nullptr) + std::ldexp(point.re, -scale),
             std::strtod(shown.deep->im.c_str(), nullptr) + std::ldexp(point.im, -scale)};
  }
  return point;
}
