// Statistics of a whole orbit for the filters 27, 28 and 33..38: the engine fills two
// arrays with one sample per step, and the program turns them into channel values and a
// raised colour index.
#pragma once

// The filters whose colours come from these statistics.
inline bool IsOrbitStatsFilter(int nFilter) {
  return nFilter == 27 || nFilter == 28 || (nFilter >= 33 && nFilter <= 38);
}

struct COrbitStatistics {
  int nIndex = 0;  // the new colour index
  double dChannel1 = 0, dChannel2 = 0, dChannel3 = 0;
  bool bFdError = false;  // a fractal-dimension variant outside 1..10
};

// n is the pixel's colour index; the samples are elements 0..n−1 of each array (element 0
// is always the 0 of the render's set-up). A statistic that comes out infinite or NaN (no
// spread, a zero range, samples that overflowed) gives channel 0 and adds nothing to the
// index, so the index stays a valid integer.
COrbitStatistics ComputeOrbitStatistics(int nFilter, int nFdVariant, double dBayFactor1,
                                        const double* pA, const double* pB, int n);
