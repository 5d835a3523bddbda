// Deep places in the view: when deep arithmetic engages, the deep lines of the parameter
// file, and the window operations (wheel, selection, Back, status line) at any depth, on a
// recording platform.
#include <mpfr.h>
#include <sys/resource.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <chrono>
#include <string>
#include <thread>

#include "persist/parameter_file.h"
#include "persist/text_fields.h"
#include "plane/deep_place.h"
#include "compute/deep_render.h"
#include "view/dialog_place.h"
#include "plane/reference_orbit.h"
#include "support/view_fixture.h"
#include "support/view_seam.h"

namespace {

const char* const kDendriteRe = "-0.100778201608892538072380991779646771860287";
const char* const kDendriteIm = "0.9566012382287462968699547372514145758434869";

// The Parameters dialog keeps its three place fields as typed only where doubles would
// lose something; elsewhere it reads doubles, as it always has.
TEST(DeepPlace, TheDialogKeepsTheDigitsOnlyWhereDoublesLoseThem) {
  EXPECT_EQ(SignificantDigits("-0.00123000"), 3);
  EXPECT_EQ(SignificantDigits("1.0000000000000000000001"), 23);
  EXPECT_EQ(SignificantDigits("0"), 0);
  EXPECT_EQ(SignificantDigits("12345678901234567890e-30"), 19);  // the last 0 says nothing
  const std::string long18 = "-0.743643887037158704";  // 18 digits
  struct CCase {
    CPlaceText text;
    bool bShownDeep;  // the dialog opened on DeepPlaceFields of a deep place
    bool bKeeps;
  } const cases[] = {
      {{"1", "-0.75", "0.1"}, false, false},
      {{"3.3", "-0.743643887037159", "0.131825904205312"}, false, false},
      {{"1e5", "-0.74364388703715870", "0.1"}, false, false},  // 17 digits
      {{"1e5", long18, "0.1"}, false, true},
      {{"1e5", "-0.75", long18}, false, true},
      {{"1e400", "-0.75", "0.1"}, false, true},     // beyond the doubles
      {{"4.67e20", "-0.75", "0.1"}, false, true},   // a deep picture
      {{"1e5", "0", "1"}, true, true},              // as the deep place showed it
      {{"1", "-0.75", "0.1"}, true, false},          // all typed anew, shallow
      {{"1e5", "0x1p-3", "0.1"}, false, false},      // not decimal: doubles alone
      {{"1e5", long18 + " ", "0.1"}, false, false},
  };
  for (const CCase& c : cases) {
    CParameterSet p;
    p.m_dMagnification = std::min(std::strtod(c.text.strMagnification.c_str(), nullptr), DBL_MAX);
    p.m_dCenterX = std::strtod(c.text.strCenterX.c_str(), nullptr);
    p.m_dCenterY = std::strtod(c.text.strCenterY.c_str(), nullptr);
    const CPlaceText shown = c.bShownDeep ? CPlaceText{"1e5", "0", "1"} : CPlaceText{};
    EXPECT_EQ(KeepsPlaceText(c.text, shown, p, {320, 240}), c.bKeeps)
        << c.text.strMagnification << " " << c.text.strCenterX << " " << c.text.strCenterY;
  }
}

TEST(DeepPlace, DeepArithmeticEngagesWhereDoublesNoLongerPlaceThePixels) {
  struct CCase {
    double re, im;
    const char* magnification;
    CSize size;
    bool bDeep;
  } const cases[] = {
      // The seahorse valley on 320 × 240, 4.67 / magnification wide: sharp in doubles at
      // 1e-13 (2.8 units in the last place per pixel), blocks at 1e-14.
      {-0.743643887037151, 0.131825904205330, "4.67e13", {320, 240}, false},
      {-0.743643887037151, 0.131825904205330, "4.67e14", {320, 240}, true},
      // The same width on a picture four times as wide has pixels four times closer.
      {-0.743643887037151, 0.131825904205330, "4.67e13", {1280, 960}, true},
      {-0.743643887037151, 0.131825904205330, "1e5", {1024, 768}, false},
      // About the origin doubles resolve far smaller steps, down to the subnormal range.
      {0, 0, "1e200", {320, 240}, false},
      {0, 0, "1e300", {320, 240}, true},
      {0, 1, "2.5e1000", {64, 48}, true},
  };
  for (const CCase& c : cases) {
    CParameterSet p;
    SetDeepPlace(p, FormatReal(c.re), FormatReal(c.im), c.magnification);
    EXPECT_EQ(NeedsDeep(p, c.size), c.bDeep) << c.magnification << " " << c.size.cx;
  }
  // A fresh Julia set is drawn whole, whatever the place says.
  CParameterSet julia;
  SetDeepPlace(julia, "0", "1", "2.5e1000");
  julia.m_bJulia = true;
  julia.m_bJuliaFixed = false;
  EXPECT_FALSE(NeedsDeep(julia, {64, 48}));
  // Formulas 1 and 10..13 only, never inside out.
  for (int formula : {1, 10, 11, 12, 13}) {
    julia.m_nFormula = formula;
    julia.m_bJuliaFixed = true;
    EXPECT_TRUE(DeepCovers(julia)) << formula;
  }
  for (int formula : {2, 9, 14, 29, 60}) {
    julia.m_nFormula = formula;
    EXPECT_FALSE(DeepCovers(julia)) << formula;
  }
  julia.m_nFormula = 1;
  julia.m_bInsideOut = true;
  EXPECT_FALSE(DeepCovers(julia));
}

using DeepParameterFile = CViewTest;

TEST_F(DeepParameterFile, TheDeepLinesFollowLine41AndTakePrecedence) {
  CPlovenarView& v = MakeView(320, 240);
  SetDeepPlace(CViewSeam::Params(v), kDendriteRe, kDendriteIm, "2.5e1000");
  v.ComputeWindow();
  const std::vector<std::string> lines = SplitLines(v.ParameterFileText());
  ASSERT_EQ(lines.size(), 44u);
  EXPECT_EQ(lines[41], std::string("deep-center-real=") + kDendriteRe);
  EXPECT_EQ(lines[42], std::string("deep-center-imag=") + kDendriteIm);
  EXPECT_EQ(lines[43], "deep-magnification=2.5e1000");
  // Moving the place in doubles alone leaves the deep lines behind.
  CViewSeam::Params(v).m_dCenterX = 0.25;
  EXPECT_EQ(SplitLines(v.ParameterFileText()).size(), 41u);

  // Ours reads them back exactly (in a new view: the fixture's last).
  CPlovenarView& w = MakeView(320, 240);
  CViewSeam::ReadParameterLines(w, lines, "deep.plv");
  EXPECT_TRUE(DeepPlaceHolds(w.Params()));
  EXPECT_EQ(w.Params().m_deep.strCenterRe, kDendriteRe);
  EXPECT_EQ(w.Params().m_deep.strMagnification, "2.5e1000");
  EXPECT_EQ(w.Params().m_dCenterX, std::strtod(kDendriteRe, nullptr));

  // A reader that stops at line 41 finds the nearest doubles: a window about the centre.
  CParameterSet shallow;
  bool bNewViewOnZoom = false;
  ReadParameterFile({lines.begin(), lines.begin() + 41}, shallow, bNewViewOnZoom);
  EXPECT_FALSE(DeepPlaceHolds(shallow));
  EXPECT_NEAR(shallow.m_dLeft, std::strtod(kDendriteRe, nullptr), 1e-15);
  EXPECT_NEAR(shallow.m_dCenterY, std::strtod(kDendriteIm, nullptr), 1e-15);
}

TEST_F(DeepParameterFile, ADeepPlacePastedIntoAnotherViewIsTaken) {
  CPlovenarView& v = MakeView(320, 240);
  v.OnFormula(1);  // its tag begins the text
  v.OnAbort();
  SetDeepPlace(CViewSeam::Params(v), kDendriteRe, kDendriteIm, "2.5e1000");
  v.ComputeWindow();
  const std::string text = v.ParameterFileText();
  const CDeepPlace place = v.Params().m_deep;  // the next MakeView replaces the view
  // As the program writes a deep place, its window is the centre, without width.
  const std::vector<std::string> lines = SplitLines(text);
  ASSERT_EQ(lines[12], lines[14]);
  struct {
    const char* what;
    const char* magnification;  // of the view pasted into; nullptr: a fresh one's 1
  } const into[] = {{"a fresh view", nullptr}, {"a view at another deep place", "1e40"},
                    {"a view at the same place", "2.5e1000"}};
  for (const auto& w : into) {
    CPlovenarView& other = MakeView(320, 240);
    if (w.magnification) {
      SetDeepPlace(CViewSeam::Params(other), "-0.75", "0.1", w.magnification);
      other.ComputeWindow();
    }
    m_platform.m_messages.clear();
    EXPECT_TRUE(other.PasteParameters(text)) << w.what;
    EXPECT_EQ(m_platform.m_messages, std::vector<std::string>{}) << w.what;
    EXPECT_TRUE(DeepPlaceHolds(other.Params())) << w.what;
    EXPECT_EQ(other.Params().m_deep, place) << w.what;
    EXPECT_TRUE(other.IsRendering()) << w.what;
    other.OnAbort();
  }
}

TEST_F(DeepParameterFile, DeepLinesThatAreNotNumbersLeaveTheFileAsItsWindowSays) {
  const std::vector<std::string> base = SplitLines(MakeView(320, 240).ParameterFileText());
  const std::vector<std::vector<std::string>> cases = {
      {"deep-center-real=abc", "deep-center-imag=0", "deep-magnification=1e30"},
      {"deep-center-real=0.5", "deep-center-imag=1e", "deep-magnification=1e30"},
      {"deep-center-real=0.5", "deep-center-imag=0", "deep-magnification=0"},
      {"deep-center-real=0.5", "deep-center-imag=0", "deep-magnification=-1e30"},
      {"deep-center-real=0.5", "deep-center-imag=0", "deep-magnification=1e1234567890"},
      {"deep-center-real=0.5", "deep-center-imag=0"},  // no magnification
      {"deep-center-real=--0.5", "deep-center-imag=0", "deep-magnification=1e30"},
  };
  for (const auto& extra : cases) {
    std::vector<std::string> lines = base;
    lines.insert(lines.end(), extra.begin(), extra.end());
    lines.push_back("some-later-value=7");  // unknown names are passed over
    CPlovenarView& w = MakeView(320, 240);
    CViewSeam::ReadParameterLines(w, lines, "x.plv");
    EXPECT_TRUE(w.Params().m_deep.strCenterRe.empty()) << extra.back();
    EXPECT_EQ(w.Params().m_dMagnification, 1) << extra.back();
    EXPECT_EQ(w.Params().m_dCenterX, 0) << extra.back();
  }
}

class DeepView : public CViewTest {
 protected:
  // A formula-1 view rendered to the end at a deep place.
  CPlovenarView& RenderedAt(const std::string& re, const std::string& im, const char* mag,
                            int nLimit = 3000, int nFormula = 1) {
    CPlovenarView& v = MakeView(80, 60);
    v.OnFormula(nFormula);
    RenderToEnd(v);
    CViewSeam::Params(v).m_nMaxIter = nLimit;
    SetDeepPlace(CViewSeam::Params(v), re, im, mag);
    v.ComputeWindow();
    v.RequestRender();
    RenderToEnd(v);
    return v;
  }

