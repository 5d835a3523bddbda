#include "image/picture_remap.h"

#include <cstring>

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
