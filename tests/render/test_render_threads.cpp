// A render gives the same picture, planes and per-pixel fields with any number of threads.
#include <cstring>

#include "support/view_fixture.h"

namespace {

// One kind of render to repeat with several thread counts. setUp gets a view that has not rendered
// yet and must leave a render requested, as Render goes straight on to RenderToEnd.
struct CThreadCase {
  const char* what;
  int nWidth, nHeight;
  std::function<void(CPlovenarView&)> setUp;
};

// What one run leaves behind, copied out so that it outlives the view, document and platform that
// made it.
struct CRendered {
  std::vector<std::uint8_t> picture;
  std::vector<CPlaneEntry> planes;
  double dJuliaX, dJuliaY;
  int nMaxIterReached;
  std::vector<std::string> captions, statusTexts;
};

// Render builds its own application values, platform, document and view for each run, so two runs
// of a case differ in nothing but g_nRenderThreads.
class RenderThreads : public CViewTest {
 protected:
  CRendered Render(const CThreadCase& c, int nThreads) {
    CAppValues app = m_app;
    app.g_nDefaultWidth = c.nWidth;
    app.g_nDefaultHeight = c.nHeight;
    app.g_nRenderThreads = nThreads;
    CFakePlatform platform;
    CPlovenarDoc doc(platform);
    EXPECT_EQ(doc.m_dib.Create(c.nWidth, c.nHeight), 1);
    CPlovenarView view(doc, platform, app);
    c.setUp(view);
    RenderToEnd(view);
    CRendered r;
    const std::uint8_t* bits = doc.m_dib.GetBits();
    const CSize size = doc.m_dib.GetSize();
    // Three bytes a pixel: 160 × 120 gives 57600. The widths in the cases are multiples of 4, so a
    // row's bytes are too.
    r.picture.assign(bits, bits + 3 * static_cast<std::size_t>(size.cx) * size.cy);
    // Empty planes leave the vector empty, so two runs agree only if both have planes or neither
    // has.
    if (!view.m_planes.IsEmpty()) {
      r.planes.assign(view.m_planes.Entries(),
                      view.m_planes.Entries() + view.m_planes.Width() * view.m_planes.Height());
    }
    r.dJuliaX = view.Params().m_dJuliaX;
    r.dJuliaY = view.Params().m_dJuliaY;
    r.nMaxIterReached = view.MaxIterReached();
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
         v.Params().m_nFilter = 13;
         v.Params().m_nColorMethod = 5;
       }},
      {"Newton 29 with filter 21", 120, 96,
       [](CPlovenarView& v) {
         v.OnFormula(29);
         v.Params().m_nFilter = 21;
       }},
      {"trig 48, method 36, separation off", 120, 96,
       [](CPlovenarView& v) {
         v.OnFormula(48);
         v.Params().m_nColorMethod = 36;
         v.Params().m_bColorSeparation = 0;
       }},
      {"fresh Julia, inside out, orientation", 160, 120,
       [](CPlovenarView& v) {
         // The Julia cases call OnDraw, not OnFormula, because choosing a formula clears m_bJulia.
         v.Params().m_bJulia = 1;
         v.Params().m_bJuliaFixed = 0;
         v.m_dJuliaCenterX = -0.75;
         v.m_dJuliaCenterY = 0.11;
         v.Params().m_bInsideOut = 1;
         // A direction of length 1: 0.36 + 0.64 = 1.
         v.Params().m_dOrientRe = 0.6;
         v.Params().m_dOrientIm = 0.8;
         v.OnDraw();
       }},
      {"settled Julia", 160, 120,
       [](CPlovenarView& v) {
         v.Params().m_bJulia = 1;
         v.Params().m_dJuliaX = 0.285;
         v.Params().m_dJuliaY = 0.01;
         v.OnDraw();
       }},
      {"a picture narrower than the pass count", 12, 40,
       [](CPlovenarView& v) { v.OnFormula(1); }},
      {"row mode above 1024 x 1024", 1028, 1028,
       [](CPlovenarView& v) {
         v.OnFormula(1);
         // 1028 × 1028 is 1056784 pixels, just over 1024 × 1024 = 1048576, and they are rendered
         // three times; the low limit keeps that short.
         v.Params().m_nMaxIter = 16;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The single-threaded run is the standard for both others.
    const CRendered one = Render(c, 1);
    for (int n : {2, 3}) {
      const CRendered many = Render(c, n);
      EXPECT_TRUE(many.picture == one.picture) << n << " threads";
      EXPECT_TRUE(many.planes == one.planes);
      EXPECT_EQ(many.dJuliaX, one.dJuliaX);
      EXPECT_EQ(many.dJuliaY, one.dJuliaY);
      EXPECT_EQ(many.nMaxIterReached, one.nMaxIterReached);
      EXPECT_EQ(many.captions, one.captions);
      EXPECT_EQ(many.statusTexts, one.statusTexts);
    }
  }
}

}  // namespace