  // How far the plane point of pixel (x, y from the top) of the view lies from `from`, in
  // the view's pixel steps.
  static double PixelsBetween(const CPlovenarView& v, int x, int y, const std::string& fromRe,
                              const std::string& fromIm) {
    const CSize size = v.ImageSize();
    const CDeepFrame frame = DeepFrameOf(v.Params());
    const CPlaneRect window = WindowAround(frame.Placement(), size);
    std::string re, im;
    DeepPoint(frame, PointOfPixel(window, size, x, y), {1, 0}, frame.nBits + 64, re, im);
    mpfr_t a, b;
    mpfr_init2(a, frame.nBits + 64);
    mpfr_init2(b, frame.nBits + 64);
    double distance = 0;
    for (const auto& [here, there] : {std::pair{re, fromRe}, std::pair{im, fromIm}}) {
      mpfr_set_str(a, here.c_str(), 10, MPFR_RNDN);
      mpfr_set_str(b, there.c_str(), 10, MPFR_RNDN);
      mpfr_sub(a, a, b, MPFR_RNDN);
      mpfr_mul_2si(a, a, frame.nScale, MPFR_RNDN);
      distance = std::max(distance, std::fabs(mpfr_get_d(a, MPFR_RNDN)));
    }
    mpfr_clear(a);
    mpfr_clear(b);
    return distance / ((window.dRight - window.dLeft) / size.cx);
  }

