/*
 * Turns a traced orbit into clipped pixel segments and a verdict on how it ends. PathOverPicture
 * first finds the finite part of the orbit, maps it to pixels and sends each step through Clip.
 * Then it tests for escape, and only an orbit that did not escape goes to SettledPeriod.
 */
#include "view/orbit_path.h"

#include <algorithm>
#include <cmath>

namespace {

double Distance(CComplex a, CComplex b) { return std::hypot(a.re - b.re, a.im - b.im); }

// Liang–Barsky: the part of the segment inside [0, w] × [0, h]; false when none.
bool Clip(double& x0, double& y0, double& x1, double& y1, double w, double h) {
  double t0 = 0, t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  // Each p and q pair is one edge: left, right, top, bottom. A negative p means the segment enters
  // across that edge and raises t0, a positive one that it leaves and lowers t1. With w = 20, x
  // from -10 to 30 gives t0 = 10/40 = 0.25 and t1 = 30/40 = 0.75, so x is cut to 0..20.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0, w - x0, y0, h - y0};
  for (int i = 0; i < 4; ++i) {
    // Parallel to this edge: the segment is wholly outside it or not limited by it, and dividing
    // by p must be avoided.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
  x1 = x0 + t1 * dx;
  y1 = y0 + t1 * dy;
  x0 = ax;
  y0 = ay;
  return true;
}

}  // namespace

int SettledPeriod(const std::vector<CComplex>& values) {
  const int n = static_cast<int>(values.size());
  // Rising p finds the shortest cycle first: a 2-cycle would also match at 4. The bound keeps the
  // indices valid and needs at least four values even for p = 1.
  for (int p = 1; p <= 64 && 2 * p + 1 < n; ++p) {
    const CComplex a = values[n - 1], b = values[n - 2];
    const double scale = 1e-6 * std::max(1.0, std::hypot(a.re, a.im));
    if (Distance(a, values[n - 1 - p]) < scale && Distance(b, values[n - 2 - p]) < scale) {
      return p;
    }
  }
  return 0;
}

COrbitPath PathOverPicture(const std::vector<CComplex>& values, bool bEnded, double dRadius,
                           const CPlaneRect& window, int w, int h,
                           const std::vector<CComplex>* drawn) {
  // Only the drawing uses these points; finiteness, escape and period are judged on values. A
  // given drawn must therefore hold at least as many points as values has finite ones.
  const std::vector<CComplex>& at = drawn ? *drawn : values;
  COrbitPath path;
  path.nValues = static_cast<int>(values.size());
  const double sx = w / (window.dRight - window.dLeft);
  const double sy = h / (window.dTop - window.dBottom);
  const auto toPicture = [&](CComplex z, double& x, double& y) {
    x = (z.re - window.dLeft) * sx;
    y = h - (z.im - window.dBottom) * sy;
  };
  const auto inside = [&](double x, double y) { return x >= 0 && x <= w && y >= 0 && y <= h; };
  // The finite values: an orbit that overflows ends where doubles still hold it.
  int nFinite = 0;
  while (nFinite < path.nValues && std::isfinite(values[nFinite].re) &&
         std::isfinite(values[nFinite].im)) {
    ++nFinite;
  }
  // The negated comparisons also reject NaN, and a window of zero width or height gives an
  // infinite scale. The path then carries only nValues.
  if (nFinite == 0 || !(sx > 0) || !(sy > 0) || !std::isfinite(sx) || !std::isfinite(sy)) {
    return path;
  }
  double px = 0, py = 0;
  toPicture(at[0], px, py);
  path.startX = px;
  path.startY = py;
  path.bStartInside = inside(px, py);
  for (int k = 1; k < nFinite; ++k) {
    // Clip overwrites its arguments, so it works on copies while px and py keep the unclipped
    // point from which the next segment starts.
    double x0 = px, y0 = py, x1 = 0, y1 = 0;
    toPicture(at[k], x1, y1);
    px = x1;
    py = y1;
    if (Clip(x0, y0, x1, y1, w, h)) path.segments.push_back({x0, y0, x1, y1, k});
  }
  path.endX = px;
  path.endY = py;
  path.bEndInside = inside(px, py);
  if (nFinite >= 2) {
    double x0 = 0, y0 = 0;
    toPicture(at[nFinite - 2], x0, y0);
    const double len = std::hypot(px - x0, py - y0);
    if (len > 0) {
      path.endDirX = (px - x0) / len;
      path.endDirY = (py - y0) / len;
    }
  }
  const CComplex last = values[nFinite - 1];
  // Stopping early is not enough: the orbit must also have overflowed or ended outside dRadius.
  // One that stopped without either is still searched for a period.
  path.bEscaped = bEnded && (nFinite < path.nValues || std::hypot(last.re, last.im) > dRadius);
  if (!path.bEscaped) path.nPeriod = SettledPeriod({values.begin(), values.begin() + nFinite});
  return path;
}
