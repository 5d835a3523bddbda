// The render loop through idle ticks, on a recording platform.
#include "image/fold.h"
#include "support/held_worker.h"
#include "support/view_fixture.h"
#include "support/view_seam.h"

namespace {

using RenderLoop = CViewTest;

// The test pattern's colour at (x, y): red fold(x), green 128, blue fold(y).
std::uint32_t TestPattern(int x, int y) {
  return Fold(x) | (128u << 8) | (static_cast<std::uint32_t>(Fold(y)) << 16);
}

TEST_F(RenderLoop, A320By240RenderTakesThirtyTicksCountingDown) {
  CPlovenarView& v = MakeView(320, 240);
  v.OnFormula(1);
  EXPECT_EQ(RenderToEnd(v), 30);
  ASSERT_EQ(m_platform.m_captions.size(), 30u);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(m_platform.m_captions[i], std::to_string(29 - i));
  EXPECT_EQ(m_platform.m_repaints.size(), 31u);  // one per pass, one at completion
  EXPECT_EQ(m_platform.m_statusTexts.back(),
            "max iteration = " + std::to_string(CViewSeam::MaxIterReached(v)));
  EXPECT_EQ(v.IsRendering(), 0);
  EXPECT_EQ(v.PlanesValid(), 1);
  EXPECT_FALSE(v.NeedsTicks());
  EXPECT_TRUE(m_platform.m_messages.empty());

  // The first paint afterwards writes the caption and the coordinate line.
  v.OnPaint({320, 240}, {0, 0});
  EXPECT_EQ(m_platform.m_captions.back(), "Untitled - 1.) ");
  EXPECT_EQ(m_platform.m_statusTexts.back().rfind("Center_R=0.000000, Center_I=0.000000, ", 0),
            0u);
}

TEST_F(RenderLoop, PixelsAndPlanesFollowTheEngineRecord) {
  CPlovenarView& v = MakeView(320, 240);
  v.OnFormula(1);
  RenderToEnd(v);

  // The origin (160, 120) maps to (1e-50, 1e-50), which settles after one step: index 2,
  // channels 2. Order BRG, steps 2, starts 143/58/27: red 147, green 62, blue 31.
  const std::size_t origin = 120 * 320 + 160;
  EXPECT_EQ(v.Planes().Entries()[origin].nIndex, 2);
  EXPECT_EQ(v.Planes().Entries()[origin].nChannel1, 2);
  EXPECT_EQ(ColorAt(160, 120), 147u | (62u << 8) | (31u << 16));

  // Any other pixel: the colour is the rule applied to the engine's own record.
  const PFN_FORMULAE formulae = v.FormulaLibrary().Formulae();
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{319, 239}, std::pair{75, 130}}) {
    CViewSeam::MapPixel(v, x, y);
    EngineResult r;
    formulae(&r, 1, 0, 0, 4, 128, CViewSeam::LastPixel(v).c.re, CViewSeam::LastPixel(v).c.im, CViewSeam::LastPixel(v).z0.re, CViewSeam::LastPixel(v).z0.im);
    const int index = static_cast<int>(r.dIndex);
    const std::size_t i = static_cast<std::size_t>(y) * 320 + x;
    EXPECT_EQ(v.Planes().Entries()[i].nIndex, index);
    const auto channel = [&](double ch, int step, int start) {
      return Fold(static_cast<int>(step * ch) + start);
    };
    const std::uint32_t expected = channel(r.dBlue, 2, 143) |
                                   (channel(r.dRed, 2, 58) << 8) |
                                   (static_cast<std::uint32_t>(channel(r.dGreen, 2, 27)) << 16);
    EXPECT_EQ(ColorAt(x, y), index == 0 ? 0u : expected) << x << "," << y;
  }
}

