// Kernel passes through the render loop: Apply, Undo, Auto, presets, contour tracing and
// anti-aliasing.
#include "image/fold.h"
#include "support/view_fixture.h"
#include "support/view_seam.h"

namespace {

class ViewKernel : public CViewTest {
 protected:
  // A flat picture of one colour in a view of the same size, with planes from a render.
  CPlovenarView& FlatView(int w, int h, std::uint32_t colour) {
    CPlovenarView& v = MakeView(w, h);
    v.OnFormula(1);
    RenderToEnd(v);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) m_doc.Picture().PutPixel(x, y, colour);
    }
    return v;
  }
};

TEST_F(ViewKernel, ApplyRunsAPassAndUndoSwapsBackAndForth) {
  CPlovenarView& v = FlatView(64, 48, 7 | (7 << 8) | (7 << 16));
  const std::vector<std::uint8_t> original = Picture();
  v.OnKernelPreset(EKernelPreset::Blur);  // opens the dialog with the preset
  ASSERT_TRUE(v.KernelDlg().IsOpen());
  EXPECT_EQ(v.KernelDlg().m_strTitle, "Blur");
  EXPECT_EQ(v.KernelDlg().m_strWeights[2], "0.15");
  EXPECT_TRUE(v.PresetMarked(EKernelPreset::Blur));

  v.OnKernelApply();  // the dialog's "APPLY"
  EXPECT_EQ(v.KernelPass(), 1);
  EXPECT_EQ(RenderToEnd(v), 30);
  EXPECT_EQ(v.KernelPass(), 0);
  EXPECT_EQ(ColorAt(10, 10), 6u | (6u << 8) | (6u << 16));  // a flat 7 blurs to 6
  const std::vector<std::uint8_t> filtered = Picture();

  v.OnKernelUndo();
  EXPECT_EQ(Picture(), original);
  v.OnKernelUndo();
  EXPECT_EQ(Picture(), filtered);
  EXPECT_EQ(m_platform.m_nWaitDepth, 0);
}

TEST_F(ViewKernel, UndoBeforeAnyApplyReportsAndChangesNothing) {
  CPlovenarView& v = FlatView(32, 24, 0x102030);
  const std::vector<std::uint8_t> original = Picture();
  v.OnKernelUndo();
  ASSERT_EQ(m_platform.m_messages.size(), 1u);
  EXPECT_EQ(m_platform.m_messages[0], "Error Copying Temporary Bitmap");
  EXPECT_EQ(Picture(), original);
}

TEST_F(ViewKernel, AutoRepeatsUntilStop) {
  CPlovenarView& v = FlatView(32, 24, 200 | (200 << 8) | (200 << 16));
  v.OnKernelPreset(EKernelPreset::Average);
  v.OnKernelAutoButton();  // "AUTO": the first pass is requested
  EXPECT_TRUE(v.KernelDlg().m_bAutoPressed);
  int passes = 0;
  for (; passes < 3; ++passes) {
    RenderToEnd(v);
    ASSERT_EQ(m_platform.m_postedCommands, std::vector<int>{kCommandKernelApply});
    DeliverPosted(v);  // the next pass works on this result
  }
  v.OnKernelStopButton();
  EXPECT_TRUE(v.KernelDlg().m_bStopPressed);
  RenderToEnd(v);  // the running pass still completes
  EXPECT_TRUE(m_platform.m_postedCommands.empty());
  EXPECT_EQ(v.KernelPass(), 0);
  // Four passes of Average: 200 → 199 → 198 → 197 → 196.
  EXPECT_EQ(ColorAt(5, 5) & 0xFF, 196u);
}

TEST_F(ViewKernel, AnAbortedPassLeavesThePicture) {
  CPlovenarView& v = FlatView(32, 24, 0x808080);
  const std::vector<std::uint8_t> original = Picture();
  v.OnKernelPreset(EKernelPreset::Edge);
  v.OnKernelApply();
  v.OnUpdate(kTickHint);
  v.OnAbort();
  v.OnUpdate(kTickHint);
  EXPECT_EQ(v.KernelPass(), 0);
  EXPECT_EQ(Picture(), original);
}

TEST_F(ViewKernel, PresetsToggleTheDialog) {
  CPlovenarView& v = MakeView(32, 24);
  v.OnKernelPreset(EKernelPreset::Sharpen);
  EXPECT_TRUE(v.KernelDlg().IsOpen());
  v.OnKernelPreset(EKernelPreset::Emboss);  // open: closes and clears every mark
  EXPECT_FALSE(v.KernelDlg().IsOpen());
  EXPECT_FALSE(v.PresetMarked(EKernelPreset::Sharpen));
  EXPECT_FALSE(v.PresetMarked(EKernelPreset::Emboss));
  EXPECT_EQ(CViewSeam::Kernel(v), KernelPreset(EKernelPreset::Emboss).weights);
  v.OnKernelDialog();
  EXPECT_EQ(v.KernelDlg().m_strTitle, "Custom");
  EXPECT_EQ(v.KernelDlg().m_weights, KernelPreset(EKernelPreset::Emboss).weights);

  // Edited fields are what "Apply" uses; a field that is no number is refused.
  v.KernelDlg().m_strWeights[0] = "2";
  v.OnKernelApply();
  EXPECT_EQ(CViewSeam::Kernel(v)[0], 2.0);
  v.KernelDlg().m_strWeights[0] = "two";
  v.OnKernelApply();
  EXPECT_EQ(m_platform.m_messages.back(), "Please enter a number.");
  EXPECT_EQ(CViewSeam::Kernel(v)[0], 2.0);
}

