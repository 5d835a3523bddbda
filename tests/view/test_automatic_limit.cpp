// The automatic iteration limit: the rule on made-up counts, the counts a render gathers,
// and the rule as the view's moves apply it.
#include <cmath>

#include "view/automatic_limit.h"
#include "plane/deep_place.h"
#include "support/view_fixture.h"
#include "support/view_seam.h"

namespace {

// Counts at nLimit: nAt pixels at the limit, and escaped pixels, nEach of each index in
// [nLow, nHigh].
CLimitCounts Counts(int nLimit, long long nAt, int nLow, int nHigh, long long nEach) {
  CLimitCounts c;
  c.SetLimit(nLimit);
  for (long long i = 0; i < nAt; ++i) c.Add(nLimit + 1);
  for (int n = nLow; n <= nHigh && nLow > 0; ++n) {
    for (long long i = 0; i < nEach; ++i) c.Add(n);
  }
  return c;
}

TEST(AutomaticLimit, TheRuleOnATableOfPictures) {
  constexpr double kZoomIn = 1, kStay = 0, kZoomOut = -1;
  struct CCase {
    const char* what;
    CLimitCounts counts;
    int nLimit, nFloor;
    double dLog2, dStep;  // the magnification before the step, and the step, in octaves
    int nExpected;
  } const cases[] = {
      {"counts well below the limit: it stays", Counts(1000, 0, 100, 400, 20), 1000, 1000, 60,
       kZoomIn, 1000},
      {"the escaped crowd the top quarter: doubled", Counts(128, 0, 90, 128, 20), 128, 128,
       160, kZoomIn, 256},
      {"under 1 % in the top quarter: it stays", Counts(128, 0, 1, 96, 100), 128, 128, 10,
       kZoomIn, 128},
      {"all at the limit, deep: four times", Counts(128, 76800, 0, 0, 0), 128, 128, 166,
       kZoomIn, 512},
      {"all at the limit, shallow: to the depth's ceiling",
       Counts(250, 76800, 0, 0, 0), 250, 128, 3, kZoomIn, FlatCeiling(4)},
      {"inside a bulb at the ceiling: no further", Counts(340, 76800, 0, 0, 0), 340, 128, 3,
       kZoomIn, 340},
      {"resolved, with a bulb at the limit: it stays", Counts(1000, 30000, 10, 200, 200),
       1000, 128, 10, kZoomIn, 1000},
      // 99.5 % lie in the first of the 32 parts of 1..100000, below 3125.
      {"roomy, zooming out: down to twice what 99.5 % need",
       Counts(100000, 5000, 10, 1000, 100), 100000, 128, 10, kZoomOut, 6250},
      {"roomy, panning: down as well", Counts(100000, 5000, 10, 1000, 100), 100000, 128, 10,
       kStay, 6250},
      {"roomy, zooming in: never lowered", Counts(100000, 5000, 10, 1000, 100), 100000, 128,
       10, kZoomIn, 100000},
      {"roomy, but not below the user's own", Counts(100000, 0, 10, 1000, 100), 100000, 8000,
       10, kZoomOut, 8000},
      {"counts of a picture before the last raise: no second raise",
       Counts(128, 0, 90, 128, 20), 256, 128, 160, kZoomIn, 256},
      {"counts of an older limit never lower", Counts(100000, 0, 10, 1000, 100), 200000,
       128, 10, kZoomOut, 200000},
      {"a user's limit above the most the rule sets stays",
       Counts(20000000, 0, 19000000, 19000100, 1), 20000000, 20000000, 10, kZoomIn, 20000000},
      {"raised no further than the most", Counts(8000000, 0, 7000000, 8000000, 1), 8000000,
       128, 10, kZoomIn, kMaxAutomaticLimit},
      {"too few escaped to tell a share", Counts(128, 20, 100, 128, 1), 128, 128, 10, kZoomIn,
       128},
      {"nothing counted: it stays", CLimitCounts{}, 777, 128, 10, kZoomIn, 777},
      {"black pixels only (a filter's): it stays", [] {
         CLimitCounts c;
         c.SetLimit(128);
         for (int i = 0; i < 1000; ++i) c.Add(0);
         return c;
       }(), 128, 128, 10, kZoomIn, 128},
  };
  for (const CCase& c : cases) {
    CLimitStep step;
    step.last = c.counts;
    step.nLimit = c.nLimit;
    step.nFloor = c.nFloor;
    step.dLog2From = c.dLog2;
    step.dLog2To = c.dLog2 + c.dStep;
    EXPECT_EQ(AutomaticLimit(step), c.nExpected) << c.what;
  }
}

TEST(AutomaticLimit, ALoweredLimitComesDownInStepsAndIsNeverRaisedAgain) {
  // Each lowering goes to twice the index 99.5 % stay below (to a part of the limit), so
  // the top quarter of the new limit holds under 1 %: later steps refine, never raise.
  for (const int nHigh : {300, 1000, 5000, 40000}) {
    int nLimit = 1000000;
    for (int i = 0; i < 10; ++i) {
      CLimitStep step{Counts(nLimit, 0, 1, nHigh, 10), nLimit, 128, 20, 20};
      const int nNext = AutomaticLimit(step);
      EXPECT_LE(nNext, nLimit) << nHigh;
      nLimit = nNext;
    }
    EXPECT_GT(nLimit, nHigh);
    EXPECT_LE(nLimit, 4 * nHigh) << nHigh;
  }
}

TEST(AutomaticLimit, CountsSortIndicesIntoTheirBins) {
  CLimitCounts c;
  c.SetLimit(64);
  for (const int n : {0, -5, 1, 2, 64, 65, 1000}) c.Add(n);
  EXPECT_EQ(c.nBlack, 2);
  EXPECT_EQ(c.nEscaped, 3);
  EXPECT_EQ(c.nAtLimit, 2);
  EXPECT_EQ(c.bins[0], 2);  // 1 and 2: the first of 32 parts of 1..64
  EXPECT_EQ(c.bins[31], 1);
  CLimitCounts sum;
  sum.Merge(c);
  sum.Merge(c);
  EXPECT_EQ(sum.nLimit, 64);
  EXPECT_EQ(sum.Pixels(), 14);
  EXPECT_DOUBLE_EQ(sum.ShareAtLimit(), 4.0 / 14);
}

// --- In the view ---------------------------------------------------------------------

class ViewAutomaticLimit : public CViewTest {
 protected:
  // A picture of c = i at magnification 1e50 with the default limit: every pixel reaches
  // it (its counts are 130 to 158).
  CPlovenarView& FlatDeepPicture() {
    CPlovenarView& v = MakeView(160, 120);
    CParameterSet p = v.Params();
    SetDeepPlace(p, "0", "1", "1e50");
    p.m_nMaxIter = 128;
    CViewSeam::TakeParameterSet(v, p);
    v.RequestRender();
    RenderToEnd(v);
    return v;
  }
};

TEST_F(ViewAutomaticLimit, TheRenderCountsEveryPixelAgainstItsLimit) {
  CPlovenarView& v = FlatDeepPicture();
  const CLimitCounts& c = CViewSeam::LimitCounts(v);
  EXPECT_EQ(c.nLimit, 128);
  EXPECT_EQ(c.Pixels(), 160 * 120);
  EXPECT_EQ(c.nAtLimit, 160 * 120);
  EXPECT_EQ(v.LimitText(), "limit 128 \u00b7 100.0 % at limit");
}

TEST_F(ViewAutomaticLimit, WhileOnEachMoveRaisesTheLimitUntilThePictureShowsStructure) {
  m_app.g_bAutomaticLimit = true;
  CPlovenarView& v = FlatDeepPicture();
  EXPECT_EQ(v.Params().m_nMaxIter, 128);  // a picture read keeps its own limit
  v.OnPanStep(1, 0);
  EXPECT_EQ(v.Params().m_nMaxIter, 512);
  EXPECT_TRUE(CViewSeam::LimitIsAutomatic(v));
  RenderToEnd(v);
  EXPECT_LT(CViewSeam::LimitCounts(v).ShareAtLimit(), 0.01);
  EXPECT_EQ(v.LimitText().rfind("limit 512 (auto) \u00b7 ", 0), 0u) << v.LimitText();
  // The file written records the limit used.
  EXPECT_NE(v.ParameterFileText().find("\r\n512\r\n"), std::string::npos);
  // Its counts are resolved: the next move keeps the limit.
  v.OnPanStep(-1, 0);
  EXPECT_EQ(v.Params().m_nMaxIter, 512);
}

TEST_F(ViewAutomaticLimit, ARectangleZoomRaisesItInPlaceAndForTheWindowItOpens) {
  m_app.g_bAutomaticLimit = true;
  for (const bool bNewView : {false, true}) {
    m_app.g_bNewViewOnZoom = bNewView;
    CPlovenarView& v = FlatDeepPicture();
    v.OnSelectionDragged(CRect{40, 30, 120, 90}, {160, 120}, {0, 0});
    ASSERT_TRUE(v.HasSelection());
    int nHanded = -1;
    m_platform.m_onNewDocument = [&] {
      if (m_app.spawn) nHanded = m_app.spawn->params.m_nMaxIter;  // the new view's start
    };
    v.OnZoom();
    if (!bNewView) {
      EXPECT_EQ(v.Params().m_nMaxIter, 512);
      continue;
    }
    EXPECT_EQ(v.Params().m_nMaxIter, 128);  // this window stays as it was
    EXPECT_EQ(nHanded, 512);
  }
}

TEST_F(ViewAutomaticLimit, OffEveryMoveKeepsTheLimit) {
  CPlovenarView& v = FlatDeepPicture();
  ASSERT_FALSE(v.AutomaticLimit());
  v.OnPanStep(1, 0);
  v.OnZoomIn();
  v.OnWheel(120, false, 10, 10);
  EXPECT_EQ(v.Params().m_nMaxIter, 128);
  EXPECT_EQ(v.LimitText().find("(auto)"), std::string::npos);
}

TEST_F(ViewAutomaticLimit, AFilterKeepsItsLimit) {
  m_app.g_bAutomaticLimit = true;
  CPlovenarView& v = MakeView(160, 120);
  CParameterSet p = v.Params();
  SetDeepPlace(p, "0", "1", "1e50");
  p.m_nFilter = 29;
  CViewSeam::TakeParameterSet(v, p);
  v.RequestRender();
  RenderToEnd(v);
  v.OnZoomIn();
  EXPECT_EQ(v.Params().m_nMaxIter, p.m_nMaxIter);
}

}  // namespace
