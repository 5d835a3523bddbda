// From the engine's record to a pixel: channel values, colour, image and planes.
#include "base/truncate.h"
#include "persist/plovenar_doc.h"
#include "render/orbit_statistics.h"
#include "render/plovenar_view.h"

// Built afresh from the parameters on each call, and WritePixel calls it for each pixel, so a
// changed step, start or separation order takes effect from the next pixel on.
CColorRule CPlovenarView::ColorRule() const {
  CColorRule rule;
  rule.step[0] = m_params.m_nStepRed;
  rule.step[1] = m_params.m_nStepGreen;
  rule.step[2] = m_params.m_nStepBlue;
  rule.start[0] = m_params.m_nStartRed;
  rule.start[1] = m_params.m_nStartGreen;
  rule.start[2] = m_params.m_nStartBlue;
  const int* sources = SeparationSources(m_params.m_nSeparationOrder);
  for (int i = 0; i < 3; ++i) rule.source[i] = sources[i];
  return rule;
}

// Recolours from the channel members alone, without running the engine, so they must already hold
// the pixel's values.
void CPlovenarView::ChannelsToColour() {
  const double channels[3] = {m_dChannel1, m_dChannel2, m_dChannel3};
  int rgb[3];
  ColorByRule(ColorRule(), channels, rgb);
  m_nRed = rgb[0];
  m_nGreen = rgb[1];
  m_nBlue = rgb[2];
}

void CPlovenarView::KeepPixelColor(const double ch[3], const int rgb[3]) {
  m_dChannel1 = ch[0];
  m_dChannel2 = ch[1];
  m_dChannel3 = ch[2];
  m_nRed = rgb[0];
  m_nGreen = rgb[1];
  m_nBlue = rgb[2];
}

// Must follow the engine call for the same pixel: m_nIterations goes in as the engine's count and
// comes out as the index of the statistics, so a second call would start from the wrong count.
void CPlovenarView::ComputeOrbitStatistics() {
  const COrbitStatistics stats =
      ::ComputeOrbitStatistics(m_params.m_nFilter, m_params.m_nFdVariant, m_params.m_dBayFactor1,
                               m_pOrbitA.get(), m_pOrbitB.get(), m_nIterations);
  // Every pixel of such a render fails alike: one message per render, not one per pixel.
  if (stats.bFdError && !m_bFdErrorShown) {
    m_bFdErrorShown = true;
    m_platform.MessageBox("FD Error");
  }
  m_nIterations = stats.nIndex;
  m_dChannel1 = stats.dChannel1;
  m_dChannel2 = stats.dChannel2;
  m_dChannel3 = stats.dChannel3;
}

// The iteration limit handed to the engine. For the statistics filters it writes one orbit
// sample per step: never let it run past the arrays made at set-up, whatever has changed.
int CPlovenarView::EngineLimit() const {
  // With arrays of 1001 samples a limit of 1000 passes unchanged, while 5000 is cut to 1000.
  if (IsOrbitStatsFilter(m_params.m_nFilter) && m_params.m_nMaxIter >= m_nOrbitArraySize) {
    return m_nOrbitArraySize - 1;
  }
  return m_params.m_nMaxIter;
}

void CPlovenarView::StorePlanes(int x, int y, int nIndex, const double ch[3]) {
  // The planes are written only where they describe this picture.
  if (x >= 0 && x < m_planes.Width() && y >= 0 && y < m_planes.Height() &&
      m_planes.Width() == m_nWidth && m_planes.Height() == m_nHeight) {
    m_planes.At(x, y) = CPlaneEntry{nIndex, frm::T(ch[0]), frm::T(ch[1]), frm::T(ch[2])};
  }
}

// The caller sets m_nX, m_nY, m_c and m_z0 first; the pixel's count, channels and colour stay in
// the members afterwards.
void CPlovenarView::WritePixel() {
  const int x = m_nX, y = m_nY;
  m_nIterations = 0;
  m_dChannel1 = m_dChannel2 = m_dChannel3 = 0;
  m_formulaLib.Formulae()(&m_result, m_params.m_nFormula, m_params.m_nFilter,
                          m_params.m_nColorMethod, m_params.m_nBailout, EngineLimit(), m_c.re,
                          m_c.im, m_z0.re, m_z0.im);
  if (x < 0 || x >= m_nWidth) m_platform.MessageBox("1. Error, px is out of range");
  if (y < 0 || y >= m_nHeight) m_platform.MessageBox("1. Error, py is out of range");
  m_nIterations = frm::T(m_result.dIndex);

  if (m_bOrbitStats == 1 && m_pOrbitA && m_pOrbitB) {
    // The statistics must not get a count beyond the arrays: with 1001 samples, 1200 becomes 1001.
    if (m_nIterations > m_nOrbitArraySize) m_nIterations = m_nOrbitArraySize;
    ComputeOrbitStatistics();
    // The statistics take the place of the engine's channels, so ColorRecord serves both kinds of
    // filter; dIndex remains the engine's own.
    m_result.dRed = m_dChannel1;
    m_result.dGreen = m_dChannel2;
    m_result.dBlue = m_dChannel3;
  }
  double ch[3];
  int rgb[3];
  ColorRecord(ColorRule(), m_params.m_bColorSeparation, m_nIterations, m_result.dIndex,
              m_result.dRed, m_result.dGreen, m_result.dBlue, ch, rgb);
  KeepPixelColor(ch, rgb);
  if (m_nIterations > m_nMaxIterReached) m_nMaxIterReached = m_nIterations;
  StorePlanes(x, y, m_nIterations, ch);

  // Only the image write depends on the request; the planes have been stored either way.
  if (m_bRenderRequested == 1) {
    // Red is the lowest byte: 255, 128, 0 packs to 0x0080FF. A channel outside 0 to 255 would
    // spill into its neighbours.
    const std::uint32_t colour = static_cast<std::uint32_t>(m_nRed) |
                                 (static_cast<std::uint32_t>(m_nGreen) << 8) |
                                 (static_cast<std::uint32_t>(m_nBlue) << 16);
    if (!m_doc.m_dib.PutPixel(x, y, colour)) {
      m_platform.MessageBox("Error writing to DIB");
      // A failed write ends the render: the position moves past the last pixel, and with the
      // request cleared a further call leaves the image alone.
      m_nRow = m_nHeight - 1;
      m_nX = m_nWidth;
      m_nY = m_nHeight;
      m_bAbort = 1;
      m_bRenderRequested = 0;
      m_bRenderStarted = 0;
    }
  }
}
