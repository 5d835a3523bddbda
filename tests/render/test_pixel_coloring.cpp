// From channel values to a colour: separation orders, steps, start values and the fold.
#include "image/fold.h"
#include "support/view_fixture.h"

namespace {

using PixelColoring = CViewTest;

TEST(Fold, IsATriangleWave) {
  const std::pair<int, int> cases[] = {{0, 0},   {255, 255}, {256, 255}, {300, 211},
                                       {511, 0}, {512, 0},   {513, 1},   {-1, 0},
                                       {-2, 1},  {767, 255}, {768, 255}};
  for (const auto& [v, folded] : cases) EXPECT_EQ(Fold(v), folded) << v;
}

TEST_F(PixelColoring, DefaultsOnChannelsOfOneHundred) {
  CPlovenarView& v = MakeView();
  v.m_dChannel1 = v.m_dChannel2 = v.m_dChannel3 = 100;
  v.ChannelsToColour();
  // red 2·100 + 143 = 343 → 168, green 258 → 253, blue 227.
  EXPECT_EQ(v.m_nRed, 168);
  EXPECT_EQ(v.m_nGreen, 253);
  EXPECT_EQ(v.m_nBlue, 227);
}

TEST_F(PixelColoring, SeparationOrdersPickTheSourceOfEachChannel) {
  CPlovenarView& v = MakeView();
  v.Params().m_nStepRed = v.Params().m_nStepGreen = v.Params().m_nStepBlue = 1;
  v.Params().m_nStartRed = v.Params().m_nStartGreen = v.Params().m_nStartBlue = 0;
  v.m_dChannel1 = 10;
  v.m_dChannel2 = 20;
  v.m_dChannel3 = 30;
  const int expected[6][3] = {{10, 20, 30}, {10, 30, 20}, {20, 10, 30},
                              {20, 30, 10}, {30, 10, 20}, {30, 20, 10}};
  for (int order = 0; order < 6; ++order) {
    v.Params().m_nSeparationOrder = order;
    v.ChannelsToColour();
    EXPECT_EQ(v.m_nRed, expected[order][0]) << order;
    EXPECT_EQ(v.m_nGreen, expected[order][1]) << order;
    EXPECT_EQ(v.m_nBlue, expected[order][2]) << order;
  }
  // The step is applied to the real value and truncated before the start is added.
  v.Params().m_nSeparationOrder = 0;
  v.Params().m_nStepRed = 3;
  v.Params().m_nStartRed = 1;
  v.m_dChannel1 = 2.5;
  v.ChannelsToColour();
  EXPECT_EQ(v.m_nRed, 8);  // trunc(7.5) + 1
}

TEST_F(PixelColoring, IndexZeroIsBlackAndSeparationOffUsesTheIndex) {
  CPlovenarView& v = MakeView(320, 240);
  v.OnDraw();
  v.OnUpdate(kTickHint);  // set up the planes; pass 0 done
  // Filter 1 on an escaping point finds no trap: r0 = 0, black, planes all 0.
  v.Params().m_nFilter = 1;
  v.m_nX = 7;
  v.m_nY = 9;
  v.m_c = {1, 1};
  v.m_z0 = {1, 1};
  v.WritePixel();
  const std::size_t i = 9 * 320 + 7;
  EXPECT_EQ(ColorAt(7, 9), 0u);
  EXPECT_EQ(v.m_planes.Entries()[i].nIndex, 0);
  EXPECT_EQ(v.m_planes.Entries()[i].nChannel1, 0);
  EXPECT_EQ(v.m_planes.Entries()[i].nChannel3, 0);

  // Without separation all three channels are r0: c = −2 gives index 4.
  v.Params().m_nFilter = 0;
  v.Params().m_bColorSeparation = 0;
  v.Params().m_nColorMethod = 29;  // changes r1..r3 only, which are not used now
  v.m_c = {-2, 0};
  v.m_z0 = {0, 0};
  v.WritePixel();
  EXPECT_EQ(v.m_planes.Entries()[i].nIndex, 4);
  EXPECT_EQ(v.m_planes.Entries()[i].nChannel1, 4);
  EXPECT_EQ(v.m_planes.Entries()[i].nChannel2, 4);
  EXPECT_EQ(ColorAt(7, 9), 151u | (66u << 8) | (35u << 16));  // 2·4 + 143, + 58, + 27
}

TEST_F(PixelColoring, OutOfRangeCoordinatesAreReported) {
  CPlovenarView& v = MakeView(320, 240);
  v.m_nX = 320;
  v.m_nY = -1;
  v.WritePixel();  // no render running: nothing is written into the picture
  ASSERT_EQ(m_platform.m_messages.size(), 2u);
  EXPECT_EQ(m_platform.m_messages[0], "1. Error, px is out of range");
  EXPECT_EQ(m_platform.m_messages[1], "1. Error, py is out of range");
}

}  // namespace