  static std::pair<std::string, std::string> PointAt(const CPlovenarView& v, int x, int y) {
    const CSize size = v.ImageSize();
    const CDeepFrame frame = DeepFrameOf(v.Params());
    std::string re, im;
    DeepPoint(frame, PointOfPixel(WindowAround(frame.Placement(), size), size, x, y), {1, 0},
              frame.nBits + 64, re, im);
    return {re, im};
  }

  static double Log2(const std::string& value) {
    mpfr_t a;
    mpfr_init2(a, 128);
    mpfr_set_str(a, value.c_str(), 10, MPFR_RNDN);
    long e = 0;
    const double m = mpfr_get_d_2exp(&e, a, MPFR_RNDN);
    mpfr_clear(a);
    return std::log2(m) + static_cast<double>(e);
  }

  int Colours() {
    const std::vector<std::uint8_t> bytes = Picture();
    std::vector<std::uint32_t> colours;
    for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
      colours.push_back(bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16);
    }
    std::sort(colours.begin(), colours.end());
    return static_cast<int>(std::unique(colours.begin(), colours.end()) - colours.begin());
  }
};

TEST_F(DeepView, TheWheelKeepsThePointUnderTheMouseAtAnyDepth) {
  for (const char* mag : {"4.67e30", "4.67e1000"}) {
    CPlovenarView& v = std::string(mag) == "4.67e30" ? RenderedAt(kDendriteRe, kDendriteIm, mag)
                                                     : RenderedAt("0", "1", mag, 5000);
    EXPECT_GT(Colours(), 10) << mag;  // sharp: structure, not blocks of one colour
    const auto before = PointAt(v, 13, 47);
    const std::string magBefore = v.Params().m_deep.strMagnification;
    v.OnWheel(120, false, 13, 47);
    EXPECT_TRUE(DeepPlaceHolds(v.Params()));
    EXPECT_LT(PixelsBetween(v, 13, 47, before.first, before.second), 1e-3) << mag;
    EXPECT_NEAR(Log2(v.Params().m_deep.strMagnification) - Log2(magBefore), 1, 1e-12);
    RenderToEnd(v);
    EXPECT_GT(Colours(), 10) << mag;
    // Back returns to the very place.
    v.OnBack();
    EXPECT_NEAR(Log2(v.Params().m_deep.strMagnification), Log2(magBefore), 1e-12);
    EXPECT_LT(PixelsBetween(v, 13, 47, before.first, before.second), 1e-3) << mag;
  }
}

