// Moving about in place (wheel, pan, keys) and Back/Forward, on a recording platform.
#include <cmath>

#include "plane/navigation.h"
#include "support/held_worker.h"
#include "support/view_fixture.h"
#include "support/view_seam.h"

namespace {

// --- The plane arithmetic -------------------------------------------------------------

TEST(Navigation, ZoomingAboutAPixelKeepsItsPlanePoint) {
  const CSize size{320, 240};
  struct CCase {
    CPlacement place;
    double dFactor;
    int x, y;
  } const cases[] = {
      {{{0, 0}, 1}, 2, 160, 120},
      {{{0, 0}, 1}, 2, 17, 203},
      {{{-0.75, 0.1}, 40}, 0.5, 300, 3},
      {{{-0.7436438870371587, 0.1318259042053}, 3e9}, std::exp2(0.25), 1, 238},
      {{{0.25, 0}, 1e12}, 8, 319, 0},
  };
  for (const CCase& c : cases) {
    const CPlaneRect window = WindowAround(c.place, size);
    const CPlacement to = ZoomedAbout(window, c.place, size, c.dFactor, c.x, c.y);
    EXPECT_DOUBLE_EQ(to.dMagnification, c.place.dMagnification * c.dFactor);
    const CPlaneRect after = WindowAround(to, size);
    const CComplex before = PointOfPixel(window, size, c.x, c.y);
    const CComplex now = PointOfPixel(after, size, c.x, c.y);
    const double step = (after.dRight - after.dLeft) / size.cx;
    EXPECT_NEAR(now.re, before.re, step * 1e-3) << c.x << "," << c.y;
    EXPECT_NEAR(now.im, before.im, step * 1e-3) << c.x << "," << c.y;
  }
}

TEST(Navigation, PanningMovesThePlaneWithTheMouse) {
  const CSize size{320, 240};
  const CPlacement place{{-0.5, 0.25}, 4};
  const CPlaneRect window = WindowAround(place, size);
  const double step = (window.dRight - window.dLeft) / size.cx;
  // Dragged right and down on screen: the centre moves left and up in the plane.
  const CPlacement to = Panned(window, place, size, 40, 30);
  EXPECT_NEAR(to.centre.re, -0.5 - 40 * step, 1e-15);
  EXPECT_NEAR(to.centre.im, 0.25 + 30 * step, 1e-15);
  EXPECT_EQ(to.dMagnification, 4);
}

TEST(Navigation, CoordinatesTellNeighbouringPixelsApart) {
  const CSize size{1024, 768};
  for (const double mag : {1.0, 37.0, 1e5, 3e9, 1e13}) {
    const CPlacement place{{-0.7436438870371587, 0.1318259042053}, mag};
    const CPlaneRect window = WindowAround(place, size);
    const std::string a = PointText(PointOfPixel(window, size, 500, 400), window, size);
    const std::string right = PointText(PointOfPixel(window, size, 501, 400), window, size);
    const std::string up = PointText(PointOfPixel(window, size, 500, 399), window, size);
    EXPECT_NE(a, right) << mag;
    EXPECT_NE(a, up) << mag;
    EXPECT_LT(a.size(), 50u) << a;  // not every digit a double has
  }
  const CPlaneRect unit{-2, 2, -1.5, 1.5};
  EXPECT_EQ(PointText({-0.5, 0.25}, unit, {1024, 768}), "-0.5000 + 0.2500i");
  EXPECT_EQ(PointText({0.5, -0.25}, unit, {1024, 768}), "0.5000 - 0.2500i");
}

// --- The view ---------------------------------------------------------------------------

using ViewNavigation = CViewTest;

class ViewNavigationPictures : public CViewTest {
 protected:
  // A formula-1 view rendered to the end at its start place.
  CPlovenarView& Rendered(int w = 160, int h = 120) {
    CPlovenarView& v = MakeView(w, h);
    v.OnFormula(1);
    RenderToEnd(v);
    return v;
  }

