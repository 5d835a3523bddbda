#include "image/image_buffer.h"

#include <cstdio>
#include <utility>

#include "image/fold.h"

namespace {

// Red follows the column, blue the row from the bottom, green is 128.
void FillTestPattern(CDibBlock& block) {
  const int w = block.Width();
  const int h = block.Height();
  std::uint8_t* p = block.Bits();
  for (int y = 0; y < h; ++y) {
    const std::uint8_t blue = Fold(y);
    for (int x = 0; x < w; ++x, p += 3) {
      p[0] = blue;
      p[1] = 128;
      p[2] = Fold(x);
    }
  }
}

}  // namespace

int CImageBuffer::CreateBlock(CDibBlock& block, int nWidth, int nHeight) {
  block = CDibBlock{};  // freed before the new one is made, so both never coexist
  CWaitCursor wait(m_platform);
  block = CDibBlock::Allocate(nWidth, nHeight);
  if (block.IsEmpty()) return 0;
  FillTestPattern(block);
  return 1;
}

int CImageBuffer::Create(int nWidth, int nHeight) { return CreateBlock(m_main, nWidth, nHeight); }

int CImageBuffer::CreateTemp(int nWidth, int nHeight) {
  return CreateBlock(m_temp, nWidth, nHeight);
}

// The X message when x is out of range (compared as unsigned, so negative counts), else
// the Y message.
int CImageBuffer::ReportOutOfRange(const CDibBlock& block, int x, int y) {
  char text[64];
  if (static_cast<unsigned>(x) >= static_cast<unsigned>(block.Width())) {
    std::snprintf(text, sizeof text, "Error, X Pixel = %ld, out of range", static_cast<long>(x));
  } else {
    std::snprintf(text, sizeof text, "Error, Y Pixel = %ld, out of range", static_cast<long>(y));
  }
  m_platform.MessageBox(text);
  return 0;
}

int CImageBuffer::SwapWithTemp() {
  // A temporary block smaller than the picture would be overrun.
  if (m_main.IsEmpty() || m_temp.IsEmpty() || m_temp.PixelCount() < m_main.PixelCount()) {
    return 0;
  }
  std::uint8_t* a = m_main.Bits();
  std::uint8_t* b = m_temp.Bits();
  const std::size_t bytes = 3 * m_main.PixelCount();
  for (std::size_t i = 0; i < bytes; ++i) std::swap(a[i], b[i]);
  return 1;
}

int CImageBuffer::HalfSizeToTemp() {
  if (m_main.IsEmpty() || m_temp.IsEmpty() || m_temp.PixelCount() < m_main.PixelCount()) {
    return 0;
  }
  // The half picture is (W/2) × (H/2) with rows of W/2 pixels. An odd last column or row
  // has no square of its own and is left out, so every sampled pixel lands in its place.
  const std::size_t w = static_cast<std::size_t>(m_main.Width());
  const std::size_t h = static_cast<std::size_t>(m_main.Height());
  const std::size_t halfW = w / 2;
  const std::uint8_t* src = m_main.Bits();
  std::uint8_t* dst = m_temp.Bits();
  for (std::size_t r = 0; r < h / 2; ++r) {
    for (std::size_t c = 0; c < halfW; ++c) {
      const std::uint8_t* from = src + 3 * (2 * r * w + 2 * c);
      std::uint8_t* to = dst + 3 * (r * halfW + c);
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
    }
  }
  return 1;
}
