// The plane window and the mapping of pixels to c and z0.
#include <cmath>

#include "support/view_fixture.h"
#include "support/view_seam.h"

namespace {

using ViewMapping = CViewTest;

TEST_F(ViewMapping, DefaultWindowOfA320By240Picture) {
  CPlovenarView& v = MakeView(320, 240);
  v.ComputeWindow();
  EXPECT_DOUBLE_EQ(v.Params().m_dLeft, -7.0 / 3.0);
  EXPECT_DOUBLE_EQ(v.Params().m_dRight, 7.0 / 3.0);
  EXPECT_DOUBLE_EQ(v.Params().m_dBottom, -1.75);
  EXPECT_DOUBLE_EQ(v.Params().m_dTop, 1.75);
  CViewSeam::MapPixel(v, 0, 0);
  EXPECT_DOUBLE_EQ(CViewSeam::LastPixel(v).c.re, -7.0 / 3.0);
  EXPECT_DOUBLE_EQ(CViewSeam::LastPixel(v).c.im, -1.75);
  EXPECT_EQ(CViewSeam::LastPixel(v).z0.re, CViewSeam::LastPixel(v).c.re);
  EXPECT_EQ(CViewSeam::LastPixel(v).z0.im, CViewSeam::LastPixel(v).c.im);
  // Every pixel leaves its c in the Julia fields in Mandelbrot mode.
  EXPECT_EQ(v.Params().m_dJuliaX, CViewSeam::LastPixel(v).c.re);
}

TEST_F(ViewMapping, MagnificationFromTheWindowGivesTheMagnificationBack) {
  for (const auto& size : {CSize{320, 240}, CSize{256, 256}, CSize{1000, 4}}) {
    CPlovenarView& v = MakeView(size.cx, size.cy);
    CViewSeam::Params(v).m_dCenterX = 0.3;
    CViewSeam::Params(v).m_dCenterY = -0.2;
    CViewSeam::Params(v).m_dMagnification = 37.5;
    v.ComputeWindow();
    CViewSeam::Params(v).m_dMagnification = 0;
    CViewSeam::MagnificationFromWindow(v);
    EXPECT_NEAR(v.Params().m_dMagnification, 37.5, 1e-9);
  }
  CPlovenarView& v = MakeView();
  CViewSeam::Params(v).m_dLeft = CViewSeam::Params(v).m_dRight = 1;
  CViewSeam::Params(v).m_dBottom = CViewSeam::Params(v).m_dTop = 1;
  CViewSeam::MagnificationFromWindow(v);
  EXPECT_EQ(v.Params().m_dMagnification, 0);  // a window without extent
}

TEST_F(ViewMapping, CoordinatesNearZeroBecomePlusOrMinus1e50) {
  CPlovenarView& v = MakeView(320, 240);
  v.ComputeWindow();
  CViewSeam::MapPixel(v, 160, 120);  // the plane's origin
  EXPECT_EQ(CViewSeam::LastPixel(v).c.re, 1e-50);
  EXPECT_EQ(CViewSeam::LastPixel(v).c.im, 1e-50);
  EXPECT_EQ(CViewSeam::LastPixel(v).z0.re, 1e-50);
  CViewSeam::Params(v).m_dLeft = -1e-60;  // a tiny negative real part stays negative
  CViewSeam::MapPixel(v, 0, 120);
  EXPECT_EQ(CViewSeam::LastPixel(v).c.re, -1e-50);
}

TEST_F(ViewMapping, OrientationInsideOutAndZeroInit) {
  CPlovenarView& v = MakeView(320, 240);
  v.ComputeWindow();
  CViewSeam::MapPixel(v, 10, 20);
  const CComplex p = CViewSeam::LastPixel(v).z0;

  // T = i turns c by 90 degrees; without Zero Init z0 stays the point itself.
  CViewSeam::Params(v).m_dOrientRe = 0;
  CViewSeam::Params(v).m_dOrientIm = 1;
  CViewSeam::MapPixel(v, 10, 20);
  EXPECT_DOUBLE_EQ(CViewSeam::LastPixel(v).c.re, -p.im);
  EXPECT_DOUBLE_EQ(CViewSeam::LastPixel(v).c.im, p.re);
  EXPECT_EQ(CViewSeam::LastPixel(v).z0.re, p.re);
  CViewSeam::Params(v).m_bZeroInit = 1;
  CViewSeam::MapPixel(v, 10, 20);
  EXPECT_EQ(CViewSeam::LastPixel(v).z0.re, 0);
  EXPECT_EQ(CViewSeam::LastPixel(v).z0.im, 0);
  EXPECT_DOUBLE_EQ(CViewSeam::LastPixel(v).c.re, -p.im);

  // Inside out: c = T·(1/p), z0 = 1/p (Zero Init off).
  CViewSeam::Params(v).m_bZeroInit = 0;
  CViewSeam::Params(v).m_bInsideOut = 1;
  CViewSeam::MapPixel(v, 10, 20);
  const double d = p.re * p.re + p.im * p.im;
  EXPECT_DOUBLE_EQ(CViewSeam::LastPixel(v).z0.re, p.re / d);
  EXPECT_DOUBLE_EQ(CViewSeam::LastPixel(v).z0.im, -p.im / d);
  EXPECT_DOUBLE_EQ(CViewSeam::LastPixel(v).c.re, p.im / d);  // i·(a − ib)/d = (b + ia)/d
  EXPECT_DOUBLE_EQ(CViewSeam::LastPixel(v).c.im, p.re / d);
}

TEST_F(ViewMapping, AFreshJuliaConstantIsTransformedOnceAndThenKept) {
  CPlovenarView& v = MakeView(320, 240);
  CViewSeam::Params(v).m_bJulia = 1;
  CViewSeam::Params(v).m_bJuliaFixed = 0;
  SeedJulia(v, -0.75, 0.1);
  CViewSeam::Params(v).m_bInsideOut = 1;
  CViewSeam::Params(v).m_dOrientRe = 0.5;
  CViewSeam::Params(v).m_dOrientIm = 0.5;
  v.ComputeWindow();
  EXPECT_DOUBLE_EQ(v.Params().m_dLeft, -2 - 1.0 / 3.0);  // the fixed ±2 window, aspect-corrected
  CViewSeam::MapPixel(v, 3, 4);
  const CComplex fresh = CViewSeam::LastPixel(v).c;
  // T·(1/seed) = (0.5 + 0.5i)·(−0.75 − 0.1i)/0.5725
  const double d = 0.75 * 0.75 + 0.1 * 0.1;
  EXPECT_DOUBLE_EQ(fresh.re, 0.5 * (-0.75 / d) - 0.5 * (-0.1 / d));
  EXPECT_DOUBLE_EQ(fresh.im, 0.5 * (-0.75 / d) + 0.5 * (-0.1 / d));

  // Settled: every pixel uses the stored constant unchanged, so redrawing gives the
  // same picture.
  CViewSeam::Params(v).m_bJuliaFixed = 1;
  for (int x : {0, 100, 319}) {
    CViewSeam::MapPixel(v, x, 7);
    EXPECT_EQ(CViewSeam::LastPixel(v).c.re, fresh.re);
    EXPECT_EQ(CViewSeam::LastPixel(v).c.im, fresh.im);
  }
}

TEST_F(ViewMapping, ImageOffsetCentresASmallerPicture) {
  CPlovenarView& v = MakeView(320, 240);
  EXPECT_EQ(v.ImageOffset({500, 400}), (CSize{90, 80}));
  EXPECT_EQ(v.ImageOffset({200, 100}), (CSize{0, 0}));
  EXPECT_EQ(v.ImageOffset({321, 240}), (CSize{0, 0}));  // half a pixel truncates
}

}  // namespace
