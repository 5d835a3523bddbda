#include "plane/series_skip.h"

#include <algorithm>

namespace {

constexpr double kLog2Rounding = -53;  // a double's rounding of A d
constexpr double kLog2FarBelow = -24;  // A d this far below Z_k: nothing else can happen

}  // namespace

CSeriesSkip SeriesSkip(const std::vector<CComplex>& Z, const CSeriesSkipInput& in) {
  CSeriesSkip skip;
  const int n = in.nPower;
  CWideComplex A = CWideComplex::Of({in.bZeroStart ? 0.0 : 1.0, 0});
  CWideComplex B;
  const CWideComplex one = CWideComplex::Of({1, 0});
  const double r = in.dLog2Radius;
  // The last step whose next value the tests below may look at, and the limit.
  const int nLast = static_cast<int>(std::min(static_cast<long long>(Z.size()) - 2,
                                               static_cast<long long>(in.nStart) + in.nLimit - 1));
  int k = in.nStart;
  for (; k < nLast; ++k) {
    const CComplex zk = Z[static_cast<std::size_t>(k)];
    // Where the orbit stands at step k, pixels stand within |A| r of it.
    const double size = A.Log2Abs() + r;
    const double log2Z = 0.5 * std::log2(zk.re * zk.re + zk.im * zk.im);
    if (!(size <= kLog2FarBelow + log2Z) || !(B.Log2Abs() + 2 * r <= kLog2Rounding + size)) {
      break;
    }
    if (in.bConvergenceLoop) {
      const CComplex& next = Z[static_cast<std::size_t>(k) + 1];
      const double dx = next.re - zk.re, dy = next.im - zk.im;
      if (!(dx * dx + dy * dy > 1e-16)) break;
    } else if (!((zk.re * zk.re + zk.im * zk.im) * 1.0001 < in.nBailout)) {
      break;
    }
    CComplex zPower{1, 0};  // Z^(n−2)
    for (int j = 0; j < n - 2; ++j) zPower = Mul(zPower, zk);
    const CComplex derivative = Mul({static_cast<double>(n), 0}, Mul(zPower, zk));
    const CComplex half = Mul({static_cast<double>(n * (n - 1) / 2), 0}, zPower);
    B = B * derivative + (A * A) * half;
    A = A * derivative;
    if (in.bFromC) A = A + one;
  }
  // k is the last step every pixel reaches by the linear term alone, and A is its factor.
  skip.nSteps = k - in.nStart;
  skip.a = A;
  return skip;
}
