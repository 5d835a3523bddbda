// From channel values to a colour: separation orders, steps, start values and the fold.
#include "image/fold.h"
#include "support/view_fixture.h"
#include "support/view_seam.h"

namespace {

using PixelColoring = CViewTest;

TEST(Fold, IsATriangleWave) {
  const std::pair<int, int> cases[] = {{0, 0},   {255, 255}, {256, 255}, {300, 211},
                                       {511, 0}, {512, 0},   {513, 1},   {-1, 0},
                                       {-2, 1},  {767, 255}, {768, 255}};
  for (const auto& [v, folded] : cases) EXPECT_EQ(Fold(v), folded) << v;
}

// The colour the view's rule gives channel values (red, green, blue).
std::array<int, 3> ColourOf(const CPlovenarView& v, double c1, double c2, double c3) {
  const double channels[3] = {c1, c2, c3};
  std::array<int, 3> rgb{};
  ColorByRule(CViewSeam::PixelRecipe(v).color, channels, rgb.data());
  return rgb;
}

TEST_F(PixelColoring, DefaultsOnChannelsOfOneHundred) {
  CPlovenarView& v = MakeView();
  // red 2·100 + 143 = 343 → 168, green 258 → 253, blue 227.
  EXPECT_EQ(ColourOf(v, 100, 100, 100), (std::array<int, 3>{168, 253, 227}));
}

TEST_F(PixelColoring, SeparationOrdersPickTheSourceOfEachChannel) {
  CPlovenarView& v = MakeView();
  CViewSeam::Params(v).m_nStepRed = CViewSeam::Params(v).m_nStepGreen = CViewSeam::Params(v).m_nStepBlue = 1;
  CViewSeam::Params(v).m_nStartRed = CViewSeam::Params(v).m_nStartGreen = CViewSeam::Params(v).m_nStartBlue = 0;
  const int expected[6][3] = {{10, 20, 30}, {10, 30, 20}, {20, 10, 30},
                              {20, 30, 10}, {30, 10, 20}, {30, 20, 10}};
  for (int order = 0; order < 6; ++order) {
    CViewSeam::Params(v).m_nSeparationOrder = order;
    const std::array<int, 3> rgb = ColourOf(v, 10, 20, 30);
    EXPECT_EQ(rgb[0], expected[order][0]) << order;
    EXPECT_EQ(rgb[1], expected[order][1]) << order;
    EXPECT_EQ(rgb[2], expected[order][2]) << order;
  }
  // The step is applied to the real value and truncated before the start is added.
  CViewSeam::Params(v).m_nSeparationOrder = 0;
  CViewSeam::Params(v).m_nStepRed = 3;
  CViewSeam::Params(v).m_nStartRed = 1;
  EXPECT_EQ(ColourOf(v, 2.5, 0, 0)[0], 8);  // trunc(7.5) + 1
}

// One pixel through the pipeline, at plane point (re, im) (the pixel's lower-left corner).
CPixelState PixelAtPoint(CPixelRecipe recipe, double re, double im) {
  auto tables = std::make_shared<CPlaneTables>();
  tables->x = {re};
  tables->y = {im};
  recipe.tables = tables;
  return ComputeSinglePixel(recipe, 0, 0);
}

TEST_F(PixelColoring, IndexZeroIsBlackAndSeparationOffUsesTheIndex) {
  CPlovenarView& v = MakeView(320, 240);
  // Filter 1 on an escaping point finds no trap: r0 = 0, black, planes all 0.
  CViewSeam::Params(v).m_nFilter = 1;
  CPixelState s = PixelAtPoint(CViewSeam::PixelRecipe(v), 1, 1);
  EXPECT_EQ(s.c, (CComplex{1, 1}));
  EXPECT_EQ(s.nIndex, 0);
  EXPECT_EQ(PlaneEntryOf(s.nIndex, s.ch), (CPlaneEntry{0, 0, 0, 0}));
  EXPECT_EQ(s.rgb[0] | s.rgb[1] | s.rgb[2], 0);

  // Without separation all three channels are r0. The point −2 is mapped to c = −2 +
  // 1e-50i (no coordinate is 0), whose orbit lingers beside the repelling fixed point 2
  // and overflows after 95 steps (z0 = 0): index 96.
  CViewSeam::Params(v).m_nFilter = 0;
  CViewSeam::Params(v).m_bColorSeparation = false;
  CViewSeam::Params(v).m_bZeroInit = true;
  CViewSeam::Params(v).m_nColorMethod = 29;  // changes r1..r3 only, which are not used now
  s = PixelAtPoint(CViewSeam::PixelRecipe(v), -2, 0);
  EXPECT_EQ(s.z0, (CComplex{0, 0}));
  EXPECT_EQ(s.nIndex, 96);
  EXPECT_EQ(PlaneEntryOf(s.nIndex, s.ch), (CPlaneEntry{96, 96, 96, 96}));
  EXPECT_EQ(s.rgb[0], 176);  // 2·96 + 143 = 335 folds to 335 XOR 255 = 0x1b0, + 58, + 27
  EXPECT_EQ(s.rgb[1], 250);
  EXPECT_EQ(s.rgb[2], 219);
}

TEST_F(PixelColoring, ASinglePixelIsTheRendersPixel) {
  CPlovenarView& v = MakeView(64, 48);
  v.OnFormula(29);
  CViewSeam::Params(v).m_nFilter = 27;
  CViewSeam::Params(v).m_nFdVariant = 6;
  CViewSeam::Params(v).m_nColorMethod = 5;
  RenderToEnd(v);
  const CPixelRecipe recipe = CViewSeam::PixelRecipe(v);
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{63, 47}, std::pair{20, 31}}) {
    const CPixelState s = ComputeSinglePixel(recipe, x, y);
    EXPECT_EQ(v.Planes().At(x, y), PlaneEntryOf(s.nIndex, s.ch)) << x << "," << y;
    const std::uint32_t rgb = static_cast<std::uint32_t>(s.rgb[0]) | (s.rgb[1] << 8) | (s.rgb[2] << 16);
    EXPECT_EQ(ColorAt(x, y), rgb) << x << "," << y;
  }
}

}  // namespace