  // The bytes a fresh view renders at this centre and magnification.
  std::vector<std::uint8_t> DirectRender(const CParameterSet& params, CSize size) {
    CAppValues app;
    app.g_nDefaultWidth = size.cx;
    app.g_nDefaultHeight = size.cy;
    app.g_strTransferFile = PathOf("other.tmp");
    CFakePlatform platform;
    CPlovenarDoc doc{platform};
    CPlovenarView v(doc, platform, app, m_pool);
    doc.SetImageSize(size);
    EXPECT_EQ(doc.Picture().Create(size.cx, size.cy), 1);
    v.OnFormula(1);
    RenderToEnd(v);
    CViewSeam::Params(v).m_dCenterX = params.m_dCenterX;
    CViewSeam::Params(v).m_dCenterY = params.m_dCenterY;
    CViewSeam::Params(v).m_dMagnification = params.m_dMagnification;
    CViewSeam::Params(v).m_nMaxIter = params.m_nMaxIter;
    v.ComputeWindow();
    v.RequestRender();
    RenderToEnd(v);
    const CImageBuffer& dib = doc.Picture();
    return {dib.GetBits(), dib.GetBits() + 3 * size.cx * size.cy};
  }
};

TEST_F(ViewNavigationPictures, AWheelNotchShowsAPreviewAtOnceAndRendersTheNewWindow) {
  CPlovenarView& v = Rendered();
  const std::vector<std::uint8_t> before = Picture();
  const double mag = v.Params().m_dMagnification;
  const std::size_t repaints = m_platform.m_repaints.size();

  v.OnWheel(120, false, 40, 30);
  EXPECT_EQ(v.Params().m_dMagnification, mag * 2);
  EXPECT_TRUE(v.IsRendering());
  EXPECT_GT(m_platform.m_repaints.size(), repaints);  // the preview, before any tick
  EXPECT_NE(Picture(), before);
  // The preview is the old picture doubled about (40, 30): pixel (40, 30) from the top
  // kept its colour.
  const auto at = [](const std::vector<std::uint8_t>& bytes, int x, int yFromTop) {
    const std::size_t i = 3 * (static_cast<std::size_t>(119 - yFromTop) * 160 + x);
    return std::vector<std::uint8_t>(bytes.begin() + i, bytes.begin() + i + 3);
  };
  EXPECT_EQ(at(Picture(), 40, 30), at(before, 40, 30));

  RenderToEnd(v);
  EXPECT_EQ(Picture(), DirectRender(v.Params(), {160, 120}));
}

// A poster-sized picture is not remapped on the window's thread: the notch leaves the
// picture as it is (even while no worker is free), and the render's set-up brings the
// preview, the old picture moved to the new window, before its first unit.
TEST_F(ViewNavigationPictures, ABigPicturesPreviewIsMadeOffTheWindowsThread) {
  constexpr int w = 2100, h = 2048;  // over 4 million pixels
  m_app.g_bStepsInFlight = true;
  CRenderPool pool(1);
  m_doc.SetImageSize({w, h});
  ASSERT_EQ(m_doc.Picture().Create(w, h), 1);
  CPlovenarView v(m_doc, m_platform, m_app, pool);
  CViewSeam::Params(v).m_nMaxIter = 2;  // a cheap picture: only its bytes matter here
  v.OnFormula(1);
  while (v.IsRendering()) {
    pool.WaitIdle();
    v.OnUpdate(kTickHint);
  }
  const std::vector<std::uint8_t> before = Picture();
  const std::uint64_t changes = m_doc.Picture().Changes();
  const auto at = [](const std::vector<std::uint8_t>& bytes, int x, int y) {
    const std::size_t i = 3 * (static_cast<std::size_t>(y) * w + x);
    return std::vector<std::uint8_t>(bytes.begin() + i, bytes.begin() + i + 3);
  };

  CHeldWorker held(pool);
  v.OnWheel(-120, false, w / 2, h / 2);  // out by 2 about the middle
  v.OnWheel(-120, false, w / 2, h / 2);  // and again, in the same gesture
  v.OnUpdate(kTickHint);
  EXPECT_EQ(m_doc.Picture().Changes(), changes);  // nothing remapped here
  EXPECT_TRUE(v.WaitingForWorkers());
  held.Release();
  while (m_doc.Picture().Changes() == changes) {
    pool.WaitIdle();
    v.OnUpdate(kTickHint);
  }
  v.OnAbort();
  v.OnUpdate(kTickHint);
  // Out by 4 in all: the old picture fills the middle quarter, every fourth pixel of it,
  // the background the rest.
  const std::vector<std::uint8_t> preview = Picture();
  EXPECT_EQ(at(preview, 0, 0), (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(at(preview, w - 1, h - 1), (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF}));
  int nSampled = 0, nSame = 0;
  for (int y = h / 2 - h / 8 + 4; y < h / 2 + h / 8 - 4; y += 37) {
    for (int x = w / 2 - w / 8 + 4; x < w / 2 + w / 8 - 4; x += 41) {
      const int sx = w / 2 + (x - w / 2) * 4, sy = h / 2 + (y - h / 2) * 4;
      ++nSampled;
      nSame += at(preview, x, y) == at(before, sx, sy);
    }
  }
  // The nearest old pixel may be the neighbour where a plane point falls on a border.
  EXPECT_GT(nSame, nSampled * 9 / 10);
  EXPECT_TRUE(m_platform.m_messages.empty());
}

TEST_F(ViewNavigationPictures, NotchesInQuickSuccessionAreOneRenderAndOneStep) {
  CPlovenarView& v = Rendered();
  const double mag = v.Params().m_dMagnification;
  const std::size_t position = CViewSeam::History(v).Position();
  for (int i = 0; i < 3; ++i) v.OnWheel(120, false, 100, 60);
  v.OnWheel(-120, false, 100, 60);
  EXPECT_EQ(v.Params().m_dMagnification, mag * 4);
  EXPECT_EQ(CViewSeam::History(v).Position(), position + 1);
  // Four quarter notches are one notch; with Ctrl a notch is 2^(1/4).
  RenderToEnd(v);
  for (int i = 0; i < 4; ++i) v.OnWheel(30, true, 80, 60);
  EXPECT_DOUBLE_EQ(v.Params().m_dMagnification, mag * 4 * std::exp2(0.25));
  RenderToEnd(v);
  EXPECT_EQ(Picture(), DirectRender(v.Params(), {160, 120}));
}

TEST_F(ViewNavigationPictures, BackShowsTheKeptPictureWithoutARenderAndForwardReturns) {
  CPlovenarView& v = Rendered();
  const std::vector<std::uint8_t> start = Picture();
  const CParameterSet startParams = v.Params();

  v.OnWheel(120, false, 20, 100);
  RenderToEnd(v);
  const std::vector<std::uint8_t> zoomed = Picture();
  ASSERT_TRUE(v.CanGoBack());
  EXPECT_FALSE(v.CanGoForward());

  v.OnBack();
  EXPECT_FALSE(v.IsRendering());
  EXPECT_EQ(Picture(), start);
  EXPECT_EQ(v.Params().m_dMagnification, startParams.m_dMagnification);
  EXPECT_EQ(v.Params().m_dCenterX, startParams.m_dCenterX);
  ASSERT_TRUE(v.CanGoForward());

  v.OnForward();
  EXPECT_FALSE(v.IsRendering());
  EXPECT_EQ(Picture(), zoomed);

  // The planes came back with it: recolouring the returned picture needs no render.
  EXPECT_EQ(v.PlanesValid(), 1);
}

TEST_F(ViewNavigationPictures, BackPastAnEvictedPictureRendersTheSameBytes) {
  m_app.keptPictures->SetBudget(0);
  CPlovenarView& v = Rendered();
  const std::vector<std::uint8_t> start = Picture();
  v.OnPanStep(1, 0);
  RenderToEnd(v);
  v.OnBack();
  EXPECT_TRUE(v.IsRendering());
  RenderToEnd(v);
  EXPECT_EQ(Picture(), start);
}

TEST_F(ViewNavigationPictures, TheBudgetLetsTheOldestPicturesGo) {
  // Room for one 160 × 120 picture with its planes.
  CPlovenarView& v = Rendered();
  for (int i = 0; i < 4; ++i) {
    v.OnZoomIn();
    RenderToEnd(v);
    if (i == 0) m_app.keptPictures->SetBudget(m_app.keptPictures->Bytes());
  }
  EXPECT_LE(m_app.keptPictures->Bytes(), m_app.keptPictures->Budget());
  v.OnBack();
  EXPECT_FALSE(v.IsRendering());  // the newest kept picture
  v.OnBack();
  v.OnBack();
  EXPECT_TRUE(v.IsRendering());   // long gone
}

TEST_F(ViewNavigationPictures, EveryPlaneChangeIsAStep) {
  CPlovenarView& v = Rendered();
  const auto steps = [&] { return CViewSeam::History(v).Position(); };
  struct CChange {
    const char* what;
    void (*apply)(CPlovenarView&);
  } const changes[] = {
      {"arrow key", [](CPlovenarView& w) { w.OnPanStep(0, 1); }},
      {"zoom out key", [](CPlovenarView& w) { w.OnZoomOut(); }},
      {"drag", [](CPlovenarView& w) { w.OnPan(5, 5, false); w.OnPan(5, 0, true); }},
      {"reset", [](CPlovenarView& w) { w.OnReset(); }},
      {"formula", [](CPlovenarView& w) { w.OnFormula(3); }},
  };
  for (const CChange& c : changes) {
    const std::size_t before = steps();
    c.apply(v);
    RenderToEnd(v);
    EXPECT_EQ(steps(), before + 1) << c.what;
  }
  // And back through them all to the start.
  while (v.CanGoBack()) {
    v.OnBack();
    RenderToEnd(v);
  }
  EXPECT_EQ(v.Params().m_nFormula, 1);
  EXPECT_EQ(v.Params().m_dMagnification, 1);
}

TEST_F(ViewNavigationPictures, PastedParametersLoadAndJunkChangesNothing) {
  CPlovenarView& v = Rendered();
  v.OnZoomIn();
  RenderToEnd(v);
  const std::string text = v.ParameterFileText();
  const CParameterSet zoomed = v.Params();
  v.OnBack();
  RenderToEnd(v);

  for (const std::string& junk : {std::string("hello"), std::string("1\n2\n3\n"),
                                 std::string("\x01\x02\x03", 3),
                                 text.substr(0, text.size() / 2)}) {
    const CParameterSet before = v.Params();
    const std::size_t position = CViewSeam::History(v).Position();
    m_platform.m_messages.clear();
    EXPECT_FALSE(v.PasteParameters(junk));
    ASSERT_EQ(m_platform.m_messages.size(), 1u);
    EXPECT_EQ(m_platform.m_messages[0].rfind("Not a parameter file: the clipboard (", 0), 0u)
        << m_platform.m_messages[0];
    EXPECT_EQ(CViewSeam::History(v).Position(), position);
    EXPECT_FALSE(v.IsRendering());
    EXPECT_EQ(v.Params().m_dMagnification, before.m_dMagnification);
  }

  EXPECT_TRUE(v.PasteParameters("\n" + text + "\n\n"));
  EXPECT_TRUE(v.IsRendering());
  RenderToEnd(v);
  // As exact as the file's text.
  EXPECT_NEAR(v.Params().m_dMagnification, zoomed.m_dMagnification, 1e-6);
  EXPECT_NEAR(v.Params().m_dLeft, zoomed.m_dLeft, 1e-6);
  EXPECT_TRUE(v.CanGoBack());
}

TEST_F(ViewNavigationPictures, APictureAnotherViewChangedIsNotKeptAsThisViewsOwn) {
  CPlovenarView& a = Rendered();
  const std::vector<std::uint8_t> start = Picture();
  // A second view of the same document renders elsewhere into the shared picture.
  CPlovenarView b(m_doc, m_platform, m_app, m_pool);
  b.StartAsCopyOf(a);
  b.OnZoomIn();
  RenderToEnd(b);
  ASSERT_NE(Picture(), start);

  a.OnPanStep(1, 0);
  RenderToEnd(a);
  a.OnBack();
  EXPECT_TRUE(a.IsRendering());  // its own picture went: it is made again
  RenderToEnd(a);
  EXPECT_EQ(Picture(), start);
}

TEST_F(ViewNavigationPictures, RecolouringKeepsThePictureAViewsOwn) {
  CPlovenarView& v = Rendered();
  v.OnSeparationOrder(2);  // recolours from the planes
  const std::vector<std::uint8_t> recoloured = Picture();
  v.OnZoomIn();
  RenderToEnd(v);
  v.OnBack();
  EXPECT_FALSE(v.IsRendering());
  EXPECT_EQ(Picture(), recoloured);
}

TEST_F(ViewNavigationPictures, ANotchAfterAnotherRenderIsAStepOfItsOwn) {
  CPlovenarView& v = Rendered();
  v.OnWheel(120, false, 80, 60);
  RenderToEnd(v);
  const double zoomed = v.Params().m_dMagnification;
  v.OnDraw();  // a render that is no step
  v.OnWheel(120, false, 80, 60);
  RenderToEnd(v);
  v.OnBack();
  RenderToEnd(v);
  EXPECT_EQ(v.Params().m_dMagnification, zoomed);
}

TEST_F(ViewNavigationPictures, BackReturnsToThePlaceShownEvenWhenItsPictureWasNotKept) {
  m_app.g_bNewViewOnZoom = false;
  CPlovenarView& v = Rendered();
  v.OnPanStep(1, 0);
  v.OnAbort();
  RenderToEnd(v);  // aborted: a part picture, not kept
  const CPlacement shown = CViewSeam::ShownPlace(v).place;
  // A selection moves the parameters' centre before the Zoom that uses it.
  v.OnSelectionDragged(CRect{10, 10, 60, 50}, {160, 120}, {0, 0});
  ASSERT_TRUE(v.HasSelection());
  v.OnZoom();
  RenderToEnd(v);
  v.OnBack();
  RenderToEnd(v);
  EXPECT_EQ(v.Params().m_dCenterX, shown.centre.re);
  EXPECT_EQ(v.Params().m_dCenterY, shown.centre.im);
  EXPECT_EQ(v.Params().m_dMagnification, shown.dMagnification);
}

TEST_F(ViewNavigationPictures, AnAbortLeftPendingByBackDoesNotStopTheNextRender) {
  CPlovenarView& v = Rendered();
  v.OnZoomIn();
  v.OnAbort();
  v.OnBack();  // before the step that would have completed the Abort
  EXPECT_FALSE(v.IsRendering());
  v.OnZoomIn();
  RenderToEnd(v);
  EXPECT_TRUE(v.RenderFinished());
}

TEST_F(ViewNavigationPictures, NavigationWaitsForAJuliaConstantToSettle) {
  CPlovenarView& v = MakeView(160, 120);
  v.OnFormula(1);
  SeedJulia(v, -0.8, 0.156);
  EXPECT_FALSE(v.CanNavigate());
  const double mag = v.Params().m_dMagnification;
  v.OnWheel(120, false, 10, 10);
  EXPECT_EQ(v.Params().m_dMagnification, mag);
}

}  // namespace
