// One pixel of a kernel pass, from a picture block into another.
#include "image/convolution.h"

#include <utility>

#include "image/image_buffer.h"

namespace {

// The kernel positions in the order each channel sums them. The order decides the result
// wherever a sum of inexact weights lands a hair below an integer.
constexpr int kRedOrder[9] = {1, 0, 3, 2, 4, 6, 7, 8, 5};
constexpr int kGreenOrder[9] = {0, 3, 1, 2, 4, 8, 7, 6, 5};
constexpr int kBlueOrder[9] = {0, 1, 2, 4, 3, 8, 7, 6, 5};

// Offsets (dx, dy) of k0..k8; dy = +1 is the row above on the screen.
constexpr int kOffsets[9][2] = {{0, 0},  {-1, 1}, {0, 1},   {1, 1},  {-1, 0},
                                {1, 0},  {-1, -1}, {0, -1}, {1, -1}};

// Truncated toward zero, then clamped to 0..255 (a NaN sum gives 0).
std::uint8_t ClampedChannel(double s) {
  if (s >= 256.0) return 255;
  if (!(s > -1.0)) return 0;  // below 0 after truncation, or NaN
  return static_cast<std::uint8_t>(static_cast<int>(s));
}

}  // namespace

void ConvolveBlockPixel(const CDibBlock& src, int x, int y, const CKernel& kernel,
                        bool bTraceContour, std::uint8_t out[3]) {
  const int w = src.Width();
  const int h = src.Height();
  // v[i][c]: neighbour i's channel c (0 blue, 1 green, 2 red, as stored); a neighbour
  // outside the picture takes the centre's values.
  const std::uint8_t* bits = src.Bits();
  const std::uint8_t* centre = bits + 3 * (static_cast<std::size_t>(y) * w + x);
  double v[9][3];
  std::uint8_t raw[9][3];
  for (int i = 0; i < 9; ++i) {
    const int nx = x + kOffsets[i][0];
    const int ny = y + kOffsets[i][1];
    const std::uint8_t* p = (nx >= 0 && nx < w && ny >= 0 && ny < h)
                                ? bits + 3 * (static_cast<std::size_t>(ny) * w + nx)
                                : centre;
    for (int c = 0; c < 3; ++c) {
      raw[i][c] = p[c];
      v[i][c] = p[c];
    }
  }

  const int* orders[3] = {kBlueOrder, kGreenOrder, kRedOrder};
  for (int c = 0; c < 3; ++c) {
    bool bFilter = true;
    if (bTraceContour) {
      bFilter = false;
      for (int i = 1; i < 9; ++i) bFilter = bFilter || raw[i][c] != raw[0][c];
    }
    if (!bFilter) {
      out[c] = raw[0][c];
      continue;
    }
    double s = 0.0;
    for (int n = 0; n < 9; ++n) {
      const int i = orders[c][n];
      s += kernel[i] * v[i][c];
    }
    out[c] = ClampedChannel(s);
  }
}

CImageStatus CImageBuffer::ConvolvePixel(int x, int y, const CKernel& kernel, bool bTraceContour) {
  const CSize size = GetSize();
  if (static_cast<unsigned>(x) >= static_cast<unsigned>(size.cx) ||
      static_cast<unsigned>(y) >= static_cast<unsigned>(size.cy)) {
    return CImageStatus::Failed(OutOfRangeMessage(x, y, size));
  }
  // The result goes to the same pixel of the temporary block, which must be as large.
  if (m_temp.Width() != size.cx || m_temp.Height() != size.cy) {
    return CImageStatus::Failed("the temporary block does not match the picture");
  }
  ConvolveBlockPixel(std::as_const(*this).Main(), x, y, kernel, bTraceContour,
                     m_temp.Bits() + 3 * (static_cast<std::size_t>(y) * size.cx + x));
  return {};
}
