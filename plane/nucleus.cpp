#include "plane/nucleus.h"

#include <cmath>

#include "plane/wide_complex.h"

namespace {

// |Z_k|² below which the orbit is taken to come back near 0.
constexpr double kNearZero2 = 1.0 / 256;

// n z^(n−1).
CComplex Slope(CComplex z, int nPower) {
  CComplex p{1, 0};
  for (int i = 1; i < nPower; ++i) p = Mul(p, z);
  return Mul({static_cast<double>(nPower), 0}, p);
}

// Σ_(j<n) a^j Z^(n−1−j), by Horner's rule in Z: (Z + δ)ⁿ − Zⁿ = δ times this, for a = Z + δ.
CComplex Multiplier(CComplex Z, CComplex a, int nPower) {
  CComplex s{1, 0}, aPower{1, 0};
  for (int i = 1; i < nPower; ++i) {
    aPower = Mul(aPower, a);
    const CComplex sZ = Mul(s, Z);
    s = {sZ.re + aPower.re, sZ.im + aPower.im};
  }
  return s;
}

}  // namespace

std::vector<int> NucleusPeriods(const std::vector<CComplex>& Z, int nPower,
                                double dLog2Radius, std::size_t nMost) {
  std::vector<int> periods;
  CWideComplex derivative;  // dz_k/dc, from dz_0/dc = 0
  const CWideComplex one = CWideComplex::Of({1, 0});
  double lowest = HUGE_VAL;
  for (std::size_t k = 0; k + 1 < Z.size() && periods.size() < nMost; ++k) {
    derivative = derivative * Slope(Z[k], nPower) + one;
    const CComplex next = Z[k + 1];
    const double log2Distance =
        0.5 * std::log2(next.re * next.re + next.im * next.im) - derivative.Log2Abs();
    if (!(log2Distance < lowest)) continue;
    lowest = log2Distance;
    // Only where the orbit comes back near 0: elsewhere (beside c = i, whose orbit never
    // does) the estimate is small only because the derivative is large.
    const bool bNearZero = next.re * next.re + next.im * next.im < kNearZero2;
    if (log2Distance < dLog2Radius && bNearZero) periods.push_back(static_cast<int>(k) + 1);
  }
  return periods;
}

bool NucleusNear(const std::vector<CComplex>& Z, int nPower, int nPeriod, std::int64_t nScale,
                 double dLog2Within, CComplex& at) {
  if (nPeriod < 1 || static_cast<std::size_t>(nPeriod) >= Z.size()) return false;
  const CWideComplex one = CWideComplex::Of({1, 0});
  CWideComplex dc;  // the iterate's offset from the orbit's point
  for (int iteration = 0; iteration < 64; ++iteration) {
    // z_P and dz_P/dc at the iterate, with z_k = Z_k + δ_k.
    CWideComplex d, derivative;
    for (int k = 0; k < nPeriod; ++k) {
      const CComplex Zk = Z[static_cast<std::size_t>(k)];
      const CComplex dd = d.ToDouble();
      const CComplex z{Zk.re + dd.re, Zk.im + dd.im};
      derivative = derivative * Slope(z, nPower) + one;
      d = d * Multiplier(Zk, z, nPower) + dc;
    }
    if (derivative.IsZero()) return false;
    const CWideComplex step =
        (CWideComplex::Of(Z[static_cast<std::size_t>(nPeriod)]) + d) / derivative;

    dc = dc - step;
    const bool bFinite = std::isfinite(dc.m.re) && std::isfinite(dc.m.im);
    if (!bFinite || dc.Log2Abs() > dLog2Within) return false;
    // Settled far below the pixels (a step of 2^−36 of the offset: the next, to the
    // rounding of z_P, would be no smaller), or exactly on the point.
    if (step.IsZero() || step.Log2Abs() < dc.Log2Abs() - 36) {
      at = CWideComplex{dc.m, dc.e + nScale}.ToDouble();
      return true;
    }
  }
  return false;
}
