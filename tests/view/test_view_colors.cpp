// Recolouring, separation, cycling and the colour-controls dialog through the view.
#include "image/fold.h"
#include "support/view_fixture.h"
#include "support/view_seam.h"

namespace {

class ViewColors : public CViewTest {
 protected:
  // A rendered 64 × 48 picture with its planes.
  CPlovenarView& Rendered() {
    CPlovenarView& v = MakeView(64, 48);
    v.OnFormula(1);
    RenderToEnd(v);
    EXPECT_EQ(v.PlanesValid(), 1);
    return v;
  }
  // The colour MapColors gives pixel (x, y) from its planes under the view's settings.
  std::uint32_t Expected(const CPlovenarView& v, int x, int y) {
    const CPlaneEntry& e = v.Planes().At(x, y);
    if (e.nIndex == 0) return 0;
    const int ch[3] = {e.nChannel1, e.nChannel2, e.nChannel3};
    const int* src = SeparationSources(v.Params().m_nSeparationOrder);
    const int r = Fold(v.Params().m_nStartRed + v.Params().m_nStepRed * ch[src[0]]);
    const int g = Fold(v.Params().m_nStartGreen + v.Params().m_nStepGreen * ch[src[1]]);
    const int b = Fold(v.Params().m_nStartBlue + v.Params().m_nStepBlue * ch[src[2]]);
    return r | (g << 8) | (b << 16);
  }
  void ExpectRemapped(const CPlovenarView& v) {
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{32, 24}, std::pair{63, 47}}) {
      EXPECT_EQ(ColorAt(x, y), Expected(v, x, y)) << x << "," << y;
    }
  }
};

TEST_F(ViewColors, SeparationCommandsRecolorFromThePlanes) {
  CPlovenarView& v = Rendered();
  for (int order = 0; order < 6; ++order) {
    v.OnSeparationOrder(order);
    ExpectRemapped(v);
  }
  EXPECT_EQ(m_platform.m_repaints.back(), false);
  EXPECT_TRUE(m_platform.m_messages.empty());

  v.OnColorSeparation();
  EXPECT_EQ(v.Params().m_bColorSeparation, 0);
  EXPECT_EQ(v.IsRendering(), 1);
}

TEST(ColorCycling, BouncesAtTheEnds) {
  CColorCycling cycling;
  CParameterSet p;
  p.m_nStartRed = 250;
  p.m_nStepRed = 10;
  p.m_nStartGreen = 5;
  p.m_nStepGreen = 10;
  cycling.bUp[1] = false;
  p.m_nStepBlue = 0;
  cycling.Step(p);
  EXPECT_EQ(p.m_nStartRed, 240);  // 260 > 255: turn down
  EXPECT_FALSE(cycling.bUp[0]);
  EXPECT_EQ(p.m_nStartGreen, 15);  // −5 < 0: turn up
  EXPECT_TRUE(cycling.bUp[1]);
  EXPECT_EQ(p.m_nStartBlue, 27);   // step 0: unchanged
  cycling.Step(p);
  EXPECT_EQ(p.m_nStartRed, 230);
  EXPECT_EQ(p.m_nStartGreen, 25);
  // A start the step jumps past both ends goes negative.
  p.m_nStartBlue = 100;
  p.m_nStepBlue = 200;
  cycling.Step(p);
  EXPECT_EQ(p.m_nStartBlue, -100);
}

TEST_F(ViewColors, CyclingStepsRecolorFromThePlanes) {
  CPlovenarView& v = Rendered();
  CViewSeam::Params(v).m_nStartRed = 250;
  CViewSeam::Params(v).m_nStepRed = 10;
  CViewSeam::CycleStep(v);
  EXPECT_EQ(v.Params().m_nStartRed, 240);
  EXPECT_FALSE(CViewSeam::Cycling(v).bUp[0]);
  ExpectRemapped(v);
  // The fold maps a negative start like any other.
  CViewSeam::Params(v).m_nStartBlue = 100;
  CViewSeam::Params(v).m_nStepBlue = 200;
  CViewSeam::CycleStep(v);
  EXPECT_EQ(v.Params().m_nStartBlue, -100);
  ExpectRemapped(v);
}

