#include "image/pixel_planes.h"

#include <cstring>

bool CPixelPlanes::Allocate(int nWidth, int nHeight, bool bContinuous) {
  if (nWidth > 0 && nHeight > 0 && nWidth == m_nWidth && nHeight == m_nHeight && m_pEntries &&
      bContinuous == (m_pContinuous != nullptr)) {
    // The same size again, as every new render of a picture asks: cleared where they are,
    // since fresh memory would cost a page fault for each of its pages.
    std::memset(m_pEntries.get(), 0, m_nCount * sizeof(CPlaneEntry));
    if (m_pContinuous) std::memset(m_pContinuous.get(), 0, m_nCount * sizeof(CContinuousEntry));
    return true;
  }
  Free();
  if (nWidth <= 0 || nHeight <= 0) return false;
  const std::size_t count = static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight);
  // Huge pages also keep the translations of a render's scattered writes in the TLB.
  const std::size_t bytes = count * sizeof(CPlaneEntry);
  void* p = AllocateLarge(bytes);
  if (!p) return false;
  std::memset(p, 0, bytes);
  m_pEntries.reset(static_cast<CPlaneEntry*>(p));
  if (bContinuous) {
    void* q = AllocateLarge(count * sizeof(CContinuousEntry));
    if (!q) {
      Free();
      return false;
    }
    std::memset(q, 0, count * sizeof(CContinuousEntry));
    m_pContinuous.reset(static_cast<CContinuousEntry*>(q));
  }
  m_nCount = count;
  m_nWidth = nWidth;
  m_nHeight = nHeight;
  return true;
}

void CPixelPlanes::Free() {
  m_pEntries.reset();
  m_pContinuous.reset();
  m_nCount = 0;
  m_nWidth = m_nHeight = 0;
}

bool CPixelPlanes::HalveBySampling() {
  if (IsEmpty() || m_nWidth < 2 || m_nHeight < 2) return false;
  CPixelPlanes half;
  if (!half.Allocate(m_nWidth / 2, m_nHeight / 2, m_pContinuous != nullptr)) return false;
  for (int r = 0; r < half.m_nHeight; ++r) {
    for (int c = 0; c < half.m_nWidth; ++c) {
      half.At(c, r) = At(2 * c, 2 * r);
      if (m_pContinuous) {
        half.m_pContinuous[static_cast<std::size_t>(r) * half.m_nWidth + c] =
            m_pContinuous[static_cast<std::size_t>(2 * r) * m_nWidth + 2 * c];
      }
    }
  }
  *this = std::move(half);
  return true;
}
