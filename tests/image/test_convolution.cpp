// ConvolvePixel: summation order, truncation, clamping, borders and contour tracing.
#include <gtest/gtest.h>

#include "image/image_buffer.h"

namespace {

class Convolution : public ::testing::Test {
 protected:
  // A w × h picture of one colour (red, green, blue).
  void Flat(int w, int h, int r, int g, int b) {
    ASSERT_EQ(m_dib.Create(w, h), 1);
    ASSERT_EQ(m_dib.CreateTemp(w, h), 1);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) m_dib.PutPixel(x, y, r | (g << 8) | (b << 16));
    }
  }
  std::array<int, 3> Filtered(int x, int y, bool bContour = false) {
    EXPECT_TRUE(m_dib.ConvolvePixel(x, y, m_kernel, bContour));
    const std::uint8_t* p = m_dib.GetTempBits() + 3 * (y * m_dib.GetSize().cx + x);
    return {p[2], p[1], p[0]};
  }
  void Use(EKernelPreset preset) { m_kernel = KernelPreset(preset).weights; }

  CImageBuffer m_dib;
  CKernel m_kernel = kInitialKernel;
};

using Rgb = std::array<int, 3>;

TEST_F(Convolution, SumsFallingJustBelowAnIntegerAreTruncated) {
  Use(EKernelPreset::Average);
  Flat(4, 4, 255, 255, 255);
  EXPECT_EQ(Filtered(1, 1), (Rgb{254, 254, 254}));  // 255 × 0.999 = 254.745

  Use(EKernelPreset::Blur);
  Flat(4, 4, 200, 200, 200);
  EXPECT_EQ(Filtered(1, 1), (Rgb{200, 200, 200}));
  Flat(4, 4, 7, 7, 7);
  EXPECT_EQ(Filtered(1, 1), (Rgb{6, 6, 6}));
  // The three channels sum in different orders: only blue reaches 13.
  Flat(4, 4, 13, 13, 13);
  EXPECT_EQ(Filtered(1, 1), (Rgb{12, 12, 13}));
}

TEST_F(Convolution, EdgeDetectionAndSharpen) {
  Use(EKernelPreset::Edge);
  Flat(5, 5, 90, 60, 30);
  EXPECT_EQ(Filtered(2, 2), (Rgb{0, 0, 0}));
  EXPECT_EQ(Filtered(0, 0), (Rgb{0, 0, 0}));  // missing neighbours count as the centre
  EXPECT_EQ(Filtered(4, 4), (Rgb{0, 0, 0}));
  m_dib.PutPixel(2, 2, 100 | (70 << 8) | (40 << 16));  // 10 brighter in every channel
  EXPECT_EQ(Filtered(2, 2), (Rgb{40, 40, 40}));
  EXPECT_EQ(Filtered(2, 3), (Rgb{0, 0, 0}));  // a darker neighbour clamps at 0

  Use(EKernelPreset::Sharpen);
  Flat(5, 5, 90, 60, 30);
  EXPECT_EQ(Filtered(2, 2), (Rgb{90, 60, 30}));
  m_dib.PutPixel(2, 2, 250 | (250 << 8) | (250 << 16));
  EXPECT_EQ(Filtered(2, 2), (Rgb{255, 255, 255}));  // clamped above
}

TEST_F(Convolution, EmbossUsesTheScreenOrientation) {
  // Emboss: k0 = 1, k1 (upper left, row y + 1) = −1, k8 (lower right, row y − 1) = +1.
  Use(EKernelPreset::Emboss);
  Flat(3, 3, 50, 50, 50);
  m_dib.PutPixel(0, 2, 20);  // upper left of (1, 1): red 20
  m_dib.PutPixel(2, 0, 80);  // lower right of (1, 1): red 80
  EXPECT_EQ(Filtered(1, 1)[0], 50 - 20 + 80);
}

TEST_F(Convolution, ContourTracingFiltersOnlyWhereAChannelDiffers) {
  Use(EKernelPreset::Edge);
  Flat(5, 5, 90, 60, 30);
  EXPECT_EQ(Filtered(2, 2, true), (Rgb{90, 60, 30}));  // flat: kept exactly
  m_dib.PutPixel(2, 2, 100 | (60 << 8) | (30 << 16));  // only red differs
  EXPECT_EQ(Filtered(2, 2, true), (Rgb{40, 60, 30}));
  EXPECT_EQ(Filtered(2, 1, true), (Rgb{0, 60, 30}));  // its neighbour: red 4·90 − 100 − 3·90
  EXPECT_EQ(Filtered(0, 0, true), (Rgb{90, 60, 30}));  // far from the boundary
}

TEST_F(Convolution, PixelsOutsideThePictureAreReported) {
  Flat(4, 4, 1, 2, 3);
  EXPECT_EQ(m_dib.ConvolvePixel(4, 0, m_kernel, false).strError,
            "Error, X Pixel = 4, out of range");
  EXPECT_EQ(m_dib.ConvolvePixel(0, -1, m_kernel, false).strError,
            "Error, Y Pixel = -1, out of range");
}

}  // namespace
