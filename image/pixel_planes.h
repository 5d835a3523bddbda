// The per-pixel planes of a rendered picture: for every pixel its colour index and three
// channel values, from which the picture can be recoloured without computing it again.
// The four values of a pixel are stored together (one record per pixel, rows bottom-up
// like the picture), so that a render, which visits pixels rows apart, touches one cache
// line per pixel, and a recolouring reads all four at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/large_buffer.h"
#include "image/gradient.h"

struct CPlaneEntry {
  std::int32_t nIndex;     // colour index; 0 = black
  std::int32_t nChannel1;  // channel values, truncated toward zero
  std::int32_t nChannel2;
  std::int32_t nChannel3;

  bool operator==(const CPlaneEntry&) const = default;
};

class CPixelPlanes {
 public:
  // W × H zeroed entries, and as many continuous values with bContinuous (for the
  // gradient; none otherwise); false (and no planes) when the memory cannot be had.
  bool Allocate(int nWidth, int nHeight, bool bContinuous = false);
  void Free();

  // Keeps the lower-left entry of every 2×2 square, as the picture's half-size reduction
  // keeps its pixels, so that the planes go on describing the reduced picture.
  bool HalveBySampling();

  bool IsEmpty() const { return !m_pEntries; }
  int Width() const { return m_nWidth; }
  int Height() const { return m_nHeight; }
  std::size_t Count() const { return m_nCount; }
  CPlaneEntry* Entries() { return m_pEntries.get(); }
  const CPlaneEntry* Entries() const { return m_pEntries.get(); }
  // The continuous values beside the entries, in the same order; null when not kept.
  CContinuousEntry* Continuous() { return m_pContinuous.get(); }
  const CContinuousEntry* Continuous() const { return m_pContinuous.get(); }
  CPlaneEntry& At(int x, int y) {
    return m_pEntries[static_cast<std::size_t>(y) * m_nWidth + x];
  }
  const CPlaneEntry& At(int x, int y) const {
    return m_pEntries[static_cast<std::size_t>(y) * m_nWidth + x];
  }

 private:
  LargeBuffer<CPlaneEntry[]> m_pEntries;
  LargeBuffer<CContinuousEntry[]> m_pContinuous;
  std::size_t m_nCount = 0;
  int m_nWidth = 0;
  int m_nHeight = 0;
};