TEST_F(RenderLoop, TheUnitAtATimePathAgreesWithPixelByPixelWriting) {
  // The render's units on the workers, and every pixel computed alone with the rules the
  // render took, must give the same bytes, planes and Julia constant.
  struct CSettings {
    const char* what;
    void (*apply)(CPlovenarView&);
  } const settings[] = {
      {"defaults", [](CPlovenarView&) {}},
      {"orientation, inside out, zero init",
       [](CPlovenarView& v) {
         CViewSeam::Params(v).m_dOrientRe = 0.6;
         CViewSeam::Params(v).m_dOrientIm = -0.8;
         CViewSeam::Params(v).m_bInsideOut = 1;
         CViewSeam::Params(v).m_bZeroInit = 1;
       }},
      {"fresh Julia, separation off, order RGB",
       [](CPlovenarView& v) {
         CViewSeam::Params(v).m_bJulia = 1;
         CViewSeam::Params(v).m_bJuliaFixed = 0;
         SeedJulia(v, -0.75, 0.12);
         CViewSeam::Params(v).m_bColorSeparation = 0;
         CViewSeam::Params(v).m_nSeparationOrder = 0;
       }},
      {"filter and colour method",
       [](CPlovenarView& v) {
         CViewSeam::Params(v).m_nFilter = 2;
         CViewSeam::Params(v).m_nColorMethod = 36;
         CViewSeam::Params(v).m_nStepGreen = -3;
       }},
      {"statistics filters", [](CPlovenarView& v) {
         CViewSeam::Params(v).m_nFilter = 27;
         CViewSeam::Params(v).m_nFdVariant = 9;
       }},
      {"standard deviation with a colour method", [](CPlovenarView& v) {
         CViewSeam::Params(v).m_nFilter = 36;
         CViewSeam::Params(v).m_nColorMethod = 5;
       }},
  };
  for (const CSettings& s : settings) {
    SCOPED_TRACE(s.what);
    CPlovenarView& v = MakeView(64, 48);
    s.apply(v);
    v.OnDraw();
    v.OnUpdate(kTickHint);  // set up: the window and the rules are the render's
    const CPixelRecipe recipe = CViewSeam::PixelRecipe(v);
    RenderToEnd(v);
    std::vector<std::uint8_t> bytes(64 * 48 * 3);
    std::vector<CPlaneEntry> planes(64 * 48);
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) {
        const CPixelState p = ComputeSinglePixel(recipe, x, y);
        const std::size_t i = static_cast<std::size_t>(y) * 64 + x;
        planes[i] = PlaneEntryOf(p.nIndex, p.ch);
        bytes[3 * i] = static_cast<std::uint8_t>(p.rgb[2]);
        bytes[3 * i + 1] = static_cast<std::uint8_t>(p.rgb[1]);
        bytes[3 * i + 2] = static_cast<std::uint8_t>(p.rgb[0]);
      }
    }
    EXPECT_EQ(Picture(), bytes);
    EXPECT_TRUE(std::equal(planes.begin(), planes.end(), v.Planes().Entries()));
    const CPixelState last = ComputeSinglePixel(recipe, CViewSeam::LastPixel(v).x, CViewSeam::LastPixel(v).y);
    EXPECT_EQ(v.Params().m_dJuliaX, last.julia.re);
    EXPECT_EQ(v.Params().m_dJuliaY, last.julia.im);
  }
}

TEST_F(RenderLoop, PassCountsFollowThePictureSize) {
  const struct {
    int w, h, passes;
    bool planes;
  } cases[] = {{320, 240, 30, true}, {400, 300, 12, true}, {800, 600, 48, true},
               {1024, 768, 78, true}, {1280, 960, 122, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.w);
    m_platform.m_captions.clear();
    CPlovenarView& v = MakeView(c.w, c.h);
    CViewSeam::Params(v).m_nMaxIter = 1;
    v.OnDraw();
    v.OnUpdate(kTickHint);  // set-up and the first pass
    EXPECT_EQ(CViewSeam::Progress(v).Plan().nPassCount, c.passes);
    EXPECT_EQ(m_platform.m_captions.back(), std::to_string(c.passes - 1));
    EXPECT_EQ(v.PlanesValid(), c.planes ? 1 : 0);
    EXPECT_EQ(v.Planes().IsEmpty(), !c.planes);
  }
}

TEST_F(RenderLoop, LargePicturesRenderRowByRowFromTheTop) {
  CPlovenarView& v = MakeView(1028, 1028);
  CViewSeam::Params(v).m_nMaxIter = 1;
  v.OnDraw();
  v.OnUpdate(kTickHint);
  EXPECT_EQ(CViewSeam::Progress(v).Row(), 1026);  // the top row (1027) is done
  EXPECT_EQ(m_platform.m_captions.back(), "1026");
  EXPECT_NE(ColorAt(5, 1027), TestPattern(5, 1027));
  EXPECT_EQ(ColorAt(5, 1026), TestPattern(5, 1026));
  v.OnUpdate(kTickHint);  // row 1026; the caption shows even rows only
  EXPECT_EQ(m_platform.m_captions.back(), "1026");

  EXPECT_EQ(RenderToEnd(v) + 2, 1028);
  EXPECT_EQ(v.PlanesValid(), 0);
  EXPECT_TRUE(v.Planes().IsEmpty());
  EXPECT_EQ(m_platform.m_captions.back(), "0");
  // One repaint per 32 rows plus the completion.
  EXPECT_EQ(m_platform.m_repaints.size(), 1028u / 32 + 1 + 1);
}

