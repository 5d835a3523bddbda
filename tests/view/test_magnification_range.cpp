// Magnifications beyond what a picture can have (persist/magnification_range.h), from
// every way in: a deep frame is defined whatever it is given, and a file, the clipboard,
// the Parameters form and a zoom that would take the place beyond the range change
// nothing.
#include <cfloat>
#include <cmath>
#include <limits>

#include "persist/magnification_range.h"
#include "persist/parameter_file.h"
#include "persist/plovenar_doc.h"
#include "persist/text_fields.h"
#include "persist/text_file.h"
#include "plane/deep_place.h"
#include "view/parameter_forms.h"
#include "support/view_fixture.h"
#include "support/view_seam.h"

namespace {

TEST(DeepFrame, IsDefinedWhateverMagnificationItIsGiven) {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<CParameterSet> sets;
  for (double m : {inf, -inf, std::nan(""), 0.0, -2.0, 5e-324, DBL_MAX}) {
    CParameterSet p;
    p.m_dMagnification = m;
    sets.push_back(p);
  }
  for (const char* m : {"1e999999999", "1e400000000", "1e-999999999", "inf", "nan", "0", "-5",
                        "abc", "9.9e999999"}) {
    CParameterSet p;
    SetDeepPlace(p, "-0.75", "0.1", m);
    sets.push_back(p);
  }
  // 2^3321928 lies just below 1e1000000.
  const double greatestLog2 = kMagnificationExponentLimit * std::log2(10.0);
  for (const CParameterSet& p : sets) {
    const std::string what = p.m_deep.strMagnification.empty()
                                 ? FormatReal(p.m_dMagnification)
                                 : p.m_deep.strMagnification;
    const CDeepFrame f = DeepFrameOf(p);
    EXPECT_GE(f.nScale, -1000) << what;
    EXPECT_LE(f.nScale, greatestLog2) << what;
    EXPECT_GE(f.dMagnification, 1) << what;
    EXPECT_LT(f.dMagnification, 2) << what;
    EXPECT_TRUE(IsMagnificationInRange(f.magnification)) << what << ": " << f.magnification;
    EXPECT_TRUE(std::isfinite(Log2PixelStep(f, {64, 48}))) << what;
    // What the view does with a frame: its status line, a point, a move and back.
    EXPECT_NE(DeepPlaceText(f, {64, 48}).find(", M="), std::string::npos) << what;
    CParameterSet moved = p;
    EXPECT_TRUE(MoveDeepPlace(moved, f, f.Placement())) << what;
    EXPECT_TRUE(std::isfinite(PlacementInFrame(f, moved).dMagnification)) << what;
  }
}

class MagnificationBeyond : public CViewTest {
 protected:
  // A rendered view's parameter file with deep lines of this magnification.
  std::string TextWith(CPlovenarView& v, const std::string& magnification) {
    return v.ParameterFileText() + "deep-center-real=-0.75\r\ndeep-center-imag=0.1\r\n" +
           "deep-magnification=" + magnification + "\r\n";
  }
  static std::string Refusal(const std::string& name, const std::string& magnification) {
    return "Not a parameter file: " + name + " (deep-magnification: " + magnification +
           " is beyond what a picture can have, from 1e-300 to below 1e1000000)";
  }
};

const char* const kBeyond[] = {"1e999999999", "1e1000000", "5e-301"};

TEST_F(MagnificationBeyond, AFileOrPastedTextWithOneChangesNothing) {
  CPlovenarView& v = MakeView(64, 48);
  v.OnFormula(1);
  RenderToEnd(v);
  v.OnZoomIn();  // a step to go back to, so that a new one would show
  RenderToEnd(v);
  for (const char* m : kBeyond) {
    const CParameterSet before = v.Params();
    const std::size_t position = CViewSeam::History(v).Position();
    const std::string text = TextWith(v, m);
    WriteTextFile(PathOf("beyond.plv"), text, m_platform);
    const std::string document = v.GetDocument().ImagePath();

    m_platform.m_messages.clear();
    EXPECT_FALSE(CViewSeam::ReadParameterLines(v, SplitLines(text), "x.plv")) << m;
    EXPECT_FALSE(v.PasteParameters(text)) << m;
    EXPECT_FALSE(v.LoadParametersFrom(PathOf("beyond.plv"))) << m;
    EXPECT_EQ(m_platform.m_messages,
              (std::vector<std::string>{Refusal("x.plv", m), Refusal("the clipboard", m),
                                        Refusal(PathOf("beyond.plv"), m)}));
    EXPECT_EQ(v.Params(), before) << m;
    EXPECT_EQ(CViewSeam::History(v).Position(), position) << m;
    EXPECT_EQ(v.GetDocument().ImagePath(), document) << m;
    EXPECT_FALSE(v.IsRendering()) << m;
  }
  // One within the range is taken.
  m_platform.m_messages.clear();
  EXPECT_TRUE(v.PasteParameters(TextWith(v, "2.5e1000")));
  EXPECT_TRUE(m_platform.m_messages.empty());
  EXPECT_TRUE(DeepPlaceHolds(v.Params()));
  EXPECT_EQ(v.Params().m_deep.strMagnification, "2.5e1000");
}

TEST_F(MagnificationBeyond, TheParametersFormRefusesOneAndChangesNothing) {
  CPlovenarView& v = MakeView(64, 48);
  RenderToEnd(v);
  // Deeper than doubles reach, the form shows the exponent itself and reads it back.
  SetDeepPlace(CViewSeam::Params(v), "-0.75", "0.1", "1e400");
  v.ComputeWindow();
  const CParameterSet before = v.Params();
  CParametersForm form;
  form.Fill(v);
  EXPECT_EQ(form.m_strFields[0], "1e400");
  const std::string message = "Please enter a magnification from 1e-300 to below 1e1000000.";
  for (const char* typed : {"inf", "-inf", "nan", "0", "-3", "1e-301", "1e1000000",
                            "1e999999999", "1e1234567890"}) {
    form.m_strFields[0] = typed;
    const auto error = form.Apply(v);
    ASSERT_TRUE(error.has_value()) << typed;
    EXPECT_EQ(error->nField, 0) << typed;
    EXPECT_EQ(error->strMessage, message) << typed;
    EXPECT_EQ(v.Params(), before) << typed;
    EXPECT_FALSE(v.IsRendering()) << typed;
  }
  for (const char* typed : {"1e309", "9.9e999999", "1e308"}) {
    form.m_strFields[0] = typed;
    EXPECT_FALSE(form.Apply(v).has_value()) << typed;
    EXPECT_EQ(v.Params().m_deep.strMagnification, typed);
    EXPECT_EQ(v.Params().m_dMagnification, std::min(std::strtod(typed, nullptr), DBL_MAX));
    EXPECT_TRUE(DeepPlaceHolds(v.Params())) << typed;
  }
}

TEST_F(MagnificationBeyond, AZoomThatWouldLeaveTheRangeStaysWhereItIs) {
  m_app.g_bNewViewOnZoom = false;
  struct CZoom {
    const char* what;
    const char* magnification;  // deep, or nullptr: the doubles' least
    void (*zoom)(CPlovenarView&);
  } const zooms[] = {
      {"zoom in key", "9e999999", [](CPlovenarView& w) { w.OnZoomIn(); }},
      {"wheel", "9e999999", [](CPlovenarView& w) { w.OnWheel(120, false, 20, 20); }},
      {"box", "9e999999",
       [](CPlovenarView& w) {
         w.OnSelectionDragged(CRect{20, 14, 40, 30}, {64, 48}, {0, 0});
         ASSERT_TRUE(w.HasSelection());
         w.OnZoom();
       }},
      {"zoom out key", "1.5e-300", [](CPlovenarView& w) { w.OnZoomOut(); }},
      {"zoom out key in doubles", nullptr, [](CPlovenarView& w) { w.OnZoomOut(); }},
  };
  for (const CZoom& z : zooms) {
    // Not rendered: a picture at 1e1000000 takes its time, and the place moves from the
    // parameters' as it would from a picture of them.
    CPlovenarView& v = MakeView(64, 48);
    if (z.magnification) {
      SetDeepPlace(CViewSeam::Params(v), "-0.75", "0.1", z.magnification);
    } else {
      CViewSeam::Params(v).m_deep = CDeepPlace{};
      CViewSeam::Params(v).m_dCenterX = CViewSeam::Params(v).m_dCenterY = 0;
      CViewSeam::Params(v).m_dMagnification = 1.5e-300;
    }
    v.ComputeWindow();
    const CParameterSet before = v.Params();
    z.zoom(v);
    EXPECT_EQ(v.Params().m_deep, before.m_deep) << z.what;
    EXPECT_EQ(v.Params().m_dMagnification, before.m_dMagnification) << z.what;
    EXPECT_EQ(v.Params().m_dCenterX, before.m_dCenterX) << z.what;
    EXPECT_FALSE(v.IsRendering()) << z.what;
  }
}

}  // namespace
