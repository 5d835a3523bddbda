/*
 * Turns the sample arrays of one orbit into three channel values and a raised colour index. The
 * filter number picks the route: logarithms of variances for the standard-deviation filters, a
 * dimension estimate for every other number, so keeping non-statistics filters out is left to the
 * caller. Both routes return a black record for too few samples and pass their results through
 * SetChannels, so a non-finite value is already 0 when a channel is truncated and added to the
 * index.
 */
#include "compute/orbit_statistics.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "base/truncate.h"

namespace {

bool IsStandardDeviationFilter(int nFilter) {
  return nFilter == 28 || nFilter == 34 || nFilter == 36;
}

double Mean(const double* x, int n) {
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += x[i];
  return sum / n;
}

double SumOfSquaredDeviations(const double* x, int n, double mean) {
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += (x[i] - mean) * (x[i] - mean);
  return sum;
}

// D = ln(|range/(n·sd)|)/ln(1/n), range from the minimum and maximum starting at x[0].
double Dimension(const double* x, int n) {
  const double mean = Mean(x, n);
  // n must be at least 2 here; FractalDimension asks for 3. Samples 0, 1, 2 give sd 1 and range 2,
  // so D = ln(2/3)/ln(1/3), about 0.37. Samples that are all zero give 0/0, a NaN that SetChannels
  // later turns into 0.
  const double sd = std::sqrt(SumOfSquaredDeviations(x, n, mean) / (n - 1));
  double lo = x[0], hi = x[0];
  for (int i = 1; i < n; ++i) {
    if (x[i] < lo) lo = x[i];
    if (x[i] > hi) hi = x[i];
  }
  return std::log(std::fabs((hi - lo) / (n * sd))) / std::log(1.0 / n);
}

double Finite(double v) { return std::isfinite(v) ? v : 0.0; }

// n + |k|, saturated so that the index stays a 32-bit integer.
int RaisedIndex(int n, int k) {
  // The absolute value is taken in 64 bits because that of INT_MIN does not fit an int.
  const long long index = static_cast<long long>(n) + std::llabs(static_cast<long long>(k));
  return index > INT32_MAX ? INT32_MAX : static_cast<int>(index);
}

void SetChannels(COrbitStatistics& r, double c1, double c2, double c3) {
  r.dChannel1 = Finite(c1);
  r.dChannel2 = Finite(c2);
  r.dChannel3 = Finite(c3);
}

COrbitStatistics FractalDimension(int nFdVariant, double bf1, const double* a, const double* b,
                                  int n) {
  COrbitStatistics r;
  if (n < 3) return r;  // black
  const double da = Dimension(a, n);
  const double db = Dimension(b, n);
  const double fd0x = 2 - da, fd0y = 2 - db;
  // The divisor is at least 0.5 on either branch, so the result lies between 0 and 2: a dimension
  // of 0.8 gives 1.25, and 0.2 gives 1/(1 - 0.2) = 1.25 too.
  const double fdx = da > 0.5 ? 1 / da : 1 / (1 - da);
  const double fdy = db > 0.5 ? 1 / db : 1 / (1 - db);
  auto scaled = [bf1](double v) { return v * bf1 * 200; };
  switch (nFdVariant) {
    case 1: SetChannels(r, scaled(fd0x), scaled(fd0x), scaled(fd0x)); break;
    case 2: SetChannels(r, scaled(fd0y), scaled(fd0y), scaled(fd0y)); break;
    case 3: SetChannels(r, scaled(fd0x + fd0y), scaled(fd0x), scaled(fd0y)); break;
    case 4:
      SetChannels(r, scaled(fd0x * fd0x + fd0y * fd0y), scaled(fd0x * fd0x),
                  scaled(fd0y * fd0y));
      break;
    case 5: SetChannels(r, scaled(fd0x * fd0y), scaled(fd0x), scaled(fd0x)); break;
    case 6: {
      const double whole = std::trunc(Finite(scaled(fdx)));
      SetChannels(r, whole, whole, whole);
      break;
    }
    case 7: SetChannels(r, scaled(fdy), scaled(fdy), scaled(fdy)); break;
    case 8: SetChannels(r, scaled(fdx + fdy), scaled(fdx), scaled(fdy)); break;
    case 9: SetChannels(r, scaled(fdx * fdx + fdy * fdy), scaled(fdx * fdx), scaled(fdy * fdy)); break;
    case 10: SetChannels(r, scaled(fdx * fdy), scaled(fdx), scaled(fdx)); break;
    default:
      r.bFdError = true;
      r.nIndex = n;
      return r;
  }
  r.nIndex = RaisedIndex(n, frm::T(r.dChannel1));
  return r;
}

COrbitStatistics StandardDeviation(double bf1, const double* a, const double* b, int n) {
  COrbitStatistics r;
  if (n < 2) return r;  // black
  const double varA = SumOfSquaredDeviations(a, n, Mean(a, n)) / n;
  const double varB = SumOfSquaredDeviations(b, n, Mean(b, n)) / n;
  // One zero variance alone goes on: with variances 4 and 0 and bf1 = 1 the channels are about
  // 41.6, 0 (from ln 0) and 20.8, and the index rises by 20.
  if (varA == 0 && varB == 0) {
    r.nIndex = n;
    return r;
  }
  SetChannels(r, 30 * bf1 * std::log(varA), 30 * bf1 * std::log(varB),
              30 * bf1 * std::log((varA + varB) / 2));
  r.nIndex = RaisedIndex(n, frm::T(r.dChannel3));
  return r;
}

}  // namespace

COrbitStatistics ComputeOrbitStatistics(int nFilter, int nFdVariant, double dBayFactor1,
                                        const double* pA, const double* pB, int n) {
  if (IsStandardDeviationFilter(nFilter)) return StandardDeviation(dBayFactor1, pA, pB, n);
  return FractalDimension(nFdVariant, dBayFactor1, pA, pB, n);
}