TEST_F(DeepView, ASelectionZoomsIntoItsBoxAtAnyDepth) {
  m_app.g_bNewViewOnZoom = false;
  CPlovenarView& v = RenderedAt(kDendriteRe, kDendriteIm, "4.67e30");
  const std::string centreBefore = v.Params().m_deep.strCenterRe;
  // A box around pixel (60, 20) from the top.
  const auto middle = PointAt(v, 60, 20);
  v.OnSelectionDragged(CRect{52, 14, 68, 26}, {80, 60}, {0, 0});
  ASSERT_TRUE(v.HasSelection());
  EXPECT_EQ(v.Params().m_deep.strCenterRe, centreBefore);  // the box moves no centre
  EXPECT_TRUE(DeepPlaceHolds(v.Params()));
  EXPECT_NE(m_platform.m_statusTexts.size(), 0u);
  v.OnZoom();
  EXPECT_TRUE(DeepPlaceHolds(v.Params()));
  // The box snaps to the picture's aspect, a little smaller (8 × 6 pixels about the same
  // middle): the place is magnified ten times, and its centre (the corner of pixel
  // (40, 29)) is the box's middle to within two pixels of the picture before.
  const double ratio = std::strtod(v.Params().m_deep.strMagnification.c_str(), nullptr) / 4.67e30;
  EXPECT_NEAR(ratio, 10, 0.5);
  EXPECT_LT(PixelsBetween(v, 40, 29, middle.first, middle.second), 2 * ratio);
  RenderToEnd(v);
  EXPECT_GT(Colours(), 10);
  v.OnBack();
  EXPECT_LT(PixelsBetween(v, 40, 29, kDendriteRe, kDendriteIm), 1e-3);
}