TEST_F(ViewColors, CyclingRunsOnIdleTicksUntilCycleIsChosenAgain) {
  CPlovenarView& v = Rendered();
  v.OnCycle();
  EXPECT_EQ(v.IsCycling(), 1);
  EXPECT_TRUE(v.NeedsTicks());
  const int start = v.Params().m_nStartRed;
  v.OnUpdate(kTickHint);
  v.OnUpdate(kTickHint);
  EXPECT_EQ(v.Params().m_nStartRed, start + 4);
  v.OnCycle();
  EXPECT_EQ(v.IsCycling(), 0);
  EXPECT_FALSE(v.NeedsTicks());
  v.OnUpdate(kTickHint);
  EXPECT_EQ(v.Params().m_nStartRed, start + 4);

  // While a render is pending "Cycle" only switches cycling off.
  v.OnDraw();
  v.OnCycle();
  EXPECT_EQ(v.IsCycling(), 0);
  // A render start turns every channel upwards again.
  RenderToEnd(v);
  v.OnColorControls();
  v.OnColorReverseButton();  // every channel turns down
  EXPECT_FALSE(CViewSeam::Cycling(v).bUp[0]);
  v.OnDraw();
  RenderToEnd(v);
  EXPECT_TRUE(CViewSeam::Cycling(v).bUp[0]);
}

TEST_F(ViewColors, ForwardAndReverseEachMakeOneStep) {
  CPlovenarView& v = Rendered();
  v.OnColorControls();
  ASSERT_TRUE(v.ColorDlgShown());
  CColorControlsDlg& dlg = v.ColorDlg();
  EXPECT_EQ(dlg.m_strStatus, "Forward");

  v.OnColorReverseButton();  // changes the mode: every channel turns, then one step down
  EXPECT_FALSE(CViewSeam::Cycling(v).bForward);
  EXPECT_FALSE(CViewSeam::Cycling(v).bUp[0]);
  EXPECT_EQ(v.Params().m_nStartRed, 141);
  EXPECT_EQ(dlg.m_strStatus, "Reverse");
  EXPECT_EQ(dlg.m_strStart[0], "141");  // the dialog follows the new start values
  EXPECT_EQ(dlg.m_nScroll[0], 141);
  v.OnColorReverseButton();  // same mode: only a step
  EXPECT_FALSE(CViewSeam::Cycling(v).bUp[0]);
  EXPECT_EQ(v.Params().m_nStartRed, 139);
  v.OnColorForwardButton();
  EXPECT_TRUE(CViewSeam::Cycling(v).bForward);
  EXPECT_TRUE(CViewSeam::Cycling(v).bUp[0]);
  EXPECT_EQ(v.Params().m_nStartRed, 141);
  ExpectRemapped(v);
}

