/*
 * Picks a navigation step's iteration limit from the last picture's binned escape counts.
 * AutomaticLimit takes the first case that fits: EscapedFrom measures the crowded top, FlatCeiling
 * bounds the raise when almost nothing escaped, and Index995 finds what a lowered limit must
 * cover. No state is kept between calls.
 */
#include "view/automatic_limit.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTopQuarter = CLimitCounts::kBins * 3 / 4;  // the first bin above 3/4
constexpr int kFewEscaped = 100;  // fewer escaped pixels than this make no share

long long EscapedFrom(const CLimitCounts& c, int nBin) {
  long long n = 0;
  for (int i = nBin; i < CLimitCounts::kBins; ++i) n += c.bins[static_cast<std::size_t>(i)];
  return n;
}

// The least index below which 99.5 % of the escaped pixels lie, to a bin's width.
long long Index995(const CLimitCounts& c) {
  // Integer division: with fewer than 200 escaped pixels none may lie above, so the result is the
  // upper edge of the highest filled bin.
  const long long nAllowed = c.nEscaped / 200;
  long long nAbove = 0;
  int nBin = CLimitCounts::kBins;
  while (nBin > 0 && nAbove + c.bins[static_cast<std::size_t>(nBin - 1)] <= nAllowed) {
    nAbove += c.bins[static_cast<std::size_t>(--nBin)];
  }
  return (static_cast<long long>(c.nLimit) * nBin + CLimitCounts::kBins - 1) / CLimitCounts::kBins;
}

long long Clamped(long long n) { return std::clamp<long long>(n, 1, kMaxAutomaticLimit); }

}  // namespace

int FlatCeiling(double dLog2Magnification) {
  const double dDecades = std::max(dLog2Magnification, 0.0) * std::log10(2.0);
  // The cap on decades keeps the cast in range; 2^10 is 3.01 decades and gives 256 + 192 = 448.
  return static_cast<int>(Clamped(256 + static_cast<long long>(64 * std::min(dDecades, 1e6))));
}

int AutomaticLimit(const CLimitStep& s) {
  const CLimitCounts& c = s.last;
  const int nNow = s.nLimit;
  if (c.Empty() || c.nLimit <= 0) return nNow;
  const long long nBase = c.nLimit;
  const bool bCurrent = c.nLimit == nNow;
  const bool bZoomingIn = s.dLog2To > s.dLog2From;
  // Counts taken at 1000 while the limit is already 2000 double to 2000, not 4000.
  long long nTarget = nBase;
  bool bLower = false;
  if (c.nEscaped >= kFewEscaped && EscapedFrom(c, kTopQuarter) * 100 >= c.nEscaped) {
    nTarget = 2 * nBase;  // crowded
  } else if (c.nAtLimit > 0 && c.nEscaped * 100 < c.nAtLimit + c.nEscaped) {
    const long long nCeiling = FlatCeiling(s.dLog2To);  // flat
    if (nBase < nCeiling) nTarget = std::min(4 * nBase, nCeiling);
  } else if (!bZoomingIn && bCurrent && c.nEscaped >= kFewEscaped) {
    const long long nNeeded = Index995(c);
    // Needing 200 of 1000 gives 400; needing 250, the edge, gives 500.
    if (4 * nNeeded <= nBase) {  // roomy
      nTarget = 2 * nNeeded;
      bLower = true;
    }
  }
  nTarget = Clamped(nTarget);
  if (!bLower) nTarget = std::max<long long>(nTarget, nNow);
  return static_cast<int>(std::max<long long>(nTarget, s.nFloor));
}