TEST_F(DeepView, JuliaOfABoxOnADeepPictureTakesItsMiddleAsTheConstant) {
  m_app.g_bNewViewOnZoom = false;
  CPlovenarView& v = RenderedAt(kDendriteRe, kDendriteIm, "4.67e30");
  const auto middle = PointAt(v, 40, 29);  // the picture's centre, the box's middle
  v.OnSelectionDragged(CRect{30, 22, 50, 37}, {80, 60}, {0, 0});
  v.OnDrawJulia();
  RenderToEnd(v);
  EXPECT_TRUE(v.Params().m_bJulia);
  // The constant is a double: the box's middle to the nearest (within a pixel of 1e-30).
  EXPECT_NEAR(v.Params().m_dJuliaX, std::strtod(middle.first.c_str(), nullptr), 1e-16);
  EXPECT_NEAR(v.Params().m_dJuliaY, std::strtod(middle.second.c_str(), nullptr), 1e-16);
  EXPECT_FALSE(NeedsDeep(v.Params(), v.ImageSize()));  // the whole Julia set, in doubles
  EXPECT_GT(Colours(), 10);
  v.OnBack();
  EXPECT_LT(PixelsBetween(v, 40, 29, kDendriteRe, kDendriteIm), 1e-3);
}

TEST_F(DeepView, TheOrbitUnderTheMouseStartsAtItsPixelAtDepth) {
  CPlovenarView& v = RenderedAt(kDendriteRe, kDendriteIm, "4.67e30");
  const COrbitPath path = v.OrbitUnder(40, 29);
  EXPECT_GT(path.nValues, 100);  // the dendrite's points escape late
  EXPECT_TRUE(path.bStartInside);
  EXPECT_NEAR(path.startX, 40, 1);  // the start is the pixel's own point
  EXPECT_NEAR(path.startY, 30, 1);
}

TEST_F(DeepView, TheStatusLineAndTheCoordinatePaneStayReadableAtAnyDepth) {
  struct CCase {
    const char *re, *im, *magnification;
    const char* status;  // its start; the magnification follows
    const char* point;   // of pixel (10, 10), the start
  } const cases[] = {
      // Where 24 decimals tell the pixels apart: every digit.
      {kDendriteRe, kDendriteIm, "4.67e20",
       "Center_R=-0.10077820160889253807238, Center_I=0.95660123822874629686995, M=4.670000e+20",
       "-0.10077820160889253807"},
      // Deeper: the centre cut, the point told from the picture's middle.
      {kDendriteRe, kDendriteIm, "4.67e30",
       "Center_R=-0.100778201608892538072380\u2026, Center_I=0.956601238228746296869954\u2026, "
       "M=4.670000e+30",
       "center -3.74732e-31 + 2.37330e-31i  (-30, +19 px)"},
      {"0", "1", "4.67e1000",
       "Center_R=0.000000000000000000000000\u2026, Center_I=1.000000000000000000000000\u2026, "
       "M=4.670000e+1000",
       "center -3.74732e-1001 + 2.37330e-1001i  (-30, +19 px)"},
  };
  for (const CCase& c : cases) {
    CPlovenarView& v = RenderedAt(c.re, c.im, c.magnification, 300);
    v.OnPaint({80, 60}, {0, 0});
    EXPECT_EQ(m_platform.m_statusTexts.back(), c.status);
    EXPECT_EQ(v.PointText(10, 10).rfind(c.point, 0), 0u) << v.PointText(10, 10);
    // Neighbouring pixels never read alike.
    EXPECT_NE(v.PointText(10, 10), v.PointText(11, 10));
    EXPECT_NE(v.PointText(10, 10), v.PointText(10, 11));
    EXPECT_LT(v.PointText(10, 10).size(), 60u);
    // The full centre is one copy away: the parameter text holds every digit.
    EXPECT_NE(v.ParameterFileText().find(std::string("deep-center-real=") + c.re),
              std::string::npos);
  }
}

