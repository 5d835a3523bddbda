// From the engine's record to a pixel: channel values, colour, image and planes.
#include "engine/truncate.h"
#include "image/fold.h"
#include "persist/plovenar_doc.h"
#include "render/orbit_statistics.h"
#include "render/plovenar_view.h"

namespace {

// Which channel value feeds red, green and blue, by separation order ("RGB" .. "BGR").
constexpr int kSources[6][3] = {{1, 2, 3}, {1, 3, 2}, {2, 1, 3}, {2, 3, 1}, {3, 1, 2}, {3, 2, 1}};

// trunc(step × v) + start, wrapping instead of overflowing for extreme values.
std::int32_t Scaled(int nStep, double v, int nStart) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(frm::T(nStep * v)) +
                                   static_cast<std::uint32_t>(nStart));
}

}  // namespace

void CPlovenarView::ChannelsToColour() {
  const double channels[4] = {0, m_dChannel1, m_dChannel2, m_dChannel3};
  // An order outside 0..5 (only a parameter file can bring one) reads as the default.
  const int order = m_nSeparationOrder >= 0 && m_nSeparationOrder <= 5 ? m_nSeparationOrder : 4;
  const int* source = kSources[order];
  m_nRed = Fold(Scaled(m_nStepRed, channels[source[0]], m_nStartRed));
  m_nGreen = Fold(Scaled(m_nStepGreen, channels[source[1]], m_nStartGreen));
  m_nBlue = Fold(Scaled(m_nStepBlue, channels[source[2]], m_nStartBlue));
}

void CPlovenarView::ComputeOrbitStatistics() {
  const COrbitStatistics stats = ::ComputeOrbitStatistics(
      m_nFilter, m_nFdVariant, m_dBayFactor1, m_pOrbitA.get(), m_pOrbitB.get(), m_nIterations);
  if (stats.bFdError) m_platform.MessageBox("FD Error");
  m_nIterations = stats.nIndex;
  m_dChannel1 = stats.dChannel1;
  m_dChannel2 = stats.dChannel2;
  m_dChannel3 = stats.dChannel3;
}

void CPlovenarView::WritePixel() {
  const int x = m_nX, y = m_nY;
  m_nIterations = 0;
  m_dChannel1 = m_dChannel2 = m_dChannel3 = 0;
  // The engine writes one orbit sample per step for the statistics filters: never let it
  // run past the arrays made at set-up, whatever has changed since.
  int nLimit = m_nMaxIter;
  if (IsOrbitStatsFilter(m_nFilter) && nLimit >= m_nOrbitArraySize) nLimit = m_nOrbitArraySize - 1;
  m_formulaLib.Formulae()(&m_result, m_nFormula, m_nFilter, m_nColorMethod, m_nBailout, nLimit,
                          m_c.re, m_c.im, m_z0.re, m_z0.im);
  if (x < 0 || x >= m_nWidth) m_platform.MessageBox("1. Error, px is out of range");
  if (y < 0 || y >= m_nHeight) m_platform.MessageBox("1. Error, py is out of range");
  m_nIterations = frm::T(m_result.dIndex);

  if (m_bOrbitStats == 1 && m_pOrbitA && m_pOrbitB) {
    if (m_nIterations > m_nOrbitArraySize) m_nIterations = m_nOrbitArraySize;
    ComputeOrbitStatistics();
    m_result.dRed = m_dChannel1;
    m_result.dGreen = m_dChannel2;
    m_result.dBlue = m_dChannel3;
  }
  if (m_bColorSeparation == 1) {
    m_dChannel1 = m_result.dRed;
    m_dChannel2 = m_result.dGreen;
    m_dChannel3 = m_result.dBlue;
  } else {
    m_dChannel1 = m_dChannel2 = m_dChannel3 = m_result.dIndex;
  }
  if (m_nIterations == 0) {
    m_dChannel1 = m_dChannel2 = m_dChannel3 = 0;
    m_nRed = m_nGreen = m_nBlue = 0;
  } else {
    ChannelsToColour();
  }
  if (m_nIterations > m_nMaxIterReached) m_nMaxIterReached = m_nIterations;

  const bool bInside = x >= 0 && x < m_nWidth && y >= 0 && y < m_nHeight;
  if (bInside && m_nWidth <= kPlaneLimit && m_nHeight <= kPlaneLimit &&
      m_pIndexPlane.size() == static_cast<std::size_t>(m_nWidth) * m_nHeight) {
    const std::size_t i = static_cast<std::size_t>(y) * m_nWidth + x;
    m_pIndexPlane[i] = m_nIterations;
    m_pChannelPlane1[i] = frm::T(m_dChannel1);
    m_pChannelPlane2[i] = frm::T(m_dChannel2);
    m_pChannelPlane3[i] = frm::T(m_dChannel3);
  }

  if (m_bRenderRequested == 1) {
    const std::uint32_t colour = static_cast<std::uint32_t>(m_nRed) |
                                 (static_cast<std::uint32_t>(m_nGreen) << 8) |
                                 (static_cast<std::uint32_t>(m_nBlue) << 16);
    if (!m_doc.m_dib.PutPixel(x, y, colour)) {
      m_platform.MessageBox("Error writing to DIB");
      m_nRow = m_nHeight - 1;
      m_nX = m_nWidth;
      m_nY = m_nHeight;
      m_bAbort = 1;
      m_bRenderRequested = 0;
      m_bRenderStarted = 0;
    }
  }
}