TEST_F(ViewKernel, TraceContourKeepsFlatAreas) {
  CPlovenarView& v = FlatView(32, 24, 0x404040);
  m_doc.Picture().PutPixel(10, 10, 0x606060);
  v.KernelDlg().m_weights = KernelPreset(EKernelPreset::Edge).weights;
  v.OnTraceContour();
  EXPECT_EQ(v.TraceContour(), 1);
  RenderToEnd(v);
  EXPECT_EQ(ColorAt(20, 20), 0x404040u);  // flat: unchanged
  EXPECT_EQ(ColorAt(10, 10), 0x808080u);  // 4·0x60 − 4·0x40
  EXPECT_EQ(ColorAt(10, 11), 0u);         // 4·0x40 − 3·0x40 − 0x60 < 0: clamped
}

TEST_F(ViewKernel, AntiAliasHalvesWithLowerLeftSampling) {
  CPlovenarView& v = MakeView(320, 240);
  v.OnFormula(1);
  RenderToEnd(v);
  // What the blur alone gives: a pass with the Blur weights, read before the exchange.
  CImageBuffer blurred;
  {
    std::vector<std::uint8_t> full = Picture();
    ASSERT_EQ(blurred.Create(320, 240), 1);
    ASSERT_EQ(blurred.CreateTemp(320, 240), 1);
    std::copy(full.begin(), full.end(), blurred.GetBits());
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{2, 0}, std::pair{6, 4}}) {
      blurred.ConvolvePixel(x, y, KernelPreset(EKernelPreset::Blur).weights, false);
    }
  }
  const auto blurredAt = [&](int x, int y) {
    const std::uint8_t* p = blurred.GetTempBits() + 3 * (y * 320 + x);
    return p[2] | (p[1] << 8) | (static_cast<std::uint32_t>(p[0]) << 16);
  };
  const CPlaneEntry fullPlane = v.Planes().At(6, 4);

  v.OnAntiAlias();
  EXPECT_TRUE(v.PresetMarked(EKernelPreset::Blur));
  EXPECT_TRUE(CViewSeam::Progress(v).HalveAfter());
  RenderToEnd(v);
  EXPECT_EQ(m_doc.Picture().GetSize(), (CSize{160, 120}));
  EXPECT_EQ(v.ImageSize().cx, 160);
  EXPECT_EQ(m_app.g_nDefaultWidth, 160);
  EXPECT_EQ(m_doc.ImageSize().cy, 120);
  EXPECT_FALSE(CViewSeam::Progress(v).HalveAfter());
  EXPECT_EQ(m_platform.m_frameSizes.back(), (CSize{200, 180}));
  EXPECT_EQ(ColorAt(0, 0), blurredAt(0, 0));
  EXPECT_EQ(ColorAt(1, 0), blurredAt(2, 0));
  EXPECT_EQ(ColorAt(3, 2), blurredAt(6, 4));

  // The planes were halved the same way: a re-map shows the reduced picture recoloured.
  EXPECT_EQ(v.Planes().At(3, 2).nIndex, fullPlane.nIndex);
  EXPECT_EQ(v.PlanesValid(), 1);
  v.OnSeparationOrder(0);
  EXPECT_TRUE(m_platform.m_messages.empty());
  const CPlaneEntry& e = v.Planes().At(3, 2);
  const std::uint32_t expected =
      e.nIndex == 0 ? 0u
                    : (Fold(143 + 2 * e.nChannel1) | (Fold(58 + 2 * e.nChannel2) << 8) |
                       (static_cast<std::uint32_t>(Fold(27 + 2 * e.nChannel3)) << 16));
  EXPECT_EQ(ColorAt(3, 2), expected);
}

TEST_F(ViewKernel, APassKeepsThePlanes) {
  CPlovenarView& v = MakeView(64, 48);
  v.OnFormula(1);
  RenderToEnd(v);
  const CPlaneEntry before = v.Planes().At(20, 20);
  v.OnKernelPreset(EKernelPreset::Edge);
  v.OnKernelApply();
  RenderToEnd(v);
  EXPECT_EQ(v.Planes().At(20, 20).nIndex, before.nIndex);
  EXPECT_EQ(v.Planes().At(20, 20).nChannel2, before.nChannel2);
  EXPECT_EQ(v.PlanesValid(), 1);
}

}  // namespace
