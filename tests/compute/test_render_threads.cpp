// A render gives the same picture, planes and per-pixel fields with any number of threads.
#include <cstring>
#include <thread>

#include "support/view_fixture.h"
#include "support/view_seam.h"

namespace {

struct CThreadCase {
  const char* what;
  int nWidth, nHeight;
  std::function<void(CPlovenarView&)> setUp;
};

struct CRendered {
  std::vector<std::uint8_t> picture;
  std::vector<CPlaneEntry> planes;
  double dJuliaX, dJuliaY;
  int nMaxIterReached;
  std::vector<std::string> captions, statusTexts;
};

class RenderThreads : public CViewTest {
 protected:
  // Ticks until the render is done, however many steps only find the workers busy.
  static void RenderToEndWaiting(CPlovenarView& view) {
    while (view.NeedsTicks()) {
      if (view.WaitingForWorkers()) std::this_thread::yield();
      view.OnUpdate(kTickHint);
    }
  }

  // bAsync: the steps hand units to the workers and commit them at later steps, as the
  // window's steps do; the picture, planes, captions and status texts must not change.
  CRendered Render(const CThreadCase& c, int nThreads, bool bAsync = false, bool bKeepPlanes = true,
                   int nUnitsPerStep = 1) {
    CAppValues app = m_app;
    app.g_bStepsInFlight = bAsync;
    app.g_bKeepPlanes = bKeepPlanes;
    app.g_nUnitsPerStep = nUnitsPerStep;
    app.g_nDefaultWidth = c.nWidth;
    app.g_nDefaultHeight = c.nHeight;
    CRenderPool pool(bAsync ? nThreads : nThreads - 1);  // a waiting step computes too
    CFakePlatform platform;
    CPlovenarDoc doc(platform);
    doc.SetImageSize({c.nWidth, c.nHeight});
    CPlovenarView view(doc, platform, app, pool);
    c.setUp(view);
    RenderToEndWaiting(view);
    CRendered r;
    const std::uint8_t* bits = doc.Picture().GetBits();
    const CSize size = doc.Picture().GetSize();
    r.picture.assign(bits, bits + 3 * static_cast<std::size_t>(size.cx) * size.cy);
    if (!view.Planes().IsEmpty()) {
      r.planes.assign(view.Planes().Entries(),
                      view.Planes().Entries() + view.Planes().Width() * view.Planes().Height());
    }
    r.dJuliaX = view.Params().m_dJuliaX;
    r.dJuliaY = view.Params().m_dJuliaY;
    r.nMaxIterReached = CViewSeam::MaxIterReached(view);
    r.captions = platform.m_captions;
    r.statusTexts = platform.m_statusTexts;
    EXPECT_TRUE(platform.m_messages.empty());
    return r;
  }
};

TEST_F(RenderThreads, OneTwoAndThreeThreadsGiveTheSameRender) {
  const CThreadCase cases[] = {
      {"formula 1", 160, 120, [](CPlovenarView& v) { v.OnFormula(1); }},
      {"formula 12, filter 13, method 5", 160, 120,
       [](CPlovenarView& v) {
         v.OnFormula(12);
         CViewSeam::Params(v).m_nFilter = 13;
         CViewSeam::Params(v).m_nColorMethod = 5;
       }},
      {"Newton 29 with filter 21", 120, 96,
       [](CPlovenarView& v) {
         v.OnFormula(29);
         CViewSeam::Params(v).m_nFilter = 21;
       }},
      {"trig 48, method 36, separation off", 120, 96,
       [](CPlovenarView& v) {
         v.OnFormula(48);
         CViewSeam::Params(v).m_nColorMethod = 36;
         CViewSeam::Params(v).m_bColorSeparation = 0;
       }},
      {"fresh Julia, inside out, orientation", 160, 120,
       [](CPlovenarView& v) {
         CViewSeam::Params(v).m_bJulia = 1;
         CViewSeam::Params(v).m_bJuliaFixed = 0;
         SeedJulia(v, -0.75, 0.11);
         CViewSeam::Params(v).m_bInsideOut = 1;
         CViewSeam::Params(v).m_dOrientRe = 0.6;
         CViewSeam::Params(v).m_dOrientIm = 0.8;
         v.OnDraw();
       }},
      {"settled Julia", 160, 120,
       [](CPlovenarView& v) {
         CViewSeam::Params(v).m_bJulia = 1;
         CViewSeam::Params(v).m_dJuliaX = 0.285;
         CViewSeam::Params(v).m_dJuliaY = 0.01;
         v.OnDraw();
       }},
      {"statistics filter 27, variant 6", 120, 96,
       [](CPlovenarView& v) {
         v.OnFormula(1);
         CViewSeam::Params(v).m_nFilter = 27;
         CViewSeam::Params(v).m_nFdVariant = 6;
       }},
      {"statistics filters 33 and 38 with Julia", 120, 96,
       [](CPlovenarView& v) {
         v.OnFormula(10);
         CViewSeam::Params(v).m_nFilter = 38;
         CViewSeam::Params(v).m_nFdVariant = 4;
         CViewSeam::Params(v).m_bJulia = 1;
         CViewSeam::Params(v).m_dJuliaX = -0.5;
         CViewSeam::Params(v).m_dJuliaY = 0.5;
       }},
      {"standard deviation 28", 120, 96,
       [](CPlovenarView& v) {
         v.OnFormula(29);
         CViewSeam::Params(v).m_nFilter = 28;
       }},
      {"a picture narrower than the pass count", 12, 40,
       [](CPlovenarView& v) { v.OnFormula(1); }},
      {"row mode above 1024 x 1024", 1028, 1028,
       [](CPlovenarView& v) {
         v.OnFormula(1);
         CViewSeam::Params(v).m_nMaxIter = 16;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CRendered one = Render(c, 1);
    for (const auto& [n, bAsync] : {std::pair{2, false}, {3, false}, {2, true}}) {
      SCOPED_TRACE(testing::Message() << n << " threads" << (bAsync ? ", steps in flight" : ""));
      const CRendered many = Render(c, n, bAsync);
      EXPECT_TRUE(many.picture == one.picture);
      EXPECT_TRUE(many.planes == one.planes);
      EXPECT_EQ(many.dJuliaX, one.dJuliaX);
      EXPECT_EQ(many.dJuliaY, one.dJuliaY);
      EXPECT_EQ(many.nMaxIterReached, one.nMaxIterReached);
      EXPECT_EQ(many.captions, one.captions);
      EXPECT_EQ(many.statusTexts, one.statusTexts);
    }
    // The command line's render, which keeps no planes and takes several units per step,
    // differs in nothing else.
    const CRendered bare = Render(c, 2, false, false, 8);
    EXPECT_TRUE(bare.picture == one.picture);
    EXPECT_TRUE(bare.planes.empty());
    EXPECT_EQ(bare.dJuliaX, one.dJuliaX);
    EXPECT_EQ(bare.nMaxIterReached, one.nMaxIterReached);
    EXPECT_EQ(bare.captions, one.captions);
    EXPECT_EQ(bare.statusTexts, one.statusTexts);
  }
}

// With steps in flight, a new request, an Abort or closing the view while the workers
// compute units, or while computed units wait to be committed, loses nothing: those units
// are dropped, and what follows is exact.
TEST_F(RenderThreads, UnitsInFlightAreDroppedCleanly) {
  const CThreadCase slow{"formula 48", 160, 120, [](CPlovenarView& v) {
                           CViewSeam::Params(v).m_nMaxIter = 400;
                           v.OnFormula(48);
                         }};
  const CRendered alone = Render(slow, 1);

  CAppValues app = m_app;
  app.g_nDefaultWidth = 160;
  app.g_nDefaultHeight = 120;
  app.g_bStepsInFlight = true;
  CRenderPool pool(2);
  CFakePlatform platform;
  CPlovenarDoc doc(platform);
  doc.SetImageSize({160, 120});
  ASSERT_EQ(doc.Picture().Create(160, 120), 1);
  {
    CPlovenarView view(doc, platform, app, pool);
    CViewSeam::Params(view).m_nMaxIter = 400;
    view.OnFormula(12);
    for (int i = 0; i < 3; ++i) view.OnUpdate(kTickHint);
    EXPECT_TRUE(view.NeedsTicks());
    // A new request while a unit is in the workers' hands: that unit never lands.
    view.OnFormula(48);
    RenderToEndWaiting(view);
    const std::uint8_t* bits = doc.Picture().GetBits();
    EXPECT_TRUE(std::vector<std::uint8_t>(bits, bits + 3 * 160 * 120) == alone.picture);
    // Units computed ahead of the steps wait to be committed: a new request drops them too.
    view.OnFormula(12);
    view.OnUpdate(kTickHint);  // set-up: the passes count from 0
    while (view.NeedsTicks() && CViewSeam::Progress(view).UnitsCommitted() < 4) {
      if (view.WaitingForWorkers()) std::this_thread::yield();
      view.OnUpdate(kTickHint);
    }
    platform.m_captions.clear();
    view.OnFormula(48);
    RenderToEndWaiting(view);
    EXPECT_TRUE(std::vector<std::uint8_t>(bits, bits + 3 * 160 * 120) == alone.picture);
    EXPECT_EQ(platform.m_captions, alone.captions);
    // Abort with a unit in flight: the render stops at once.
    view.OnFormula(47);
    view.OnUpdate(kTickHint);
    view.OnAbort();
    view.OnUpdate(kTickHint);
    EXPECT_FALSE(view.NeedsTicks());
    EXPECT_FALSE(view.WaitingForWorkers());
    // Closing with a unit in flight.
    view.OnFormula(48);
    view.OnUpdate(kTickHint);
  }
  EXPECT_TRUE(platform.m_messages.empty());
}

}  // namespace
