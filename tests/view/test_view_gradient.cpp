// The gradient in a view: a picture rendered through it, recoloured from the planes
// without computing a pixel, cycled by its offset, and fed by an orbit filter.
#include <cmath>

#include "support/view_fixture.h"
#include "support/view_seam.h"

namespace {

using ViewGradient = CViewTest;

CGradient On(double dOffset = 0) {
  CGradient g;
  g.bOn = true;
  g.dOffset = dOffset;
  return g;
}

TEST_F(ViewGradient, OffKeepsNoContinuousValues) {
  CPlovenarView& v = MakeView(64, 48);
  v.OnDraw();
  RenderToEnd(v);
  EXPECT_FALSE(v.Planes().IsEmpty());
  EXPECT_EQ(v.Planes().Continuous(), nullptr);
}

TEST_F(ViewGradient, ANewGradientRecoloursWithoutARenderAndAsARenderWould) {
  CPlovenarView& v = MakeView(96, 72);
  v.SetGradient(On());
  ASSERT_TRUE(v.IsRendering());
  RenderToEnd(v);
  ASSERT_NE(v.Planes().Continuous(), nullptr);
  const std::vector<std::uint8_t> first = Picture();
  const std::size_t repaints = m_platform.m_repaints.size();

  CGradient other = On(0.37);
  other.stops = GradientPresets()[1].stops;
  other.nMapping = kMapLog;
  other.bMirror = true;
  v.SetGradient(other);
  EXPECT_FALSE(v.IsRendering());  // no job: not a pixel computed
  EXPECT_EQ(m_platform.m_repaints.size(), repaints + 1);
  const std::vector<std::uint8_t> recoloured = Picture();
  EXPECT_NE(recoloured, first);

  v.OnDraw();  // the same picture rendered afresh through the new gradient
  RenderToEnd(v);
  EXPECT_EQ(Picture(), recoloured);
}

// The distance estimate is computed only while shading is on: turning shading on renders
// (and shades as a fresh render does), a new width and turning it off recolour.
TEST_F(ViewGradient, ShadingTurnedOnRendersTheDistanceAndANewWidthRecolours) {
  CPlovenarView& v = MakeView(96, 72);
  v.SetGradient(On());
  RenderToEnd(v);
  const std::vector<std::uint8_t> unshaded = Picture();

  CGradient shaded = On();
  shaded.dDistanceShading = 4;
  v.SetGradient(shaded);
  ASSERT_TRUE(v.IsRendering());
  RenderToEnd(v);
  const std::vector<std::uint8_t> withShading = Picture();
  EXPECT_NE(withShading, unshaded);
  v.OnDraw();
  RenderToEnd(v);
  EXPECT_EQ(Picture(), withShading);

  CGradient wider = shaded;
  wider.dDistanceShading = 8;
  v.SetGradient(wider);
  EXPECT_FALSE(v.IsRendering());
  const std::vector<std::uint8_t> recoloured = Picture();
  EXPECT_NE(recoloured, withShading);
  v.OnDraw();
  RenderToEnd(v);
  EXPECT_EQ(Picture(), recoloured);

  v.SetGradient(On());
  EXPECT_FALSE(v.IsRendering());
  EXPECT_EQ(Picture(), unshaded);
}

TEST_F(ViewGradient, CyclingMovesTheOffset) {
  CPlovenarView& v = MakeView(64, 48);
  v.SetGradient(On(0.5));
  RenderToEnd(v);
  const std::vector<std::uint8_t> before = Picture();
  v.OnCycle();
  ASSERT_TRUE(v.IsCycling());
  CViewSeam::CycleStep(v);
  EXPECT_DOUBLE_EQ(v.Params().m_gradient.dOffset, 0.5 + 1.0 / 256);
  EXPECT_FALSE(v.IsRendering());
  EXPECT_NE(Picture(), before);
  // The specified starts stay where they were.
  EXPECT_EQ(v.Params().m_nStartRed, CParameterSet{}.m_nStartRed);
}

TEST_F(ViewGradient, AnOrbitFilterFeedsTheGradient) {
  CPlovenarView& v = MakeView(64, 48);
  v.OnFilter(17);
  v.SetGradient(On());
  RenderToEnd(v);
  const CPixelPlanes& p = v.Planes();
  ASSERT_NE(p.Continuous(), nullptr);
  int nChecked = 0;
  for (std::size_t i = 0; i < p.Count(); ++i) {
    const CPlaneEntry& e = p.Entries()[i];
    if (e.nIndex == 0) continue;
    // The value is the filter's first channel, of which the plane keeps the truncation.
    EXPECT_EQ(static_cast<std::int32_t>(std::trunc(p.Continuous()[i].dValue)), e.nChannel1);
    ++nChecked;
  }
  EXPECT_GT(nChecked, 100);
}

TEST_F(ViewGradient, TheSmoothValueLiesWithinItsCount) {
  CPlovenarView& v = MakeView(64, 48);
  v.SetGradient(On());
  RenderToEnd(v);
  const CPixelPlanes& p = v.Planes();
  int nEscaped = 0;
  for (std::size_t i = 0; i < p.Count(); ++i) {
    const CContinuousEntry& c = p.Continuous()[i];
    if (c.nKind != FRM_CONTINUOUS_ESCAPE) continue;
    ++nEscaped;
    // Formula 1 runs to overflow a few steps past |z| = 10^10: its count is a little above.
    EXPECT_GT(c.dValue, p.Entries()[i].nIndex - 8);
    EXPECT_LE(c.dValue, p.Entries()[i].nIndex + 1);
  }
  EXPECT_GT(nEscaped, 1000);
}

}  // namespace
