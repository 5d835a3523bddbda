// Recolouring, separation, cycling and the colour-controls dialog through the view.
#include "image/fold.h"
#include "support/view_fixture.h"

namespace {

class ViewColors : public CViewTest {
 protected:
  // A rendered 64 × 48 picture with its planes.
  CPlovenarView& Rendered() {
    CPlovenarView& v = MakeView(64, 48);
    v.OnFormula(1);
    RenderToEnd(v);
    EXPECT_EQ(v.m_bColorPlanesValid, 1);
    return v;
  }
  // The colour MapColors gives pixel (x, y) from its planes under the view's settings.
  std::uint32_t Expected(const CPlovenarView& v, int x, int y) {
    const CPlaneEntry& e = v.m_planes.At(x, y);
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
  EXPECT_EQ(v.m_bRenderRequested, 1);
}

TEST_F(ViewColors, CyclingBouncesAtTheEnds) {
  CPlovenarView& v = Rendered();
  v.Params().m_nStartRed = 250;
  v.Params().m_nStepRed = 10;
  v.Params().m_nStartGreen = 5;
  v.Params().m_nStepGreen = 10;
  v.m_bCycleUpGreen = 0;
  v.Params().m_nStepBlue = 0;
  v.CycleStep();
  EXPECT_EQ(v.Params().m_nStartRed, 240);  // 260 > 255: turn down
  EXPECT_EQ(v.m_bCycleUpRed, 0);
  EXPECT_EQ(v.Params().m_nStartGreen, 15);  // −5 < 0: turn up
  EXPECT_EQ(v.m_bCycleUpGreen, 1);
  EXPECT_EQ(v.Params().m_nStartBlue, 27);   // step 0: unchanged
  v.CycleStep();
  EXPECT_EQ(v.Params().m_nStartRed, 230);
  EXPECT_EQ(v.Params().m_nStartGreen, 25);
  ExpectRemapped(v);

  // A start the step jumps past both ends goes negative; the fold maps it like any other.
  v.Params().m_nStartBlue = 100;
  v.Params().m_nStepBlue = 200;
  v.m_bCycleUpBlue = 1;
  v.CycleStep();
  EXPECT_EQ(v.Params().m_nStartBlue, -100);
  ExpectRemapped(v);
}

TEST_F(ViewColors, CyclingRunsOnIdleTicksUntilCycleIsChosenAgain) {
  CPlovenarView& v = Rendered();
  v.OnCycle();
  EXPECT_EQ(v.m_bCycling, 1);
  EXPECT_TRUE(v.NeedsTicks());
  const int start = v.Params().m_nStartRed;
  v.OnUpdate(kTickHint);
  v.OnUpdate(kTickHint);
  EXPECT_EQ(v.Params().m_nStartRed, start + 4);
  v.OnCycle();
  EXPECT_EQ(v.m_bCycling, 0);
  EXPECT_FALSE(v.NeedsTicks());
  v.OnUpdate(kTickHint);
  EXPECT_EQ(v.Params().m_nStartRed, start + 4);

  // While a render is pending "Cycle" only switches cycling off.
  v.OnDraw();
  v.OnCycle();
  EXPECT_EQ(v.m_bCycling, 0);
  // A render start turns every channel upwards again.
  v.m_bCycleUpRed = 0;
  RenderToEnd(v);
  EXPECT_EQ(v.m_bCycleUpRed, 1);
}

TEST_F(ViewColors, ForwardAndReverseEachMakeOneStep) {
  CPlovenarView& v = Rendered();
  v.OnColorControls();
  ASSERT_TRUE(v.ColorDlgShown());
  CColorControlsDlg& dlg = *v.m_pColorDlg;
  EXPECT_EQ(dlg.m_strStatus, "Forward");

  dlg.OnReverse();  // changes the mode: every channel turns, then one step down
  EXPECT_EQ(v.m_bCycleForward, 0);
  EXPECT_EQ(v.m_bCycleUpRed, 0);
  EXPECT_EQ(v.Params().m_nStartRed, 141);
  EXPECT_EQ(dlg.m_strStatus, "Reverse");
  EXPECT_EQ(dlg.m_strStart[0], "141");  // the dialog follows the new start values
  EXPECT_EQ(dlg.m_nScroll[0], 141);
  dlg.OnReverse();  // same mode: only a step
  EXPECT_EQ(v.m_bCycleUpRed, 0);
  EXPECT_EQ(v.Params().m_nStartRed, 139);
  dlg.OnForward();
  EXPECT_EQ(v.m_bCycleForward, 1);
  EXPECT_EQ(v.m_bCycleUpRed, 1);
  EXPECT_EQ(v.Params().m_nStartRed, 141);
  ExpectRemapped(v);
}

TEST_F(ViewColors, DialogFieldsApplyInvertAndScrollBars) {
  CPlovenarView& v = Rendered();
  v.OnColorControls();
  CColorControlsDlg& dlg = *v.m_pColorDlg;

  dlg.OnInvert();  // sent at once
  EXPECT_EQ(v.Params().m_nStartRed, 112);
  EXPECT_EQ(v.Params().m_nStartGreen, 197);
  EXPECT_EQ(v.Params().m_nStartBlue, 228);
  ExpectRemapped(v);

  dlg.m_strStep[1] = "5";
  dlg.OnApply();  // posted: nothing happens until the queue runs
  EXPECT_EQ(v.Params().m_nStepGreen, 2);
  DeliverPosted(v);
  EXPECT_EQ(v.Params().m_nStepGreen, 5);
  ExpectRemapped(v);

  // Line moves stop at the ends; page moves and tracking change nothing.
  dlg.OnScroll(2, EScrollRequest::LineRight, 0);
  EXPECT_EQ(v.Params().m_nStartBlue, 229);
  dlg.OnScroll(2, EScrollRequest::ThumbPosition, 255);
  dlg.OnScroll(2, EScrollRequest::LineRight, 0);
  EXPECT_EQ(v.Params().m_nStartBlue, 255);
  dlg.OnScroll(0, EScrollRequest::ThumbPosition, 0);
  dlg.OnScroll(0, EScrollRequest::LineLeft, 0);
  EXPECT_EQ(v.Params().m_nStartRed, 0);
  dlg.OnScroll(0, EScrollRequest::PageRight, 0);
  dlg.OnScroll(0, EScrollRequest::ThumbTrack, 100);
  EXPECT_EQ(v.Params().m_nStartRed, 0);
  ExpectRemapped(v);

  // Out-of-range fields get the range message, and the view still reads them.
  dlg.m_strStart[1] = "300";
  dlg.m_strStep[2] = "x";
  m_platform.m_messages.clear();
  dlg.OnApply();
  DeliverPosted(v);
  EXPECT_EQ(m_platform.m_messages.front(), "Please enter an integer between 0 and 255.");
  EXPECT_EQ(v.Params().m_nStartGreen, 300);
  EXPECT_EQ(v.Params().m_nStepBlue, 0);
  ExpectRemapped(v);

  // A paint shows the view's values in the open dialog.
  v.Params().m_nStepRed = 9;
  v.OnPaint({64, 48}, {0, 0});
  EXPECT_EQ(dlg.m_strStep[0], "9");
  EXPECT_EQ(dlg.m_strStart[1], "300");

  // The close box goes through the queue too.
  dlg.OnCloseBox();
  EXPECT_TRUE(v.ColorDlgShown());
  DeliverPosted(v);
  EXPECT_FALSE(v.ColorDlgShown());
}

TEST_F(ViewColors, WithoutMatchingPlanesSettingsAreOnlyRecorded) {
  // A view that never rendered (a picture from a file, say) has no planes.
  CPlovenarView& v = MakeView(64, 48);
  const std::vector<std::uint8_t> before = Picture();
  v.OnSeparationOrder(2);
  v.CycleStep();
  v.OnColorControls();
  v.m_pColorDlg->OnInvert();
  v.OnCycle();
  EXPECT_EQ(v.Params().m_nSeparationOrder, 2);
  EXPECT_EQ(v.Params().m_nStartRed, 145 ^ 255);
  EXPECT_EQ(v.m_bCycling, 0);
  EXPECT_EQ(Picture(), before);
  EXPECT_TRUE(m_platform.m_messages.empty());

  // Planes of another size (a half-size picture whose planes were lost) count as none.
  CPlovenarView& w = Rendered();
  ASSERT_EQ(m_doc.m_dib.Create(32, 24), 1);
  const std::vector<std::uint8_t> small = Picture();
  w.OnSeparationOrder(0);
  EXPECT_EQ(Picture(), small);
  EXPECT_TRUE(m_platform.m_messages.empty());
}

TEST_F(ViewColors, LargePicturesIgnoreEveryRecoloring) {
  CPlovenarView& v = MakeView(1028, 1028);
  v.Params().m_nMaxIter = 1;
  v.OnDraw();
  RenderToEnd(v);
  EXPECT_EQ(v.m_bColorPlanesValid, 0);
  const int start = v.Params().m_nStartRed;
  v.CycleStep();
  v.OnCycle();
  v.OnColorMessage(kColorNotifyMessage, kCodeForward);
  EXPECT_EQ(v.Params().m_nStartRed, start);
  EXPECT_EQ(v.m_bCycling, 0);
  v.OnSeparationOrder(1);  // only recorded, for the next render
  EXPECT_EQ(v.Params().m_nSeparationOrder, 1);
}

}  // namespace
