// Two views rendering on the same thread, their steps interleaved as the idle ticks of two
// windows would interleave them: each must give exactly the picture it gives alone.
#include "support/view_fixture.h"
#include "support/view_seam.h"

namespace {

struct CViewSettings {
  int nFilter, nFdVariant, nMaxIter, nColorMethod;
  double dStrands;
  int nStep;
};

// A document and its view of 96 × 72 with the given settings, formula 1 requested.
struct CWindow {
  CWindow(CAppValues& app, CRenderPool& pool, const CViewSettings& s)
      : view(doc, platform, app, pool) {
    doc.SetImageSize({96, 72});
    EXPECT_EQ(doc.Picture().Create(96, 72), 1);
    view.OnFormula(1);
    CParameterSet& p = CViewSeam::Params(view);
    p.m_nFilter = s.nFilter;
    p.m_nFdVariant = s.nFdVariant;
    p.m_nMaxIter = s.nMaxIter;
    p.m_nColorMethod = s.nColorMethod;
    p.m_dStrands = s.dStrands;
    p.m_nStepRed = p.m_nStepGreen = p.m_nStepBlue = s.nStep;
  }
  std::vector<std::uint8_t> Picture() const {
    const std::uint8_t* bits = doc.Picture().GetBits();
    return std::vector<std::uint8_t>(bits, bits + 3 * 96 * 72);
  }
  std::vector<CPlaneEntry> Planes() const {
    return std::vector<CPlaneEntry>(view.Planes().Entries(),
                                    view.Planes().Entries() + 96 * 72);
  }

  CFakePlatform platform;
  CPlovenarDoc doc{platform};
  CPlovenarView view;
};

class ViewsInterleaved : public CViewTest {
 protected:
  void SetUp() override {
    CViewTest::SetUp();
    m_app.g_nDefaultWidth = 96;  // the size of every CWindow's view
    m_app.g_nDefaultHeight = 72;
  }
};

TEST_F(ViewsInterleaved, EachViewKeepsItsOwnEngineSettings) {
  const struct {
    const char* what;
    CViewSettings a, b;
  } cases[] = {
      // The orbit arrays of the statistics filter: 1001 samples against 11.
      {"filter 27 at limits 1000 and 10", {27, 1, 1000, 0, 0.02, 2}, {27, 1, 10, 0, 0.02, 2}},
      // Trap width, colour steps and a colour method that reads them.
      {"strands and colour steps", {2, 0, 200, 5, 0.1, 3}, {2, 0, 60, 5, 0.02, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CWindow aloneA(m_app, m_pool, c.a), aloneB(m_app, m_pool, c.b);
    RenderToEnd(aloneA.view);
    RenderToEnd(aloneB.view);

    CWindow a(m_app, m_pool, c.a), b(m_app, m_pool, c.b);
    int ticks = 0;
    while ((a.view.NeedsTicks() || b.view.NeedsTicks()) && ticks++ < 1000) {
      a.view.OnUpdate(kTickHint);
      b.view.OnUpdate(kTickHint);
    }
    EXPECT_TRUE(a.Picture() == aloneA.Picture());
    EXPECT_TRUE(b.Picture() == aloneB.Picture());
    EXPECT_TRUE(a.Planes() == aloneA.Planes());
    EXPECT_TRUE(b.Planes() == aloneB.Planes());
    EXPECT_TRUE(a.platform.m_messages.empty());
    EXPECT_TRUE(b.platform.m_messages.empty());
  }
}

// Every view binds the library and releases it when it closes. A view opened after all
// others have closed renders exactly as the first did.
TEST_F(ViewsInterleaved, AViewOpenedAfterTheOthersClosedRendersAlike) {
  const CViewSettings settings{2, 0, 200, 5, 0.1, 3};
  std::vector<std::uint8_t> first;
  for (int i = 0; i < 2; ++i) {
    CWindow window(m_app, m_pool, settings);
    RenderToEnd(window.view);
    if (i == 0) first = window.Picture();
    EXPECT_TRUE(window.Picture() == first) << "window " << i;
  }
}

// A view that closes in the middle of its render leaves nothing behind that the other
// view's next step could use.
TEST_F(ViewsInterleaved, ClosingOneViewDuringItsRenderLeavesTheOtherIntact) {
  const CViewSettings settings{27, 1, 300, 0, 0.02, 2};
  CWindow alone(m_app, m_pool, settings);
  RenderToEnd(alone.view);

  CWindow a(m_app, m_pool, settings);
  auto b = std::make_unique<CWindow>(m_app, m_pool, CViewSettings{27, 1, 2000, 0, 0.02, 2});
  for (int i = 0; i < 10; ++i) {
    a.view.OnUpdate(kTickHint);
    b->view.OnUpdate(kTickHint);
  }
  b.reset();
  RenderToEnd(a.view);
  EXPECT_TRUE(a.Picture() == alone.Picture());
}

}  // namespace

namespace {

// Two windows of one document: one changes the picture's size while the other renders.
// The other goes on at its own size without writing into the new picture, which stays
// what the first window rendered.
TEST_F(ViewsInterleaved, ASizeChangedByAnotherWindowOfTheDocumentLeavesTheRenderHarmless) {
  for (bool bInFlight : {false, true}) {
    SCOPED_TRACE(bInFlight ? "steps in flight" : "steps waiting");
    m_app.g_bStepsInFlight = bInFlight;
    const auto renderToEnd = [&](CPlovenarView& v) {
      while (v.IsRendering()) {
        if (v.WaitingForWorkers()) m_pool.WaitIdle();
        v.OnUpdate(kTickHint);
      }
    };
    CFakePlatform platform;
    CPlovenarDoc alone(platform);
    alone.SetImageSize({96, 72});
    CPlovenarView single(alone, platform, m_app, m_pool);
    single.OnFormula(2);
    renderToEnd(single);

    CPlovenarDoc doc(platform);
    doc.SetImageSize({320, 240});
    CPlovenarView a(doc, platform, m_app, m_pool);
    CPlovenarView b(doc, platform, m_app, m_pool);
    a.OnFormula(1);
    for (int i = 0; i < 6; ++i) a.OnUpdate(kTickHint);
    b.OnFormula(2);
    b.OnImageSize(10, 96, 72);
    renderToEnd(b);
    renderToEnd(a);  // its units no longer fit: computed, not written
    EXPECT_TRUE(a.RenderFinished());
    EXPECT_EQ(doc.Picture().GetSize(), (CSize{96, 72}));
    EXPECT_TRUE(std::equal(doc.Picture().GetBits(), doc.Picture().GetBits() + 96 * 72 * 3,
                           alone.Picture().GetBits()));
    EXPECT_TRUE(platform.m_messages.empty());
  }
}

}  // namespace