TEST_F(ViewColors, DialogFieldsApplyInvertAndScrollBars) {
  CPlovenarView& v = Rendered();
  v.OnColorControls();
  CColorControlsDlg& dlg = v.ColorDlg();

  v.OnColorInvertButton();
  EXPECT_EQ(v.Params().m_nStartRed, 112);
  EXPECT_EQ(v.Params().m_nStartGreen, 197);
  EXPECT_EQ(v.Params().m_nStartBlue, 228);
  ExpectRemapped(v);

  dlg.m_strStep[1] = "5";
  v.OnColorApplyButton();
  EXPECT_EQ(v.Params().m_nStepGreen, 5);
  EXPECT_TRUE(m_platform.m_postedCommands.empty());  // the buttons call the view directly
  ExpectRemapped(v);

  // Line moves stop at the ends; page moves and tracking change nothing.
  v.OnColorScroll(2, EScrollRequest::LineRight, 0);
  EXPECT_EQ(v.Params().m_nStartBlue, 229);
  v.OnColorScroll(2, EScrollRequest::ThumbPosition, 255);
  v.OnColorScroll(2, EScrollRequest::LineRight, 0);
  EXPECT_EQ(v.Params().m_nStartBlue, 255);
  v.OnColorScroll(0, EScrollRequest::ThumbPosition, 0);
  v.OnColorScroll(0, EScrollRequest::LineLeft, 0);
  EXPECT_EQ(v.Params().m_nStartRed, 0);
  v.OnColorScroll(0, EScrollRequest::PageRight, 0);
  v.OnColorScroll(0, EScrollRequest::ThumbTrack, 100);
  EXPECT_EQ(v.Params().m_nStartRed, 0);
  ExpectRemapped(v);

  // Out-of-range fields get the range message, and the view still reads them.
  dlg.m_strStart[1] = "300";
  dlg.m_strStep[2] = "x";
  m_platform.m_messages.clear();
  v.OnColorApplyButton();
  EXPECT_EQ(m_platform.m_messages.front(), "Please enter an integer between 0 and 255.");
  EXPECT_EQ(v.Params().m_nStartGreen, 300);
  EXPECT_EQ(v.Params().m_nStepBlue, 0);
  ExpectRemapped(v);

  // A paint leaves the dialog as it is; a render shows it the view's values again.
  CViewSeam::Params(v).m_nStepRed = 9;
  dlg.m_strStep[0] = "7";
  v.OnPaint({64, 48}, {0, 0});
  EXPECT_EQ(dlg.m_strStep[0], "7");
  v.OnDraw();
  RenderToEnd(v);
  EXPECT_EQ(dlg.m_strStep[0], "9");
  EXPECT_EQ(dlg.m_strStart[1], "300");

  v.OnColorCloseBox();
  EXPECT_FALSE(v.ColorDlgShown());
}

TEST_F(ViewColors, WithoutMatchingPlanesSettingsAreOnlyRecorded) {
  // A view that never rendered (a picture from a file, say) has no planes.
  CPlovenarView& v = MakeView(64, 48);
  const std::vector<std::uint8_t> before = Picture();
  v.OnSeparationOrder(2);
  CViewSeam::CycleStep(v);
  v.OnColorControls();
  v.OnColorInvertButton();
  v.OnCycle();
  EXPECT_EQ(v.Params().m_nSeparationOrder, 2);
  EXPECT_EQ(v.Params().m_nStartRed, 145 ^ 255);
  EXPECT_EQ(v.IsCycling(), 0);
  EXPECT_EQ(Picture(), before);
  EXPECT_TRUE(m_platform.m_messages.empty());

  // Planes of another size (a half-size picture whose planes were lost) count as none.
  CPlovenarView& w = Rendered();
  ASSERT_EQ(m_doc.Picture().Create(32, 24), 1);
  const std::vector<std::uint8_t> small = Picture();
  w.OnSeparationOrder(0);
  EXPECT_EQ(Picture(), small);
  EXPECT_TRUE(m_platform.m_messages.empty());
}

TEST_F(ViewColors, LargePicturesIgnoreEveryRecoloring) {
  CPlovenarView& v = MakeView(1028, 1028);
  CViewSeam::Params(v).m_nMaxIter = 1;
  v.OnDraw();
  RenderToEnd(v);
  EXPECT_EQ(v.PlanesValid(), 0);
  const int start = v.Params().m_nStartRed;
  CViewSeam::CycleStep(v);
  v.OnCycle();
  v.OnColorForwardButton();
  EXPECT_EQ(v.Params().m_nStartRed, start);
  EXPECT_EQ(v.IsCycling(), 0);
  v.OnSeparationOrder(1);  // only recorded, for the next render
  EXPECT_EQ(v.Params().m_nSeparationOrder, 1);
}

}  // namespace
