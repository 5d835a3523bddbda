// Selection, zoom, Julia and the other commands that change the parameter set.
#include <cmath>
#include <cstdio>

#include "support/view_fixture.h"
#include "support/view_seam.h"

namespace {

using ViewCommands = CViewTest;

// Drags (100, 50)–(200, 150) over a 320 × 240 picture shown at (0, 0) and paints.
void DragAndPaint(CPlovenarView& v) {
  v.ComputeWindow();
  v.OnSelectionDragged({100, 50, 200, 150}, {320, 240}, {0, 0});
  v.OnPaint({320, 240}, {0, 0});
}

TEST_F(ViewCommands, APaintedSelectionSnapsMovesTheCentreAndReportsIt) {
  CPlovenarView& v = MakeView(320, 240);
  DragAndPaint(v);
  // Snapping: w = h = 100, centre (150, 100), s = 94, a = 280,
  // hx = trunc(320/280·94·0.5) = 53, hy = trunc(240/280·94·0.5) = 40.
  EXPECT_EQ(CViewSeam::Selection(v).rcSel, (CRect{97, 60, 203, 140}));
  EXPECT_EQ(v.Tracker(), (CRect{97, 60, 203, 140}));

  // Plane selection with the divisors W + 1 and H + 1.
  const double left = -7.0 / 3, width = 14.0 / 3, top = 1.75, height = 3.5;
  EXPECT_DOUBLE_EQ(CViewSeam::PlaneSelection(v).dLeft, left + width * (97.0 / 321));
  EXPECT_DOUBLE_EQ(CViewSeam::PlaneSelection(v).dRight, left + width * (203.0 / 321));
  EXPECT_DOUBLE_EQ(CViewSeam::PlaneSelection(v).dTop, top - height * (60.0 / 241));
  EXPECT_DOUBLE_EQ(CViewSeam::PlaneSelection(v).dBottom, top - height * (140.0 / 241));
  EXPECT_DOUBLE_EQ(v.Params().m_dCenterX, CViewSeam::PlaneSelection(v).dLeft + (CViewSeam::PlaneSelection(v).dRight - CViewSeam::PlaneSelection(v).dLeft) / 2);
  EXPECT_DOUBLE_EQ(v.Params().m_dCenterY, CViewSeam::PlaneSelection(v).dBottom + (CViewSeam::PlaneSelection(v).dTop - CViewSeam::PlaneSelection(v).dBottom) / 2);
  EXPECT_EQ(CViewSeam::SavedCenter(v).re, 0);

  const double r = (std::fabs(CViewSeam::PlaneSelection(v).dRight - CViewSeam::PlaneSelection(v).dLeft) / 2 +
                    std::fabs(CViewSeam::PlaneSelection(v).dTop - CViewSeam::PlaneSelection(v).dBottom) / 2) / 2;
  char expected[256];
  std::snprintf(expected, sizeof expected,
                "Center_R=%f, Center_I=%f, L=%f, T=%f, R=%f, B=%f, Mn=%f", v.Params().m_dCenterX,
                v.Params().m_dCenterY, CViewSeam::PlaneSelection(v).dLeft, CViewSeam::PlaneSelection(v).dTop, CViewSeam::PlaneSelection(v).dRight, CViewSeam::PlaneSelection(v).dBottom, 2 / r);
  ASSERT_FALSE(m_platform.m_statusTexts.empty());
  EXPECT_EQ(m_platform.m_statusTexts.back(), expected);
  EXPECT_EQ(m_platform.m_captions.back(), "Untitled - ");
  EXPECT_TRUE(v.HasSelection());

  // Painting again changes nothing: the same box, centre and texts.
  const CParameterSet params = v.Params();
  const CPlaneRect box = CViewSeam::PlaneSelection(v);
  const std::size_t nTexts = m_platform.m_statusTexts.size();
  const CPaintOverlay overlay = v.OnPaint({320, 240}, {0, 0});
  EXPECT_EQ(v.Params(), params);
  EXPECT_EQ(CViewSeam::PlaneSelection(v), box);
  EXPECT_EQ(m_platform.m_statusTexts.size(), nTexts + 1);
  EXPECT_EQ(m_platform.m_statusTexts.back(), expected);
  EXPECT_TRUE(overlay.bDrawDiagonals);
  EXPECT_EQ(overlay.rcTracker, (CRect{97, 60, 203, 140}));
}

TEST_F(ViewCommands, ASmallSelectionChangesNothing) {
  CPlovenarView& v = MakeView(320, 240);
  v.ComputeWindow();
  for (const CRect& rc : {CRect{10, 10, 20, 100}, CRect{10, 10, 100, 20}}) {
    v.OnSelectionDragged(rc, {320, 240}, {0, 0});
    v.OnPaint({320, 240}, {0, 0});
    EXPECT_EQ(v.Params().m_dCenterX, 0);
    EXPECT_FALSE(v.HasSelection());
    EXPECT_EQ(m_platform.m_statusTexts.back().find("Mn="), std::string::npos);
  }
}

TEST_F(ViewCommands, ZoomInPlaceTakesTheSelectionAsTheWindow) {
  m_app.g_bNewViewOnZoom = 0;
  CPlovenarView& v = MakeView(320, 240);
  DragAndPaint(v);
  const double l = CViewSeam::PlaneSelection(v).dLeft, r = CViewSeam::PlaneSelection(v).dRight, b = CViewSeam::PlaneSelection(v).dBottom, t = CViewSeam::PlaneSelection(v).dTop;
  v.OnZoom();
  EXPECT_EQ(v.Params().m_dLeft, l);
  EXPECT_EQ(v.Params().m_dJuliaTop, t);
  EXPECT_FALSE(v.HasSelection());
  EXPECT_TRUE(v.Tracker().IsEmpty());
  EXPECT_EQ(v.IsRendering(), 1);
  // The magnification follows from the window and the picture's aspect ratio.
  const double ax = (1 + 320.0 / 240) / 2, ay = (1 + 240.0 / 320) / 2;
  const double rr = ((r - l) / (2 * ax) + (t - b) / (2 * ay)) / 2;
  EXPECT_DOUBLE_EQ(v.Params().m_dMagnification, 2 / rr);
  EXPECT_DOUBLE_EQ(CViewSeam::SavedWindow(v).dLeft, -7.0 / 3);
  // In a fresh Julia render a zoom keeps the ±2 window: the selection only moves the
  // centre, and the magnification stays.
  CViewSeam::Params(v).m_bJulia = 1;
  CViewSeam::Params(v).m_bJuliaFixed = 0;
  CViewSeam::Params(v).m_dMagnification = 1;
  DragAndPaint(v);
  v.OnZoom();
  EXPECT_EQ(v.Params().m_dMagnification, 1);
  v.ComputeWindow();
  EXPECT_DOUBLE_EQ(v.Params().m_dLeft, -2 - 1.0 / 3);
  EXPECT_NE(v.Params().m_dCenterX, 0);
  // Without a selection Zoom does nothing but empty the tracker.
  RenderToEnd(v);
  v.OnZoom();
  EXPECT_EQ(v.IsRendering(), 0);
}

TEST_F(ViewCommands, ZoomIntoANewViewLeavesThisOneAsItWas) {
  CPlovenarView& v = MakeView(320, 240);
  DragAndPaint(v);
  CPlovenarView* seen = &v;
  double spawnedLeft = 0, handedLeft = 0;
  m_platform.m_onNewDocument = [&] {
    spawnedLeft = seen->Params().m_dLeft;
    ASSERT_TRUE(m_app.spawn.has_value());  // what the new view's start-up takes
    handedLeft = m_app.spawn->params.m_dLeft;
  };
  v.OnZoom();
  EXPECT_EQ(m_platform.m_nNewDocuments, 1);
  EXPECT_NE(spawnedLeft, -7.0 / 3);  // during the spawn the window was the selection
  EXPECT_NEAR(handedLeft, spawnedLeft, 1e-15);
  EXPECT_FALSE(m_app.spawn.has_value());  // none was taken: it is dropped
  EXPECT_DOUBLE_EQ(v.Params().m_dLeft, -7.0 / 3);
  EXPECT_EQ(v.Params().m_dCenterX, 0);  // back to the centre before the selection
  EXPECT_FALSE(v.HasSelection());
  EXPECT_EQ(v.IsRendering(), 0);
}

TEST_F(ViewCommands, DrawJuliaInPlaceSeedsFromTheSelectionsMiddle) {
  m_app.g_bNewViewOnZoom = 0;
  CPlovenarView& v = MakeView(320, 240);
  DragAndPaint(v);
  const double cx = v.Params().m_dCenterX, cy = v.Params().m_dCenterY;
  v.OnDrawJulia();
  EXPECT_EQ(v.Params().m_bJulia, 1);
  EXPECT_EQ(v.Params().m_bJuliaFixed, 0);
  EXPECT_EQ(CViewSeam::JuliaSeed(v).re, cx);
  EXPECT_EQ(CViewSeam::JuliaSeed(v).im, cy);
  EXPECT_EQ(v.Params().m_dCenterX, 0);
  EXPECT_EQ(v.Params().m_dMagnification, 1);
  EXPECT_EQ(v.Params().m_dJuliaLeft, -1.5);
  EXPECT_EQ(v.IsRendering(), 1);

  // Its first render uses the ±2 window and settles the constant at completion.
  RenderToEnd(v);
  EXPECT_EQ(v.Params().m_bJuliaFixed, 1);
  EXPECT_NEAR(v.Params().m_dJuliaX, cx, 1e-15);  // T = 1, not inside out
  EXPECT_NEAR(v.Params().m_dJuliaY, cy, 1e-15);
  const std::vector<std::uint8_t> first(m_doc.Picture().GetBits(),
                                        m_doc.Picture().GetBits() + 320 * 240 * 3);
  // "Draw" renders the settled set around the centre (0, 0) at magnification 1: the same
  // window as the first render, so the same picture.
  v.OnDraw();
  RenderToEnd(v);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), m_doc.Picture().GetBits()));
}

