// The Julia preview: its last pass is the picture Draw Julia renders at the same size, byte
// for byte; its coarse passes fill blocks with their corner's colour; a newer point
// cancels the older one and wins.
#include "compute/julia_preview.h"
#include "support/view_fixture.h"
#include "support/view_seam.h"

namespace {

class JuliaPreview : public CViewTest {
 protected:
  // The preview of seed at size, to its end.
  std::vector<std::uint8_t> Preview(CPlovenarView& v, CComplex seed, CSize size,
                                    int* pPass = nullptr) {
    CJuliaPreview preview(m_pool);
    preview.Start(v.JuliaPreviewRecipe(seed, size), size);
    m_pool.WaitIdle();
    std::vector<std::uint8_t> bgr;
    const int pass = preview.Latest(&bgr);
    if (pPass) *pPass = pass;
    return bgr;
  }
};

TEST_F(JuliaPreview, ItsLastPassIsDrawJuliasPictureByteForByte) {
  m_app.g_bNewViewOnZoom = false;
  // With Gradient Colors on (and distance shading, bShading), the preview is Draw Julia's
  // gradient picture: its continuous values, and its shading's pixels at magnification 1.
  struct CCase {
    int nFormula, nFilter, nColorMethod;
    bool bGradient, bShading;
  } const cases[] = {{1, 0, 0, false, false},  {1, 9, 3, false, false},
                     {1, 33, 0, false, false}, {18, 0, 0, false, false},
                     {10, 0, 5, false, false}, {1, 0, 0, true, false},
                     {11, 0, 0, true, true},   {1, 9, 0, true, false}};
  for (const CCase& c : cases) {
    CPlovenarView& v = MakeView(96, 72);
    v.OnFormula(c.nFormula);
    CViewSeam::Params(v).m_nFilter = c.nFilter;
    CViewSeam::Params(v).m_nColorMethod = c.nColorMethod;
    if (c.bGradient) {
      CGradient g;
      g.bOn = true;
      g.dDistanceShading = c.bShading ? 3.0 : 0.0;
      v.SetGradient(g);
    }
    // Shading from a view zoomed in: its pixels are not the preview's.
    if (c.bShading) CViewSeam::Params(v).m_dMagnification = 3.0;
    CViewSeam::Params(v).m_nStepGreen = 5;
    RenderToEnd(v);
    // A box about a point; Draw Julia takes its middle, as the preview is given it.
    v.OnSelectionDragged(CRect{30, 20, 50, 35}, {96, 72}, {0, 0});
    const CComplex seed{v.Params().m_dCenterX, v.Params().m_dCenterY};
    int pass = 0;
    const std::vector<std::uint8_t> preview = Preview(v, seed, {96, 72}, &pass);
    EXPECT_EQ(pass, CJuliaPreview::kPasses);
    v.OnDrawJulia();
    RenderToEnd(v);
    EXPECT_EQ(preview, Picture()) << "formula " << c.nFormula << ", filter " << c.nFilter
                                  << ", gradient " << c.bGradient << ", shading " << c.bShading;
  }
}

TEST_F(JuliaPreview, ANewerPointCancelsTheOlderAndWins) {
  CPlovenarView& v = MakeView(64, 48);
  v.OnFormula(1);
  RenderToEnd(v);
  const CSize size{64, 48};
  const std::vector<std::uint8_t> alone = Preview(v, {-0.8, 0.156}, size);
  CJuliaPreview preview(m_pool);
  preview.Start(v.JuliaPreviewRecipe({0.285, 0.01}, size), size);
  preview.Start(v.JuliaPreviewRecipe({-0.8, 0.156}, size), size);  // before the first ends
  m_pool.WaitIdle();
  std::vector<std::uint8_t> last;
  EXPECT_EQ(preview.Latest(&last), CJuliaPreview::kPasses);
  EXPECT_EQ(last, alone);
  EXPECT_EQ(preview.Runs(), 2);
  preview.Cancel();
  EXPECT_EQ(preview.Latest(), 0);
}

TEST_F(JuliaPreview, ACoarsePassFillsEachBlockWithItsCorner) {
  CPlovenarView& v = MakeView(64, 48);
  v.OnFormula(1);
  RenderToEnd(v);
  const CSize size{64, 48};
  const std::vector<std::uint8_t> full = Preview(v, {-0.8, 0.156}, size);
  // The first pass shown (by the time it is looked at, maybe a finer one), then cancelled.
  CJuliaPreview preview(m_pool);
  preview.Start(v.JuliaPreviewRecipe({-0.8, 0.156}, size), size);
  std::vector<std::uint8_t> coarse;
  int pass = 0;
  while ((pass = preview.Latest(&coarse)) == 0) {
  }
  preview.Cancel();
  const int s = 8 >> (pass - 1);  // 8, 4, 2, 1
  m_pool.WaitIdle();
  const auto at = [&](const std::vector<std::uint8_t>& b, int x, int y) {
    const std::size_t i = 3 * (static_cast<std::size_t>(y) * size.cx + x);
    return std::vector<std::uint8_t>(b.begin() + i, b.begin() + i + 3);
  };
  for (int y = 0; y < size.cy; ++y) {
    for (int x = 0; x < size.cx; ++x) {
      ASSERT_EQ(at(coarse, x, y), at(full, x - x % s, y - y % s)) << x << "," << y;
    }
  }
}

// A limit whose orbit arrays the statistics filters cannot have is refused by the preview
// as by the render, with the render's message: no recipe, no run, nothing of the view
// changed. The largest limit allowed still previews, its arrays sized without wrapping.
TEST_F(JuliaPreview, ALimitTheRenderRefusesIsRefusedWithItsMessage) {
  CPlovenarView& v = MakeView(64, 48);
  v.OnFormula(1);
  RenderToEnd(v);
  const std::vector<std::uint8_t> picture = Picture();
  const CSize size{16, 12};
  for (int nFilter : {27, 28, 33, 34, 35, 36, 37, 38}) {
    for (int nLimit : {67108864, INT_MAX}) {
      SCOPED_TRACE(testing::Message() << "filter " << nFilter << ", limit " << nLimit);
      CViewSeam::Params(v).m_nFilter = nFilter;
      CViewSeam::Params(v).m_nMaxIter = nLimit;
      const CParameterSet before = v.Params();
      m_platform.m_messages.clear();
      v.OnDraw();
      v.OnUpdate(kTickHint);
      ASSERT_EQ(m_platform.m_messages.size(), 1u);
      EXPECT_FALSE(v.IsRendering());
      CJuliaPreview preview(m_pool);
      preview.Start(v.JuliaPreviewRecipe({-0.8, 0.156}, size), size);
      m_pool.WaitIdle();
      EXPECT_EQ(preview.Runs(), 0);
      EXPECT_EQ(preview.Latest(), 0);
      EXPECT_EQ(v.MandelbrotPreviewRecipe(size), nullptr);
      EXPECT_EQ(v.StatisticsRefusal(), m_platform.m_messages[0]);
      // The single pixel has no arrays to write past either.
      ComputeSinglePixel(CViewSeam::PixelRecipe(v), 0, 0);
      EXPECT_EQ(v.Params(), before);
      EXPECT_EQ(Picture(), picture);
    }
    CViewSeam::Params(v).m_nMaxIter = 67108863;
    const auto recipe = v.JuliaPreviewRecipe({-0.8, 0.156}, size);
    ASSERT_NE(recipe, nullptr);
    EXPECT_EQ(recipe->nOrbitArraySize, 67108864);
    EXPECT_EQ(recipe->nLimit, 67108863);
    EXPECT_EQ(v.StatisticsRefusal(), "");
  }
  // Without a statistics filter the limit sizes no arrays and is not refused.
  CViewSeam::Params(v).m_nFilter = 0;
  CViewSeam::Params(v).m_nMaxIter = INT_MAX;
  EXPECT_NE(v.JuliaPreviewRecipe({-0.8, 0.156}, size), nullptr);
  EXPECT_EQ(v.StatisticsRefusal(), "");
}

}  // namespace
