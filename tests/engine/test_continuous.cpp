// The continuous value of _continuous: continuous across the counts, what its formula
// says, a distance estimate that agrees with finite differences, and no result changed.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/frm_core.h"

namespace {

struct CValued {
  EngineResult r;
  EngineContinuous v;
};

CValued Pixel(int nFormula, int nBailout, int nMaxIter, double cx, double cy, double z0x,
            double z0y, int nFilter = 0) {
  CValued out{};
  out.v.nFlags = FRM_CONTINUOUS_DISTANCE;
  _continuous(&out.v);
  _formulae(&out.r, nFormula, nFilter, 0, nBailout, nMaxIter, cx, cy, z0x, z0y);
  _continuous(nullptr);
  return out;
}

void Plain() { _initialize(0, 1, 0.02, 1, 1, 20, 150, nullptr, nullptr, 2, 2, 2, 143, 58, 27); }

// Along a segment of escaping c the count changes many times; at each change the two
// sides are bisected to 10^-12 apart, where the value may differ by no more than its slope
// allows: it changes by at most 10^5 per unit of c on these lines (measured: 0.3 between
// samples 10^-5 apart, across the valley's filaments), so by 10^-7 over 10^-12; a band's
// edge would jump by about 1. The formula's own error there, of order |c|/|z|² at
// |z| = 10^10, is far below that.
TEST(EngineContinuous, ContinuousAcrossCountBoundaries) {
  Plain();
  struct CLine {
    int nFormula, nBailout;
    double x0, y0, x1, y1;
  };
  const CLine lines[] = {
      {1, 4, 0.27, 0.0, 0.30, 0.0},       // formula 1's run to overflow
      {1, 4, -0.75, 0.03, -0.75, 0.06},   // up the seahorse valley
      {10, 4, 0.40, 0.0, 0.43, 0.0},      // z³ + c, bailout at |z| = 2
      {11, 100, 0.50, 0.0, 0.60, 0.0},  // z⁴ + c, another bailout
  };
  for (const CLine& l : lines) {
    SCOPED_TRACE(l.nFormula);
    const auto at = [&l](double t) {
      return Pixel(l.nFormula, l.nBailout, 100000, l.x0 + (l.x1 - l.x0) * t,
                   l.y0 + (l.y1 - l.y0) * t, l.x0 + (l.x1 - l.x0) * t, l.y0 + (l.y1 - l.y0) * t);
    };
    const int n = 3000;
    const double length = std::hypot(l.x1 - l.x0, l.y1 - l.y0);
    int changes = 0;
    double worst = 0;
    CValued last = at(0);
    for (int i = 1; i <= n; ++i) {
      const CValued p = at(static_cast<double>(i) / n);
      ASSERT_EQ(p.v.nKind, FRM_CONTINUOUS_ESCAPE) << i;
      if (p.r.dIndex != last.r.dIndex) {
        ++changes;
        double lo = static_cast<double>(i - 1) / n, hi = static_cast<double>(i) / n;
        CValued a = last, b = p;
        while ((hi - lo) * length > 1e-12) {
          const double mid = 0.5 * (lo + hi);
          const CValued m = at(mid);
          if (m.r.dIndex == a.r.dIndex) {
            lo = mid;
            a = m;
          } else {
            hi = mid;
            b = m;
          }
        }
        worst = std::fmax(worst, std::fabs(b.v.dValue - a.v.dValue));
      }
      last = p;
    }
    EXPECT_GE(changes, 2);
    EXPECT_LT(worst, 1e-6) << "largest difference across a count's boundary";
  }
}

// The value against a transcription: iterate until |z|² passes 10^20 at step n, then
// n + 1 − log_p(ln|z_n|² / ln R²), R² the bailout (formula 1: the largest double).
TEST(EngineContinuous, EqualsTheSmoothCountFormula) {
  Plain();
  struct CPoint {
    int nFormula, p, nBailout;
    double cx, cy;
  };
  const CPoint points[] = {{1, 2, 4, 0.3, 0.02},  {1, 2, 4, -0.75, 0.05},
                           {10, 3, 4, 0.7, 0.5},  {12, 5, 16, 1.0, -0.6},
                           {13, 6, 4, -1.1, 0.5}};
  for (const CPoint& t : points) {
    SCOPED_TRACE(t.nFormula);
    double x = t.cx, y = t.cy;
    int n = 0;
    while (x * x + y * y < 1e20 && n < 100000) {
      double px = x, py = y;  // z^p by successive products, as the formula does
      for (int k = 1; k < t.p; ++k) {
        const double nx = px * x - py * y;
        py = px * y + py * x;
        px = nx;
      }
      x = px + t.cx;
      y = py + t.cy;
      ++n;
    }
    const double lnR2 = t.nFormula == 1 ? std::log(DBL_MAX) : std::log(double(t.nBailout));
    const double expected =
        n + 1 - std::log(2 * std::log(std::hypot(x, y)) / lnR2) / std::log(double(t.p));
    const CValued v = Pixel(t.nFormula, t.nBailout, 100000, t.cx, t.cy, t.cx, t.cy);
    EXPECT_EQ(v.v.nKind, FRM_CONTINUOUS_ESCAPE);
    EXPECT_NEAR(v.v.dValue, expected, 1e-12);
    if (t.nFormula != 1) {  // the bailout loops: within the count's own band
      EXPECT_GT(v.v.dValue, v.r.dIndex - 1.05);
      EXPECT_LE(v.v.dValue, v.r.dIndex + 0.05);
    }
  }
}

// The distance estimate ½ |z| ln|z| / |dz/dc| is ½ G / |∇G| for the potential
// G = ln|z_n| / p^n; ∇G taken by central differences of G at a fixed n.
TEST(EngineContinuous, DistanceAgreesWithFiniteDifferences) {
  Plain();
  const double points[][2] = {{0.3, 0.02}, {-0.75, 0.05}, {-0.1, 0.9}, {0.26, 0.001}};
  for (const auto& c : points) {
    SCOPED_TRACE(c[0]);
    const CValued v = Pixel(1, 4, 100000, c[0], c[1], c[0], c[1]);
    ASSERT_EQ(v.v.nKind, FRM_CONTINUOUS_ESCAPE);
    ASSERT_GT(v.v.dDistance, 0);
    // The step at which this c passes 10^10.
    int n = 0;
    for (double x = c[0], y = c[1]; x * x + y * y < 1e20; ++n) {
      const double nx = x * x - y * y + c[0];
      y = 2 * x * y + c[1];
      x = nx;
    }
    const auto G = [n](double cx, double cy) {
      double x = cx, y = cy;
      for (int k = 0; k < n; ++k) {
        const double nx = x * x - y * y + cx;
        y = 2 * x * y + cy;
        x = nx;
      }
      return std::log(std::hypot(x, y)) / std::pow(2.0, n);
    };
    const double h = 1e-7 * v.v.dDistance;
    const double gx = (G(c[0] + h, c[1]) - G(c[0] - h, c[1])) / (2 * h);
    const double gy = (G(c[0], c[1] + h) - G(c[0], c[1] - h)) / (2 * h);
    const double fd = 0.5 * G(c[0], c[1]) / std::hypot(gx, gy);
    EXPECT_NEAR(v.v.dDistance / fd, 1.0, 1e-4);
  }
}

TEST(EngineContinuous, KindsOfEnding) {
  Plain();
  // Inside: at the limit, and formula 1 settling on its fixed point.
  EXPECT_EQ(Pixel(1, 4, 500, 0.25, 0, 0.25, 0).v.nKind, FRM_CONTINUOUS_NONE);
  EXPECT_EQ(Pixel(1, 4, 500, 0.1, 0, 0.1, 0).v.nKind, FRM_CONTINUOUS_NONE);
  EXPECT_EQ(Pixel(10, 4, 500, 0, 0, 0, 0).v.nKind, FRM_CONTINUOUS_NONE);
  // Talis grows linearly: its count.
  const CValued talis = Pixel(4, 4, 500, 3, 0, 3, 0);
  EXPECT_EQ(talis.v.nKind, FRM_CONTINUOUS_COUNT);
  EXPECT_EQ(talis.v.dValue, talis.r.dIndex);
  // A Newton formula converges: within its count.
  const CValued newton = Pixel(18, 4, 500, 0.4, 0.3, 0.4, 0.3);
  ASSERT_EQ(newton.v.nKind, FRM_CONTINUOUS_CONVERGE);
  EXPECT_GE(newton.v.dValue, newton.r.dIndex - 1);
  EXPECT_LE(newton.v.dValue, newton.r.dIndex);
}

// Writing the value changes no result, for every formula, with and without filters.
TEST(EngineContinuous, ChangesNoResult) {
  std::vector<double> ax(4097), ay(4097);
  _initialize(0, 1, 0.02, 1, 1, 20, 150, ax.data(), ay.data(), 2, 2, 2, 143, 58, 27);
  for (int f = 1; f <= 60; ++f) {
    for (int filter : {0, 3, 17, 27}) {
      for (int i = 0; i < 40; ++i) {
        const double cx = -1.5 + 0.077 * i, cy = 0.9 - 0.045 * i;
        EngineResult plain{};
        _formulae(&plain, f, filter, 0, 4, 256, cx, cy, cx, cy);
        const CValued v = Pixel(f, 4, 256, cx, cy, cx, cy, filter);
        ASSERT_EQ(0, std::memcmp(&plain, &v.r, sizeof plain)) << f << " " << filter << " " << i;
      }
    }
  }
}

}  // namespace
