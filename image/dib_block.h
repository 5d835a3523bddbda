// One 24-bit device-independent bitmap as the program holds it: a 40-byte information
// header followed by the pixels, rows of exactly 3·W bytes, bottom row first, each pixel
// blue, green, red. Every block the program holds has this form, whatever file it came from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/large_buffer.h"

constexpr std::size_t kInfoHeaderSize = 40;

struct CDibBlock {
  LargeBuffer<std::uint8_t[]> m_pBytes;      // header, then pixels
  std::size_t m_nSize = 0;                   // bytes in all
  int m_nWidth = 0;                          // biWidth and biHeight, kept at hand for the
  int m_nHeight = 0;                         // per-pixel range checks

  bool IsEmpty() const { return !m_pBytes; }
  int Width() const { return m_nWidth; }
  int Height() const { return m_nHeight; }
  std::size_t PixelCount() const {
    return static_cast<std::size_t>(m_nWidth) * static_cast<std::size_t>(m_nHeight);
  }
  std::uint8_t* Bits() { return m_pBytes ? m_pBytes.get() + kInfoHeaderSize : nullptr; }
  const std::uint8_t* Bits() const {
    return m_pBytes ? m_pBytes.get() + kInfoHeaderSize : nullptr;
  }

  // Makes a block of w × h pixels with its header filled (pixels left unset). Returns an
  // empty block when w or h is not positive, or the size cannot be had.
  static CDibBlock Allocate(int w, int h);
  // The same block again, or an empty one when the memory cannot be had.
  CDibBlock Copy() const;
};

// Little-endian field access, independent of the host's byte order.
inline void PutLe16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline std::uint16_t GetLe16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t GetLe32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
