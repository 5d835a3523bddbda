/*
 * Builds a preview by nearest-pixel lookup: SourcePixels turns each axis into a table of source
 * indices, and RemapBlock copies pixels through the column and row tables.
 */
#include "image/picture_remap.h"

#include <cmath>
#include <cstring>

std::vector<int> SourcePixels(double dLow, double dHigh, int n, double dOldLow, double dOldHigh,
                              int nOld) {
  std::vector<int> pixels(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double v = dLow + i * (dHigh - dLow) / n;
    // Adding 0.5 before floor rounds to the nearest source point: with 10 pixels over [0, 5) and
    // 10 old ones over [0, 10), i = 3 gives v = 1.5 and index 2.
    const double t = std::floor((v - dOldLow) / (dOldHigh - dOldLow) * nOld + 0.5);
    // The range is tested while t is still a double, since converting NaN or a value too large for
    // int is undefined; NaN fails the test and gives -1.
    pixels[static_cast<std::size_t>(i)] = t >= 0 && t < nOld ? static_cast<int>(t) : -1;
  }
  return pixels;
}

bool RemapBlock(const CDibBlock& src, CDibBlock& dst, const std::vector<int>& columns,
                const std::vector<int>& rows, std::uint8_t background,
                const std::atomic<bool>* pStop) {
  const int w = dst.Width();
  const int h = dst.Height();
  const std::size_t srcStride = static_cast<std::size_t>(src.Width()) * 3;
  const std::size_t dstStride = static_cast<std::size_t>(w) * 3;
  const auto inside = [](int v, int n) { return v >= 0 && v < n; };
  for (int y = 0; y < h; ++y) {
    if (pStop && pStop->load(std::memory_order_relaxed)) return false;
    std::uint8_t* out = dst.Bits() + static_cast<std::size_t>(y) * dstStride;
    const int sy = rows[static_cast<std::size_t>(y)];
    // Tested before the source pointer is formed, which a row of -1 would put outside the block.
    if (!inside(sy, src.Height())) {
      std::memset(out, background, dstStride);
      continue;
    }
    const std::uint8_t* in = src.Bits() + static_cast<std::size_t>(sy) * srcStride;
    for (int x = 0; x < w; ++x, out += 3) {
      const int sx = columns[static_cast<std::size_t>(x)];
      if (inside(sx, src.Width())) {
        std::memcpy(out, in + static_cast<std::size_t>(sx) * 3, 3);
      } else {
        out[0] = out[1] = out[2] = background;
      }
    }
  }
  return true;
}