TEST_F(ViewCommands, DrawJuliaIntoANewViewRestoresThisOne) {
  CPlovenarView& v = MakeView(320, 240);
  DragAndPaint(v);
  int juliaDuringSpawn = -1, spawnJulia = -1;
  m_platform.m_onNewDocument = [&] {
    juliaDuringSpawn = m_view->Params().m_bJulia;
    spawnJulia = m_app.spawn && m_app.spawn->bJulia;
  };
  v.OnDrawJulia();
  EXPECT_EQ(juliaDuringSpawn, 1);
  EXPECT_EQ(spawnJulia, 1);
  EXPECT_FALSE(m_app.spawn.has_value());
  EXPECT_EQ(v.Params().m_bJulia, 0);
  EXPECT_EQ(v.Params().m_bJuliaFixed, 1);
  EXPECT_DOUBLE_EQ(v.Params().m_dLeft, -7.0 / 3);
  EXPECT_EQ(v.Params().m_dCenterX, 0);
  EXPECT_EQ(v.Params().m_dMagnification, 1);
}

TEST_F(ViewCommands, SimpleCommands) {
  CPlovenarView& v = MakeView(320, 240);
  v.OnFormula(12);
  EXPECT_EQ(v.Params().m_nFormula, 12);
  EXPECT_EQ(v.Params().m_strFormulaTag, "12.) ");
  EXPECT_EQ(v.Params().m_bJulia, 0);
  EXPECT_EQ(v.IsRendering(), 1);

  CViewSeam::Params(v).m_dCenterX = 0.5;
  CViewSeam::Params(v).m_dMagnification = 8;
  v.OnReset();
  EXPECT_EQ(v.Params().m_dCenterX, 0);
  EXPECT_EQ(v.Params().m_dMagnification, 1);
  EXPECT_DOUBLE_EQ(v.Params().m_dLeft, -7.0 / 3);

  RenderToEnd(v);
  v.OnZeroInit();
  EXPECT_EQ(v.Params().m_bZeroInit, 1);
  EXPECT_EQ(v.IsRendering(), 0);  // no render for Zero Init
  v.OnInsideOut();
  EXPECT_EQ(v.Params().m_bInsideOut, 1);
  EXPECT_EQ(v.IsRendering(), 1);

  CViewSeam::Params(v).m_bZeroInit = 0;
  v.OnOrientation(0, 1);
  EXPECT_EQ(v.Params().m_dOrientIm, 1);
  EXPECT_EQ(v.Params().m_bZeroInit, 1);

  RenderToEnd(v);
  v.OnSelectionDragged({100, 50, 200, 150}, {320, 240}, {0, 0});
  EXPECT_TRUE(v.HasSelection());
  v.OnClearRectangle();
  EXPECT_FALSE(v.HasSelection());
  EXPECT_DOUBLE_EQ(v.Params().m_dCenterX, 0);  // middle of the window
  EXPECT_EQ(m_platform.m_repaints.back(), true);
}

