// The 41-line parameter file: what it writes, and the rules of reading it back.
#include "persist/parameter_file.h"

#include "persist/text_fields.h"
#include "support/view_fixture.h"
#include "support/view_seam.h"

namespace {

using ParameterFile = CViewTest;

std::vector<std::string> DefaultLines(CPlovenarView& v) {
  return SplitLines(v.ParameterFileText());
}

TEST_F(ParameterFile, ANewViewWritesTheDefaults) {
  CPlovenarView& v = MakeView(320, 240);
  m_app.g_nDefaultWidth = 1;
  const std::string text = v.ParameterFileText();
  EXPECT_EQ(m_app.g_nDefaultWidth, 320);  // writing records the size for the next view
  EXPECT_EQ(text, WriteParameterFile(CParameterSet{}, 1));
  const std::vector<std::string> lines = SplitLines(text);
  ASSERT_EQ(lines.size(), 41u);
  const char* expected[41] = {
      "",     "1",  "0",         "1",         "128",      "143",      "58",    "27",  "2",
      "2",    "2",  "4.000000",  "-2",        "-2",       "2",        "2",     "-1.5", "-1.5",
      "1.5",  "1.5", "0",        "0",         "0",        "0",        "1.000000", "1.000000",
      "0.000000", "0.020000", "0", "0",       "9.999999999999999e-12",    "0",        "4",     "20",  "150",
      "1",    "0",  "1",         "1",         "0",        "0"};
  for (int i = 0; i < 41; ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
  // Every line ends with CR LF, and nothing follows line 41.
  EXPECT_EQ(text.size(), [&] {
    std::size_t n = 0;
    for (const auto& l : lines) n += l.size() + 2;
    return n;
  }());
  EXPECT_EQ(text.substr(text.size() - 3), "0\r\n");
}

TEST_F(ParameterFile, EveryFieldRoundTrips) {
  CParameterSet a;
  a.m_strFormulaTag = "17.) ";
  a.m_nFormula = 17;
  a.m_bJulia = 1;
  a.m_bJuliaFixed = 1;
  a.m_nMaxIter = 777;
  a.m_nStartRed = 1;
  a.m_nStartGreen = -2;
  a.m_nStartBlue = 300;
  a.m_nStepRed = 4;
  a.m_nStepGreen = 5;
  a.m_nStepBlue = -6;
  a.m_nBailout = 9;
  a.m_dLeft = -0.75;
  a.m_dBottom = -0.5;
  a.m_dRight = 0.25;
  a.m_dTop = 0.25;
  a.m_dJuliaLeft = -1.125;
  a.m_dJuliaBottom = -0.875;
  a.m_dJuliaRight = 0.625;
  a.m_dJuliaTop = 0.375;
  a.m_dCenterX = -0.25;
  a.m_dCenterY = -0.125;
  a.m_dJuliaX = -0.7453;
  a.m_dJuliaY = 0.1127;
  a.m_dBayFactor1 = 2.5;
  a.m_dBayFactor2 = 0.125;
  a.m_nThirdComponent = 3;
  a.m_dStrands = 0.05;
  a.m_bInsideOut = 1;
  a.m_bZeroInit = 1;
  a.m_dReservedReal = 2e-9;
  a.m_nFilter = 27;
  a.m_nSeparationOrder = 2;
  a.m_dLowerWatermark = 12.5;
  a.m_dUpperWatermark = 175;
  a.m_dOrientRe = 0.6;
  a.m_dOrientIm = -0.8;
  a.m_bColorSeparation = 0;
  a.m_nFdVariant = 7;
  a.m_nColorMethod = 36;
  const std::string text = WriteParameterFile(a, 0);

  CParameterSet b;
  bool bNewViewOnZoom = true;
  EXPECT_EQ(ReadParameterFile(SplitLines(text), b, bNewViewOnZoom), 41);
  EXPECT_EQ(b, a);
  EXPECT_FALSE(bNewViewOnZoom);

  // Derived when a view takes the file: the Julia centre, and the magnification from the
  // window, which reading the same file again reproduces.
  CPlovenarView& v = MakeView(320, 240);
  CViewSeam::ReadParameterLines(v, SplitLines(text), "x.plv");
  EXPECT_EQ(m_app.g_bNewViewOnZoom, 0);
  EXPECT_EQ(CViewSeam::JuliaSeed(v).re, -1.125 + (0.625 + 1.125) * 0.5);
  EXPECT_EQ(CViewSeam::JuliaSeed(v).im, -0.875 + (0.375 + 0.875) * 0.5);
  CViewSeam::MagnificationFromWindow(v);
  const double m = v.Params().m_dMagnification;
  CViewSeam::ReadParameterLines(v, SplitLines(text), "x.plv");
  EXPECT_EQ(v.Params().m_dMagnification, m);
  CParameterSet expected = a;
  expected.m_dMagnification = m;
  EXPECT_EQ(v.Params(), expected);
  EXPECT_TRUE(m_platform.m_messages.empty());
}

// The default file with some lines replaced, read into a fresh view.
class ParameterReading : public CViewTest {
 protected:
  CPlovenarView& Read(std::initializer_list<std::pair<int, const char*>> changes) {
    CPlovenarView& v = MakeView(320, 240);
    std::vector<std::string> lines = DefaultLines(v);
    for (const auto& [line, text] : changes) lines[line - 1] = text;
    CViewSeam::ReadParameterLines(v, lines, "test.plv");
    return v;
  }
};

TEST_F(ParameterReading, ValuesAndDerivedSteps) {
  EXPECT_EQ(Read({{12, "4.9"}}).Params().m_nBailout, 4);
  EXPECT_EQ(Read({{12, "-3.7"}}).Params().m_nBailout, -3);
  EXPECT_EQ(Read({{31, "0"}}).Params().m_dReservedReal, 1e-11);
  EXPECT_EQ(Read({{25, "0.000000"}}).Params().m_dBayFactor1, 0);

  // A window of −7/3..7/3 by −7/4..7/4 on 320 × 240: aspect factors 7/6 and 7/8, b = 2.
  CPlovenarView& wide =
      Read({{13, "-2.333333333333333"}, {15, "2.333333333333333"}, {14, "-1.75"}, {16, "1.75"}});
  EXPECT_NEAR(wide.Params().m_dMagnification, 1, 1e-15);
  CPlovenarView& square = Read({});  // the square −2..2 window
  EXPECT_DOUBLE_EQ(square.Params().m_dMagnification, 1);

  // A fresh Julia set: the centre goes to (0, 0), the magnification stays.
  CPlovenarView& fresh = Read({{3, "1"}, {4, "0"}, {21, "0.5"}, {22, "0.5"}});
  EXPECT_EQ(fresh.Params().m_dCenterX, 0);
  EXPECT_EQ(fresh.Params().m_dCenterY, 0);
  EXPECT_EQ(CViewSeam::JuliaSeed(fresh).re, 0);  // the middle of the default Julia rectangle

  // The tag is taken as it stands; unparsable integers keep, unparsable reals zero.
  CPlovenarView& odd = Read({{1, "7.) "}, {2, "12"}, {5, "lots"}, {28, "none"}});
  EXPECT_EQ(odd.Params().m_strFormulaTag, "7.) ");
  EXPECT_EQ(odd.Params().m_nFormula, 12);
  EXPECT_EQ(odd.Params().m_nMaxIter, 128);
  EXPECT_EQ(odd.Params().m_dStrands, 0);

  Read({{38, "0"}});
  EXPECT_EQ(m_app.g_bNewViewOnZoom, 0);

  // The picture's size is the document's alone: a file read leaves it as it is.
  Read({});
  EXPECT_EQ(m_doc.ImageSize(), (CSize{320, 240}));
}

TEST_F(ParameterReading, AJuliaSpawnStartsFromTheWholeSet) {
  CPlovenarView& v = MakeView(320, 240);
  std::vector<std::string> lines = DefaultLines(v);
  for (const auto& [line, text] :
       {std::pair{3, "1"}, {4, "0"}, {17, "0.2"}, {19, "0.4"}, {18, "-0.6"}, {20, "-0.2"}}) {
    lines[line - 1] = text;
  }
  CParameterSet set;
  bool bNewViewOnZoom = false;
  ASSERT_EQ(ReadParameterFile(lines, set, bNewViewOnZoom), 41);
  CViewSeam::TakeParameterSet(v, set, true);
  EXPECT_DOUBLE_EQ(CViewSeam::JuliaSeed(v).re, 0.3);  // the seed: the rectangle's middle
  EXPECT_DOUBLE_EQ(CViewSeam::JuliaSeed(v).im, -0.4);
  EXPECT_EQ(v.Params().m_dJuliaLeft, -2);
  EXPECT_EQ(v.Params().m_dJuliaTop, 2);
  // Any other window reading the same set keeps the rectangle.
  CViewSeam::TakeParameterSet(v, set);
  EXPECT_DOUBLE_EQ(v.Params().m_dJuliaLeft, 0.2);
}

TEST_F(ParameterReading, AFlagIsOnForAnyNumberButZeroAndIsWrittenAsOne) {
  // Lines 3, 4, 29, 30, 38 and 39 are flags; a file of another program may hold 2 or -1.
  CPlovenarView& v = Read({{3, "2"}, {4, "-1"}, {29, "7"}, {30, "2"}, {38, "2"}, {39, "0"}});
  EXPECT_TRUE(v.Params().m_bJulia);
  EXPECT_TRUE(v.Params().m_bJuliaFixed);
  EXPECT_TRUE(v.Params().m_bInsideOut);
  EXPECT_TRUE(v.Params().m_bZeroInit);
  EXPECT_TRUE(m_app.g_bNewViewOnZoom);
  EXPECT_FALSE(v.Params().m_bColorSeparation);
  const std::vector<std::string> written = SplitLines(v.ParameterFileText());
  for (int line : {3, 4, 29, 30, 38}) EXPECT_EQ(written[line - 1], "1") << "line " << line;
  EXPECT_EQ(written[38], "0");
  // "New view on zoom" read as 2 opens a new window on Zoom, as the menu shows it checked.
  int nNewWindows = 0;
  m_platform.m_onNewDocument = [&] { ++nNewWindows; };
  v.OnDrawFractal();
  RenderToEnd(v);
  v.OnSelectionDragged(CRect{100, 80, 160, 125}, CSize{320, 240}, CSize{0, 0});
  v.OnZoom();
  EXPECT_EQ(nNewWindows, 1);
  EXPECT_FALSE(v.IsRendering());
}

TEST_F(ParameterReading, ShortAndEmptyFiles) {
  CPlovenarView& v = MakeView(320, 240);
  std::vector<std::string> lines = DefaultLines(v);
  lines[1] = "9";
  lines.resize(10);
  CViewSeam::Params(v).m_dLeft = 0.5;
  CViewSeam::Params(v).m_nColorMethod = 5;
  CViewSeam::Params(v).m_nStepRed = 3;
  CViewSeam::ReadParameterLines(v, lines, "short.plv");
  EXPECT_EQ(v.Params().m_nFormula, 9);
  EXPECT_EQ(v.Params().m_nStepGreen, 2);  // line 10 was there
  EXPECT_EQ(v.Params().m_nStepBlue, 2);   // line 11 was not: unchanged
  EXPECT_EQ(v.Params().m_dLeft, 0.5);
  EXPECT_EQ(v.Params().m_nColorMethod, 5);
  EXPECT_TRUE(m_platform.m_messages.empty());

  CViewSeam::ReadParameterLines(v, {}, "empty.plv");
  ASSERT_EQ(m_platform.m_messages.size(), 1u);
  EXPECT_EQ(m_platform.m_messages[0], "Error Reading from Parameter File:empty.plv");
  EXPECT_EQ(v.Params().m_nFormula, 9);
}

}  // namespace
