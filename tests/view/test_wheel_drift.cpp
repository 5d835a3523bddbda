// A run of wheel notches at one pixel zooms about one point: the point under the pixel
// after 200 notches is the one under it before, to a small part of a pixel, at every depth
// (measured in MPFR), whether each notch renders or several notches come before a render.
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "plane/deep_place.h"
#include "support/view_fixture.h"
#include "support/view_seam.h"

namespace {

using CPoint = std::pair<std::string, std::string>;

class WheelDrift : public CViewTest {
 protected:
  // The plane point of pixel (x, y from the top) of the view's picture, as a render places it.
  static CPoint PointAt(const CPlovenarView& v, int x, int y) {
    const CSize size = v.ImageSize();
    const CDeepFrame frame = DeepFrameOf(v.Params());
    CPoint point;
    DeepPoint(frame, PointOfPixel(WindowAround(frame.Placement(), size), size, x, y), {1, 0},
              frame.nBits + 64, point.first, point.second);
    return point;
  }

  // How far apart a and b lie, in pixels of the view's picture.
  static double Pixels(const CPlovenarView& v, const CPoint& a, const CPoint& b) {
    const CSize size = v.ImageSize();
    const CDeepFrame frame = DeepFrameOf(v.Params());
    const CPlaneRect window = WindowAround(frame.Placement(), size);
    mpfr_t x, y;
    mpfr_init2(x, frame.nBits + 64);
    mpfr_init2(y, frame.nBits + 64);
    double distance = 0;
    for (const auto& [p, q] : {std::pair{a.first, b.first}, std::pair{a.second, b.second}}) {
      mpfr_set_str(x, p.c_str(), 10, MPFR_RNDN);
      mpfr_set_str(y, q.c_str(), 10, MPFR_RNDN);
      mpfr_sub(x, x, y, MPFR_RNDN);
      mpfr_mul_2si(x, x, frame.nScale, MPFR_RNDN);
      distance = std::max(distance, std::fabs(mpfr_get_d(x, MPFR_RNDN)));
    }
    mpfr_clear(x);
    mpfr_clear(y);
    return distance / ((window.dRight - window.dLeft) / size.cx);
  }
};

TEST_F(WheelDrift, TwoHundredNotchesAtOnePixelKeepItsPoint) {
  struct CCase {
    const char* magnification;  // where the run starts; null: the seed picture
    const char* depth;          // the run passes it at its hundredth notch
    int nNotchesPerRender;
  } const cases[] = {
      {"7.888609052210118e9", "1e40", 1},     {"7.888609052210118e69", "1e100", 1},
      {"7.888609052210118e269", "1e300", 1},  {"7.888609052210118e269", "1e300", 7},
      {nullptr, "seed", 1},
  };
  const int x = 37, y = 81;
  for (const CCase& c : cases) {
    CPlovenarView& v = MakeView(160, 120);
    v.OnFormula(1);
    RenderToEnd(v);
    CViewSeam::Params(v).m_nMaxIter = 50;  // the place matters here, not the picture
    if (c.magnification) SetDeepPlace(CViewSeam::Params(v), "0", "1", c.magnification);
    v.ComputeWindow();
    v.RequestRender();
    RenderToEnd(v);
    const CPoint start = PointAt(v, x, y);
    double worst = 0;
    for (int i = 1; i <= 200; ++i) {
      v.OnWheel(120, false, x, y);
      if (i % c.nNotchesPerRender == 0 || i == 200) RenderToEnd(v);
      worst = std::max(worst, Pixels(v, PointAt(v, x, y), start));
    }
    const double drift = Pixels(v, PointAt(v, x, y), start);
    std::printf("through %s, a render every %d notches: drift after 200 notches %.3g px, "
                "at most %.3g px on the way (magnification %s)\n",
                c.depth, c.nNotchesPerRender, drift, worst,
                v.Params().m_deep.strMagnification.c_str());
    EXPECT_LT(worst, 1e-6) << c.depth << " " << c.nNotchesPerRender;
    // 2^200 times the start's.
    EXPECT_TRUE(DeepPlaceHolds(v.Params()));
  }
}

// The run ends where something else moves the place: a notch after a pan zooms about the
// point now under the pixel.
TEST_F(WheelDrift, APanEndsTheRun) {
  CPlovenarView& v = MakeView(160, 120);
  v.OnFormula(1);
  RenderToEnd(v);
  CViewSeam::Params(v).m_nMaxIter = 50;
  SetDeepPlace(CViewSeam::Params(v), "0", "1", "1e100");
  v.ComputeWindow();
  v.RequestRender();
  RenderToEnd(v);
  v.OnWheel(120, false, 20, 20);
  RenderToEnd(v);
  v.OnPanStep(1, 0);
  RenderToEnd(v);
  const CPoint under = PointAt(v, 20, 20);
  v.OnWheel(120, false, 20, 20);
  RenderToEnd(v);
  EXPECT_LT(Pixels(v, PointAt(v, 20, 20), under), 1e-6);
}

}  // namespace