TEST_F(RenderLoop, AbortKeepsThePartialPictureAndSettlesAFreshJulia) {
  CPlovenarView& v = MakeView(320, 240);
  CViewSeam::Params(v).m_bJulia = 1;
  CViewSeam::Params(v).m_bJuliaFixed = 0;
  v.OnDraw();
  for (int i = 0; i < 5; ++i) v.OnUpdate(kTickHint);
  v.OnAbort();
  v.OnUpdate(kTickHint);
  EXPECT_EQ(v.IsRendering(), 0);
  EXPECT_EQ(CViewSeam::Progress(v).AbortRequested(), 0);
  EXPECT_EQ(v.Params().m_bJuliaFixed, 1);
  EXPECT_FALSE(v.NeedsTicks());
  EXPECT_NE(ColorAt(4, 10), TestPattern(4, 10));    // pass 4 ran
  EXPECT_EQ(ColorAt(29, 10), TestPattern(29, 10));  // pass 29 never did
  EXPECT_EQ(m_platform.m_captions.back(), "25");
}

TEST_F(RenderLoop, ARequestDuringARenderRestartsFromSetUp) {
  CPlovenarView& v = MakeView(320, 240);
  v.OnFormula(1);
  for (int i = 0; i < 5; ++i) v.OnUpdate(kTickHint);
  v.OnFormula(10);
  EXPECT_EQ(CViewSeam::Progress(v).Running(), 0);
  v.OnUpdate(kTickHint);
  EXPECT_EQ(m_platform.m_captions.back(), "29");
  EXPECT_EQ(RenderToEnd(v), 29);
  EXPECT_EQ(v.Params().m_nFormula, 10);
}

// A message raised inside a step is shown after the step has returned, and while it is
// on screen the box's own event loop delivers ticks that must not start another step.
TEST_F(RenderLoop, MessagesWaitForTheStepAndNoStepBeginsWhileOneIsShown) {
  CPlovenarView& v = MakeView(64, 48);
  CViewSeam::Params(v).m_nFilter = 27;
  CViewSeam::Params(v).m_nFdVariant = 0;  // "FD Error" at the first pixel; the render goes on
  v.OnDraw();
  std::size_t captionsWhenShown = 0, repaintsWhenShown = 0;
  bool bRequestedWhenShown = false;
  int nNestedTicks = 0;
  m_platform.m_onMessage = [&](const std::string&) {
    captionsWhenShown = m_platform.m_captions.size();
    repaintsWhenShown = m_platform.m_repaints.size();
    bRequestedWhenShown = v.IsRendering() != 0;
    for (int i = 0; i < 3; ++i, ++nNestedTicks) v.OnUpdate(kTickHint);
    EXPECT_EQ(m_platform.m_captions.size(), captionsWhenShown) << "a step ran inside the box";
    EXPECT_EQ(m_platform.m_repaints.size(), repaintsWhenShown);
  };
  v.OnUpdate(kTickHint);
  EXPECT_EQ(m_platform.m_messages, std::vector<std::string>{"FD Error"});
  EXPECT_EQ(nNestedTicks, 3);
  EXPECT_EQ(captionsWhenShown, 1u);  // the step had finished: its progress was shown
  EXPECT_EQ(repaintsWhenShown, 1u);
  EXPECT_TRUE(bRequestedWhenShown);
  EXPECT_EQ(CViewSeam::Progress(v).UnitsCommitted(), 1);  // the nested ticks did nothing
  m_platform.m_onMessage = nullptr;
  EXPECT_EQ(RenderToEnd(v), 29);
}

// The render makes the picture at the document's size, test pattern first, when the one
// it finds has another size; one that cannot be had stops the render with its message.
TEST_F(RenderLoop, TheRenderMakesThePictureItNeeds) {
  CPlovenarView& v = MakeView(320, 240);
  ASSERT_EQ(m_doc.Picture().Create(8, 8), 1);  // smaller than the document says
  v.OnDraw();
  v.OnUpdate(kTickHint);
  EXPECT_EQ(m_doc.Picture().GetSize(), (CSize{320, 240}));
  EXPECT_NE(ColorAt(0, 30), TestPattern(0, 30));  // pass 0 ran
  EXPECT_EQ(ColorAt(1, 30), TestPattern(1, 30));  // pass 1 not yet
  EXPECT_EQ(RenderToEnd(v), 29);
  EXPECT_TRUE(m_platform.m_messages.empty());

  m_doc.SetImageSize({40000, 40000});  // more bytes than a picture's header can state
  v.OnDraw();
  v.OnUpdate(kTickHint);
  EXPECT_EQ(m_platform.m_messages, std::vector<std::string>{"Error Creating DIB"});
  EXPECT_FALSE(v.IsRendering());
  EXPECT_FALSE(CViewSeam::Progress(v).Running());
  EXPECT_FALSE(v.NeedsTicks());
  EXPECT_EQ(m_doc.Picture().GetSize(), (CSize{320, 240}));  // the picture it had stays,
  EXPECT_EQ(m_doc.ImageSize(), (CSize{320, 240}));          // and so does its size
}

