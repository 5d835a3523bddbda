// The orbit under the mouse: the cycle it settles on, its path clipped to the picture, and
// the view's orbit of a pixel for points inside, escaping and on a 3-cycle.
#include <cmath>

#include "plane/navigation.h"
#include "view/orbit_path.h"
#include "support/view_fixture.h"

namespace {

std::vector<CComplex> Cycle(std::vector<CComplex> cycle, int n, int nTransient = 0) {
  std::vector<CComplex> values;
  for (int i = 0; i < nTransient; ++i) values.push_back({3.0 + i, -1.0 * i});
  for (int i = 0; i < n; ++i) values.push_back(cycle[static_cast<std::size_t>(i) % cycle.size()]);
  return values;
}

TEST(OrbitPath, ThePeriodIsThatOfTheCycleTheValuesEndOn) {
  EXPECT_EQ(SettledPeriod(Cycle({{0.25, 0.5}}, 20, 5)), 1);
  EXPECT_EQ(SettledPeriod(Cycle({{0, 1}, {-1, 1}, {0, -1}}, 30, 4)), 3);
  EXPECT_EQ(SettledPeriod(Cycle({{0, 1}, {-1, 1}, {0, -1}, {1, 0}, {0.5, 0.5}}, 40)), 5);
  std::vector<CComplex> spiral;
  for (int i = 0; i < 100; ++i) spiral.push_back({std::cos(i * 1.3) * (1 + 0.01 * i), 0.1 * i});
  EXPECT_EQ(SettledPeriod(spiral), 0);
  EXPECT_EQ(SettledPeriod({{0, 0}, {0, 0}}), 0);  // too short to tell
}

TEST(OrbitPath, SegmentsLeavingThePictureAreClippedToIt) {
  const CPlaneRect window{-2, 2, -1.5, 1.5};  // 400 × 300 pixels, 100 a unit
  const std::vector<CComplex> values = {{0, 0}, {1, 0}, {5, 0}, {5, 5}, {-1, 0.5}};
  const COrbitPath path = PathOverPicture(values, true, 2, window, 400, 300);
  ASSERT_FALSE(path.segments.empty());
  for (const COrbitSegment& s : path.segments) {
    for (double x : {s.x0, s.x1}) EXPECT_TRUE(x >= -1e-9 && x <= 400 + 1e-9) << x;
    for (double y : {s.y0, s.y1}) EXPECT_TRUE(y >= -1e-9 && y <= 300 + 1e-9) << y;
  }
  EXPECT_EQ(path.segments.front().nStep, 1);
  EXPECT_DOUBLE_EQ(path.segments.front().x0, 200);  // the origin, in the middle
  EXPECT_DOUBLE_EQ(path.segments.front().y0, 150);
  EXPECT_DOUBLE_EQ(path.segments.front().x1, 300);
  // (5, 0) to (5, 5) lies wholly outside: no segment for step 3.
  for (const COrbitSegment& s : path.segments) EXPECT_NE(s.nStep, 3);
  EXPECT_TRUE(path.bStartInside);
  EXPECT_TRUE(path.bEndInside);
  EXPECT_FALSE(path.bEscaped);  // it ended near the middle
  // An orbit that overflows ends at its last finite value, and has escaped.
  const COrbitPath out =
      PathOverPicture({{0, 0}, {1, 1}, {30, 40}, {NAN, NAN}}, true, 2, window, 400, 300);
  EXPECT_TRUE(out.bEscaped);
  EXPECT_FALSE(out.bEndInside);
}

using ViewOrbit = CViewTest;

TEST_F(ViewOrbit, APixelsOrbitIsTheOneItsPointRunsAndChangesNothing) {
  CPlovenarView& v = MakeView(320, 240);
  v.OnFormula(1);
  RenderToEnd(v);
  const std::vector<std::uint8_t> before = Picture();
  const CPlaneRect window{v.Params().m_dLeft, v.Params().m_dRight, v.Params().m_dBottom,
                          v.Params().m_dTop};
  // The pixel whose corner lies nearest a point.
  const auto pixelOf = [&](double re, double im, int& x, int& y) {
    x = static_cast<int>(std::lround((re - window.dLeft) / (window.dRight - window.dLeft) * 320));
    y = 239 - static_cast<int>(std::lround((im - window.dBottom) / (window.dTop - window.dBottom) * 240));
  };
  struct CCase {
    double re, im;
    bool bEscaped;
    int nPeriod;
  } const cases[] = {
      {-0.1226, 0.7449, false, 3},  // the rabbit's 3-cycle
      {-0.2, 0.1, false, 1},        // a fixed point (formula 1 stops on it)
      {0.5, 0.5, true, 0},          // escapes
      {-1.0, 0.0, false, 2},        // the 2-cycle 0, −1
  };
  for (const CCase& c : cases) {
    int x = 0, y = 0;
    pixelOf(c.re, c.im, x, y);
    const COrbitPath path = v.OrbitUnder(x, y);
    EXPECT_GT(path.nValues, 1) << c.re;
    EXPECT_EQ(path.bEscaped, c.bEscaped) << c.re;
    EXPECT_EQ(path.nPeriod, c.nPeriod) << c.re;
    // The first value is the pixel's own point (z0 = c), where the path starts.
    const CComplex p = PointOfPixel(window, {320, 240}, x, y);
    EXPECT_NEAR(path.startX, (p.re - window.dLeft) / (window.dRight - window.dLeft) * 320, 1e-9);
  }
  EXPECT_LE(v.OrbitUnder(100, 100).nValues, 1000);
  EXPECT_EQ(Picture(), before);
}

}  // namespace
