// The gradient's name=value lines after line 41: exact round trips, and files without them
// (or readers that stop at line 41) as they always were.
#include "persist/gradient_lines.h"

#include <gtest/gtest.h>

#include "persist/parameter_file.h"
#include "persist/text_fields.h"

namespace {

CGradient Awkward() {
  CGradient g;
  g.bOn = true;
  g.stops = {{0.0, 1, 2, 3}, {1.0 / 3, 255, 0, 128}, {0.1, 7, 7, 7}, {1e-17, 0, 0, 0},
             {1.0, 255, 255, 255}};  // unsorted, as an editor may leave them
  g.nMapping = kMapSqrt;
  g.dScale = 0.1 + 0.2;  // 0.30000000000000004
  g.dOffset = -2.0 / 7;
  g.bMirror = true;
  g.interior[0] = 12;
  g.interior[1] = 34;
  g.interior[2] = 255;
  g.dDistanceShading = 1e-300;
  return g;
}

TEST(GradientLines, RoundTripExactly) {
  for (const CGradient& g : {Awkward(), [] {
                               CGradient d;
                               d.bOn = true;
                               return d;
                             }()}) {
    CGradient back;
    ASSERT_TRUE(ReadGradientLines(SplitLines(GradientLines(g, true)), 0, back));
    EXPECT_EQ(back, g);
    // And through a whole parameter file.
    CParameterSet set;
    set.m_gradient = g;
    const std::string text = WriteParameterFile(set, true);
    CParameterSet read;
    bool bNewView = false;
    ASSERT_EQ(ReadParameterFile(SplitLines(text), read, bNewView), 41);
    EXPECT_EQ(read.m_gradient, g);
    EXPECT_EQ(WriteParameterFile(read, bNewView), text);
  }
}

TEST(GradientLines, FilesWithoutThemAndReadersOfFortyOneLines) {
  CParameterSet set;
  set.m_nFormula = 12;
  set.m_nMaxIter = 999;
  const std::string plain = WriteParameterFile(set, false);
  set.m_gradient = Awkward();
  const std::string coloured = WriteParameterFile(set, false);
  // The first 41 lines are the same: a reader of 41 lines sees the same set.
  const std::vector<std::string> a = SplitLines(plain), b = SplitLines(coloured);
  ASSERT_EQ(a.size(), 41u);
  ASSERT_GT(b.size(), 41u);
  EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin()));
  EXPECT_EQ(coloured.substr(0, plain.size()), plain);
  // A gradient off writes nothing, and a file without the lines reads it off, whatever the
  // set held before.
  CParameterSet read;
  read.m_gradient = Awkward();
  bool bNewView = false;
  ReadParameterFile(a, read, bNewView);
  EXPECT_EQ(read.m_gradient, CGradient{});
  CParameterSet expected = set;
  expected.m_gradient = CGradient{};
  expected.m_dMagnification = read.m_dMagnification;
  EXPECT_EQ(read, expected);
}

TEST(GradientLines, ValuesThatDoNotReadAreNamedAndChangeNothing) {
  const char* lines[] = {"gradient-scale=abc", "gradient-stops=0:1,2", "gradient-mapping=cubic",
                         "gradient-interior=1,2,300", "gradient-distance-shading=-1",
                         "gradient-stops=2:0,0,0"};
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    CGradient g;
    std::string problem;
    EXPECT_TRUE(ReadGradientLines({line}, 0, g, &problem));
    EXPECT_EQ(problem, line);
    EXPECT_EQ(g, CGradient{});
  }
  CGradient g;
  EXPECT_FALSE(ReadGradientLines({"deep-magnification=1e100", "no equals sign"}, 0, g));
}

}  // namespace