// In the window the picture is made off the window's thread: the steps do not wait for
// it, and Abort meanwhile drops it, the document keeping the picture and size it had.
TEST_F(RenderLoop, APictureBeingMadeDoesNotHoldTheWindowAndAbortDropsIt) {
  m_app.g_bStepsInFlight = true;
  CRenderPool pool(1);
  m_doc.SetImageSize({320, 240});
  CPlovenarView v(m_doc, m_platform, m_app, pool);
  v.OnFormula(1);
  while (v.IsRendering()) {
    pool.WaitIdle();
    v.OnUpdate(kTickHint);
  }
  const CParameterSet before = v.Params();
  const std::vector<std::uint8_t> rendered = Picture();
  CHeldWorker held(pool);  // the only worker is busy elsewhere
  v.OnImageSize(1, 0, 0);  // 256 × 256: another aspect, so another window
  EXPECT_EQ(m_doc.ImageSize(), (CSize{256, 256}));
  v.OnUpdate(kTickHint);  // the set-up is handed over; the step does not wait for it
  EXPECT_TRUE(v.WaitingForWorkers());
  EXPECT_TRUE(v.IsRendering());
  v.OnAbort();
  v.OnUpdate(kTickHint);
  EXPECT_FALSE(v.IsRendering());
  EXPECT_EQ(Picture(), rendered);
  EXPECT_EQ(m_doc.ImageSize(), (CSize{320, 240}));
  EXPECT_EQ(v.Params().m_dLeft, before.m_dLeft);  // the window of the picture shown
  EXPECT_EQ(v.Params().m_dTop, before.m_dTop);
  EXPECT_EQ(m_platform.m_frameSizes.back(), (CSize{360, 300}));
  held.Release();
  pool.WaitIdle();
  EXPECT_TRUE(m_platform.m_messages.empty());
}

TEST_F(RenderLoop, StatisticsFiltersMakeOrbitArraysOthersDoNot) {
  CPlovenarView& v = MakeView(160, 120);
  CViewSeam::Params(v).m_nFilter = 29;
  v.OnDraw();
  v.OnUpdate(kTickHint);
  EXPECT_EQ(v.OrbitStats(), 0);

  CViewSeam::Params(v).m_nFilter = 27;
  CViewSeam::Params(v).m_nFdVariant = 8;
  v.OnDraw();
  RenderToEnd(v);
  EXPECT_EQ(v.OrbitStats(), 1);
  EXPECT_EQ(CViewSeam::OrbitArraySize(v), 129);
  EXPECT_TRUE(m_platform.m_messages.empty());

  // A variant outside 1..10 (only a parameter file can bring one) is reported once per
  // render, not for every pixel; the pixels take index n and channel 0.
  CViewSeam::Params(v).m_nFdVariant = 0;
  v.OnDraw();
  RenderToEnd(v);
  EXPECT_EQ(m_platform.m_messages, std::vector<std::string>{"FD Error"});
  v.OnDraw();
  RenderToEnd(v);
  EXPECT_EQ(m_platform.m_messages.size(), 2u);
  m_platform.m_messages.clear();

  // A limit beyond the cap is refused with a message that states the cap.
  CViewSeam::Params(v).m_nMaxIter = 67108864;
  v.OnDraw();
  v.OnUpdate(kTickHint);
  EXPECT_EQ(v.IsRendering(), 0);
  ASSERT_EQ(m_platform.m_messages.size(), 1u);
  EXPECT_EQ(m_platform.m_messages[0],
            "The statistics filters allow an iteration limit of at most 67108863, not 67108864");
}

TEST_F(RenderLoop, OnlyTheTickHintAdvancesTheRender) {
  CPlovenarView& v = MakeView(320, 240);
  v.OnDraw();
  v.OnUpdate(0);
  v.OnUpdate(1024);
  EXPECT_EQ(CViewSeam::Progress(v).Running(), 0);
  EXPECT_TRUE(m_platform.m_captions.empty());
}

}  // namespace
