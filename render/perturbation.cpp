#include "render/perturbation.h"

namespace {

double Norm(CComplex a) { return a.re * a.re + a.im * a.im; }

// S with (Z + δ)ⁿ − Zⁿ = δ · S: S = Σ_{j<n} (Z + δ)^j Z^(n−1−j). No difference of two
// large numbers is ever taken, so δ keeps its relative precision however small it is;
// δ itself enters S only through Z + δ, where a δ below the double range is nothing.
CComplex Multiplier(CComplex Z, CComplex d, int nPower) {
  if (nPower == 2) return {2 * Z.re + d.re, 2 * Z.im + d.im};
  const CComplex a{Z.re + d.re, Z.im + d.im};
  CComplex sum{0, 0};
  CComplex aPower{1, 0};
  for (int j = 0; j < nPower; ++j) {
    CComplex zPower{1, 0};
    for (int i = 0; i < nPower - 1 - j; ++i) zPower = Mul(zPower, Z);
    const CComplex term = Mul(aPower, zPower);
    sum = {sum.re + term.re, sum.im + term.im};
    aPower = Mul(aPower, a);
  }
  return sum;
}

// Below this (as log2 of the size) a double loses bits to the subnormal range.
constexpr double kDoubleFloor = -960;

double MaxAbs(CComplex a) { return std::fmax(std::fabs(a.re), std::fabs(a.im)); }

}  // namespace

CPerturbedPixel IteratePerturbed(const CPixelStart& start, const CReferenceOrbit& critical,
                                 int nMaxIter, double dBailout, bool bRebase) {
  const std::vector<CComplex>* Z = &start.orbit->Orbit();
  int nLast = static_cast<int>(Z->size()) - 1;
  const int nPower = critical.Power();
  const bool bCanRestart = critical.Orbit().size() >= 2;
  const CFloatExp& dc = start.dc;
  const CComplex dcDouble = dc.ToDouble();
  const double dcSize = dc.Log2Size();
  CPerturbedPixel pixel;
  if (start.nIndex >= nLast) return pixel;  // no orbit to follow
  // δ in doubles while δ is in their range and δc either is too or no longer counts.
  const auto doublesWill = [dcSize](double dSize) {
    return dSize >= kDoubleFloor && (dcSize >= kDoubleFloor || dcSize < dSize - 64);
  };
  // The same for δ's larger part m, without a logarithm in every step.
  const double floorValue = std::ldexp(1.0, static_cast<int>(kDoubleFloor));
  const double dcCountsBelow =
      dcSize >= kDoubleFloor ? 0 : std::ldexp(1.0, static_cast<int>(std::ceil(dcSize)) + 64);
  const auto doublesHold = [floorValue, dcCountsBelow](double m) {
    return m >= floorValue && m > dcCountsBelow;
  };
  // The pixel goes on from z on the orbit from 0, at its beginning: δ = z − 0.
  const auto restart = [&](int& k) {
    Z = &critical.Orbit();
    nLast = static_cast<int>(Z->size()) - 1;
    k = 0;
    ++pixel.nRebases;
  };
  int k = start.nIndex;
  CFloatExp d = start.d0;
  CComplex dd = d.ToDouble();
  bool bDouble = doublesWill(d.Log2Size());
  while (pixel.nSteps < nMaxIter) {
    const CComplex S = Multiplier((*Z)[static_cast<std::size_t>(k)], dd, nPower);
    if (bDouble) {
      const CComplex p = Mul(dd, S);
      dd = {p.re + dcDouble.re, p.im + dcDouble.im};
    } else {
      d = Plus(Times(d, S), dc);
      dd = d.ToDouble();
    }
    ++k;
    ++pixel.nSteps;
    const CComplex& Zk = (*Z)[static_cast<std::size_t>(k)];
    const CComplex z{Zk.re + dd.re, Zk.im + dd.im};
    pixel.z = z;
    if (Norm(z) > dBailout) {
      pixel.bEscaped = true;
      return pixel;
    }
    if (pixel.nSteps == nMaxIter) return pixel;  // no step more needs the orbit
    if (bDouble) {
      const bool bCloser = MaxAbs(z) < MaxAbs(dd);
      if (k == nLast || (bRebase && bCanRestart && bCloser)) {
        if (!bCanRestart || (bRebase && !bCloser)) {
          // At the orbit's end and far from 0: restarting would cost it its precision.
          pixel.bNeedsReference = bRebase;
          return pixel;
        }
        dd = z;
        restart(k);
      }
      if (!doublesHold(MaxAbs(dd))) {  // sunk below the double range
        d = CFloatExp::From(dd);
        bDouble = false;
      }
    } else {
      // z in full: Z_k and a δ too small for a double may both be tiny.
      const CFloatExp zf = Plus(CFloatExp::From(Zk), d);
      const bool bCloser = zf.Log2Size() < d.Log2Size();
      if (k == nLast || (bRebase && bCanRestart && bCloser)) {
        if (!bCanRestart || (bRebase && !bCloser)) {
          pixel.bNeedsReference = bRebase;
          return pixel;
        }
        d = zf;
        dd = d.ToDouble();
        restart(k);
      }
      bDouble = doublesWill(d.Log2Size());
    }
  }
  return pixel;
}

CPerturbedPixel IteratePerturbed(const CReferenceOrbit& reference, const CFloatExp& dc,
                                 bool bZ0IsC, int nMaxIter, double dBailout, bool bRebase) {
  // z0 = c is the orbit's Z_1 = C moved by dc.
  const CPixelStart start{&reference, bZ0IsC ? 1 : 0, bZ0IsC ? dc : CFloatExp{}, dc};
  return IteratePerturbed(start, reference, nMaxIter, dBailout, bRebase);
}