TEST_F(DeepView, AFormulaWithoutDeepArithmeticSaysSoAndComputesInDoubles) {
  RenderedAt(kDendriteRe, kDendriteIm, "4.67e30", 100, 29);
  const auto& texts = m_platform.m_statusTexts;
  EXPECT_NE(std::find(texts.begin(), texts.end(),
                      "deep zoom: formula 29 computes in double precision"),
            texts.end());
}

// In the window (steps in flight) the caption counts the reference orbit while the set-up
// computes it, before the first unit.
TEST_F(DeepView, TheCaptionCountsTheReferenceOrbit) {
  CPlovenarView& v = MakeView(32, 24);
  v.OnFormula(1);
  RenderToEnd(v);
  m_app.g_bStepsInFlight = true;
  CViewSeam::Params(v).m_nMaxIter = 400000;  // an orbit that never escapes: c = i, 3405 bits
  SetDeepPlace(CViewSeam::Params(v), "0", "1", "4.67e1000");
  v.ComputeWindow();
  v.RequestRender();
  m_platform.m_captions.clear();
  while (v.IsRendering()) {
    v.OnUpdate(kTickHint);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const auto& captions = m_platform.m_captions;
  const auto reference = std::find_if(captions.begin(), captions.end(), [](const std::string& c) {
    return c.rfind("reference ", 0) == 0;
  });
  ASSERT_NE(reference, captions.end());
  EXPECT_EQ(captions.front().rfind("reference ", 0), 0u);  // before any unit's count
}

TEST_F(DeepView, AGrowingLimitContinuesTheReferenceWithTheSamePicture) {
  CPlovenarView& v = RenderedAt(kDendriteRe, kDendriteIm, "4.67e30", 400);
  CViewSeam::Params(v).m_nMaxIter = 3000;
  v.RequestRender();
  RenderToEnd(v);
  const std::vector<std::uint8_t> continued = Picture();
  RenderedAt(kDendriteRe, kDendriteIm, "4.67e30", 3000);
  EXPECT_EQ(continued, Picture());
}

// The largest limit wraps nowhere: its reference takes as many steps as an int counts (a
// pixel that outlives it takes one of its own), one more than the limit below it.
TEST(DeepReference, TheLargestLimitNeedsTheLargestReferenceNotANegativeOne) {
  CParameterSet p;
  SetDeepPlace(p, kDendriteRe, kDendriteIm, "4.67e30");
  for (const auto& [nLimit, nSteps] : {std::pair{3000, 3001}, {INT_MAX - 1, INT_MAX},
                                       {INT_MAX, INT_MAX}}) {
    const CDeepRender deep(DeepSettingsOf(p, {16, 12}, nLimit));
    EXPECT_EQ(deep.ReferenceStepsNeeded(), nSteps) << "limit " << nLimit;
  }
}

}  // namespace

namespace {

// A reference at the largest limit whose centre escapes soon holds the memory of the
// steps it made, not of the limit: under a 2 GB address space (a limit of 2^31 steps
// would ask 32 GB up front) it is made, and says it escaped.
TEST(DeepReference, AnOrbitThatEscapesSoonNeedsNoRoomForTheWholeLimit) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit leaves";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto made = [] {
    const rlimit limit{2048L << 20, 2048L << 20};
    if (setrlimit(RLIMIT_AS, &limit) != 0) std::exit(2);
    CReferenceOrbit orbit;
    const bool bMade = orbit.Compute({"0.2600000000000000000000000000001", "0"}, 2, INT_MAX,
                                     4, 256);
    std::exit(bMade && orbit.Escaped() && orbit.Steps() < 100000 ? 0 : 1);
  };
  EXPECT_EXIT(made(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