TEST_F(ViewCommands, ParametersDialog) {
  m_app.g_bNewViewOnZoom = 0;
  CPlovenarView& v = MakeView(320, 240);
  CParameterValues values = v.ParameterDialogValues();
  EXPECT_EQ(values.dBailout, 4);
  EXPECT_EQ(values.dJuliaX, 0);

  for (const auto& [typed, stored] : {std::pair{4.9, 4}, std::pair{-3.7, -3}}) {
    values.dBailout = typed;
    v.OnParameters(values);
    EXPECT_EQ(v.Params().m_nBailout, stored);
  }
  EXPECT_EQ(v.Params().m_bJulia, 0);

  // A Julia point typed in Mandelbrot mode becomes the constant of a new Julia set.
  values.dJuliaX = -0.8;
  values.dJuliaY = 0.156;
  v.OnParameters(values);
  EXPECT_EQ(v.Params().m_bJulia, 1);
  EXPECT_EQ(v.Params().m_bJuliaFixed, 0);
  EXPECT_EQ(CViewSeam::JuliaSeed(v).re, -0.8);
  EXPECT_EQ(CViewSeam::JuliaSeed(v).im, 0.156);

  // In Julia mode the typed point replaces the constant directly.
  CViewSeam::Params(v).m_bJuliaFixed = 1;
  values.dJuliaX = 0.25;
  v.OnParameters(values);
  EXPECT_EQ(v.Params().m_dJuliaX, 0.25);
  EXPECT_EQ(v.Params().m_bJulia, 1);
}

