/*
 * Makes and duplicates the packed 24-bit blocks that hold a picture. Allocate checks the size
 * before asking for memory, then writes the header and leaves the pixels to the caller, while Copy
 * takes header and pixels together. Both signal failure with an empty block, so the result needs
 * checking before its pixels are used.
 */
#include "image/dib_block.h"

#include <cstring>

CDibBlock CDibBlock::Allocate(int w, int h) {
  CDibBlock block;
  if (w <= 0 || h <= 0) return block;
  std::size_t pixels = 0;
  std::size_t bytes = 0;
  std::size_t total = 0;
  // Each step is checked because a wrapped product would pass for a small size. 40000 × 40000
  // pixels need 4,800,000,000 bytes, above the 32-bit maximum of 4,294,967,295, so the result is
  // empty.
  if (__builtin_mul_overflow(static_cast<std::size_t>(w), static_cast<std::size_t>(h),
                             &pixels) ||
      __builtin_mul_overflow(pixels, std::size_t{3}, &bytes) ||
      __builtin_add_overflow(bytes, kInfoHeaderSize, &total) || bytes > UINT32_MAX) {
    return block;  // biSizeImage is a 32-bit field: larger pictures cannot be described
  }
  block.m_pBytes.reset(static_cast<std::uint8_t*>(AllocateLarge(total)));
  if (!block.m_pBytes) return block;
  // Set only once the memory is held, so a failed block still reports 0 × 0.
  block.m_nSize = total;
  block.m_nWidth = w;
  block.m_nHeight = h;

  std::uint8_t* p = block.m_pBytes.get();
  PutLe32(p + 0, kInfoHeaderSize);                // biSize
  PutLe32(p + 4, static_cast<std::uint32_t>(w));  // biWidth
  PutLe32(p + 8, static_cast<std::uint32_t>(h));  // biHeight: positive, bottom-up
  PutLe16(p + 12, 1);                             // biPlanes
  PutLe16(p + 14, 24);                            // biBitCount
  PutLe32(p + 16, 0);                             // biCompression: none
  PutLe32(p + 20, static_cast<std::uint32_t>(bytes));  // biSizeImage
  PutLe32(p + 24, 0);                             // biXPelsPerMeter
  PutLe32(p + 28, 0);                             // biYPelsPerMeter
  PutLe32(p + 32, 0);                             // biClrUsed
  PutLe32(p + 36, 0);                             // biClrImportant
  return block;
}

CDibBlock CDibBlock::Copy() const {
  CDibBlock copy;
  // An empty source and a failed allocation give the same result; Writable tells them apart by
  // testing the source as well.
  if (IsEmpty()) return copy;
  copy.m_pBytes.reset(static_cast<std::uint8_t*>(AllocateLarge(m_nSize)));
  if (!copy.m_pBytes) return copy;
  std::memcpy(copy.m_pBytes.get(), m_pBytes.get(), m_nSize);
  copy.m_nSize = m_nSize;
  copy.m_nWidth = m_nWidth;
  copy.m_nHeight = m_nHeight;
  return copy;
}
