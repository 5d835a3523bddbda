// The gradient colour rule: OKLab both ways, the stops where they stand, the mapping of
// the continuous value, the interior and the distance shading.
#include "image/gradient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

TEST(Gradient, OkLabGivesBackEverySrgbColourItWasGiven) {
  std::srand(7);
  for (int i = 0; i < 5000; ++i) {
    const int c[3] = {std::rand() % 256, std::rand() % 256, std::rand() % 256};
    int back[3];
    RgbOf(OkLabOf(c[0], c[1], c[2]), back);
    for (int j = 0; j < 3; ++j) ASSERT_EQ(back[j], c[j]) << c[0] << "," << c[1] << "," << c[2];
  }
  // White has lightness 1 and no colour; black lightness 0.
  const COkLab white = OkLabOf(255, 255, 255);
  EXPECT_NEAR(white.L, 1.0, 1e-6);
  EXPECT_NEAR(white.a, 0.0, 1e-6);
  EXPECT_NEAR(OkLabOf(0, 0, 0).L, 0.0, 1e-12);
}

TEST(Gradient, StopsKeepTheirColoursAndTheMiddleIsPerceptual) {
  CGradient g;
  g.stops = {{0.0, 0, 0, 255}, {1.0, 255, 255, 0}};
  const CGradientTable t(g);
  std::uint8_t a[3], b[3], mid[3];
  t.At(0.0, a);
  t.At(0.99999, b);
  EXPECT_EQ((std::vector<int>{a[0], a[1], a[2]}), (std::vector<int>{0, 0, 255}));
  EXPECT_NEAR(b[0], 255, 1);
  EXPECT_NEAR(b[1], 255, 1);
  EXPECT_NEAR(b[2], 0, 1);
  // Halfway in OKLab: its lightness halfway between the ends', which in sRGB it is not.
  t.At(0.5, mid);
  const double L = OkLabOf(mid[0], mid[1], mid[2]).L;
  EXPECT_NEAR(L, 0.5 * (OkLabOf(0, 0, 255).L + OkLabOf(255, 255, 0).L), 0.01);
}

TEST(Gradient, MappingsRepeatAndMirror) {
  struct CCase {
    int nMapping;
    bool bMirror;
    double dScale, dOffset, v, t;
  };
  const CCase cases[] = {
      {kMapLinear, false, 0.1, 0.0, 5.0, 0.5},   {kMapLinear, false, 0.1, 0.0, 12.0, 0.2},
      {kMapLinear, false, 0.1, 0.25, 10.0, 0.25}, {kMapLinear, false, 1.0, 0.0, -0.25, 0.75},
      {kMapLinear, true, 0.1, 0.0, 12.0, 0.8},   {kMapLinear, true, 0.1, 0.0, 25.0, 0.5},
      {kMapLog, false, 1.0, 0.0, std::exp(0.5) - 1, 0.5},
      {kMapSqrt, false, 0.1, 0.0, 36.0, 0.6},    {kMapSqrt, false, 0.1, 0.0, -4.0, 0.0},
  };
  for (const CCase& c : cases) {
    CGradient g;
    g.nMapping = c.nMapping;
    g.bMirror = c.bMirror;
    g.dScale = c.dScale;
    g.dOffset = c.dOffset;
    EXPECT_NEAR(CGradientTable(g).Place(c.v), c.t, 1e-12)
        << c.nMapping << " " << c.bMirror << " " << c.v;
  }
}

TEST(Gradient, InteriorAndDistanceShading) {
  CGradient g;
  g.stops = {{0.0, 200, 100, 50}, {1.0, 200, 100, 50}};
  g.interior[0] = 1;
  g.interior[1] = 2;
  g.interior[2] = 3;
  g.dDistanceShading = 4;
  const CGradientTable t(g);
  std::uint8_t rgb[3];
  t.Colour({7.5, 0.0f, 0}, rgb);
  EXPECT_EQ((std::vector<int>{rgb[0], rgb[1], rgb[2]}), (std::vector<int>{1, 2, 3}));
  t.Colour({7.5, 8.0f, 1}, rgb);  // beyond the width: unshaded
  EXPECT_EQ((std::vector<int>{rgb[0], rgb[1], rgb[2]}), (std::vector<int>{200, 100, 50}));
  t.Colour({7.5, 1.0f, 1}, rgb);  // a quarter of the width: half as bright
  EXPECT_EQ((std::vector<int>{rgb[0], rgb[1], rgb[2]}), (std::vector<int>{100, 50, 25}));
  t.Colour({7.5, 0.0f, 1}, rgb);  // no estimate: unshaded
  EXPECT_EQ(rgb[0], 200);
}

}  // namespace