TEST_F(ViewCommands, ImageSizeCommand) {
  CPlovenarView& v = MakeView(320, 240);
  v.OnImageSize(10, 1001, 7);
  EXPECT_EQ(v.ImageSize().cx, 1000);
  EXPECT_EQ(v.ImageSize().cy, 4);
  EXPECT_EQ(m_app.g_nDefaultWidth, 1000);
  EXPECT_EQ(m_platform.m_frameSizes.back(), (CSize{1040, 64}));
  v.OnUpdate(kTickHint);  // the render's set-up makes the picture
  EXPECT_EQ(m_doc.Picture().GetSize(), (CSize{1000, 4}));

  v.OnImageSize(10, 2, 3);  // below 4: the smallest picture instead of none
  v.OnUpdate(kTickHint);
  EXPECT_EQ(m_doc.Picture().GetSize(), (CSize{4, 4}));

  m_platform.m_mainWindow = {800, 600};
  v.OnImageSize(5, 0, 0);
  EXPECT_EQ(v.SizePreset(), 5);
  EXPECT_EQ(m_doc.ImageSize().cx, 1024);
  EXPECT_EQ(m_platform.m_frameSizes.back(), (CSize{720, 465}));  // limited by the main window
  EXPECT_EQ(v.IsRendering(), 1);

  m_platform.m_messages.clear();
  v.OnImageSize(-1, 0, 0);
  ASSERT_EQ(m_platform.m_messages.size(), 1u);
  EXPECT_EQ(m_platform.m_messages[0], "Shouldn't Get Here - OnImageSize");
  EXPECT_EQ(v.ImageSize().cx, 1024);

  // The next new view opens at the chosen size.
  CPlovenarView next(m_doc, m_platform, m_app, m_pool);
  EXPECT_EQ(next.ImageSize().cx, 1024);
  EXPECT_EQ(next.ImageSize().cy, 768);
}

}  // namespace
