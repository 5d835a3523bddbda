#include "render/perturbation.h"

namespace {

double Norm(CComplex a) { return a.re * a.re + a.im * a.im; }

// (Z + δ)ⁿ − Zⁿ + dc, as δ · Σ_{j<n} (Z + δ)^j Z^(n−1−j): no difference of two large
// numbers is ever taken, so δ keeps its relative precision however small it is.
CComplex Step(CComplex Z, CComplex d, CComplex dc, int nPower) {
  if (nPower == 2) {
    const CComplex twoZPlusD{2 * Z.re + d.re, 2 * Z.im + d.im};
    const CComplex p = Mul(twoZPlusD, d);
    return {p.re + dc.re, p.im + dc.im};
  }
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
  const CComplex p = Mul(d, sum);
  return {p.re + dc.re, p.im + dc.im};
}

}  // namespace

CPerturbedPixel IteratePerturbed(const CReferenceOrbit& reference, CComplex dc, bool bZ0IsC,
                                 int nMaxIter, double dBailout, bool bRebase) {
  const std::vector<CComplex>& Z = reference.Orbit();
  const int nLast = static_cast<int>(Z.size()) - 1;
  CPerturbedPixel pixel;
  // z0 = c is the reference's Z_1 = C moved by dc.
  int k = bZ0IsC && nLast >= 1 ? 1 : 0;
  CComplex d = bZ0IsC ? dc : CComplex{0, 0};
  if (bZ0IsC && nLast < 1) d = dc;  // a reference of no steps: c itself from Z_0 = 0
  while (pixel.nSteps < nMaxIter) {
    d = Step(Z[static_cast<std::size_t>(k)], d, dc, reference.Power());
    ++k;
    ++pixel.nSteps;
    const CComplex& Zk = Z[static_cast<std::size_t>(k)];
    const CComplex z{Zk.re + d.re, Zk.im + d.im};
    if (Norm(z) > dBailout) {
      pixel.bEscaped = true;
      pixel.z = z;
      return pixel;
    }
    if (k == nLast || (bRebase && Norm(z) < Norm(d))) {
      d = z;  // Z_0 = 0
      k = 0;
      ++pixel.nRebases;
    }
    pixel.z = z;
  }
  return pixel;
}
