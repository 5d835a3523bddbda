// The steps every pixel of a deep picture may skip at the start of its reference orbit.
// While a pixel's difference δ is tiny, δ_k = A_k d + B_k d² + … for its first difference d
// (δc, or δ_0 in a Julia picture), with A_(k+1) = n Z_k^(n−1) A_k (+ 1 for δc) and
// B_(k+1) = n Z_k^(n−1) B_k + n(n−1)/2 Z_k^(n−2) A_k². Every pixel may skip the steps over
// which, for the largest d of the picture, B d² stays below a double's rounding of A d (the
// linear term is then δ as doubles would hold it) and A d stays far below Z_k (no pixel
// could have come near 0 and been rebased, nor stopped: the orbit's own steps are long and
// inside the bailout). A and B, and the largest d, keep exponents of their own: the
// coefficients of a picture 1e-100000 wide reach 1e100000.
#pragma once

#include <vector>

#include "plane/complex_plane.h"
#include "plane/wide_complex.h"

struct CSeriesSkipInput {
  int nStart = 0;        // the orbit's step pixels start at
  int nLimit = 0;        // their iteration limit: no skip reaches it
  int nPower = 2;        // z ← zⁿ + c
  bool bFromC = true;    // d is δc (A grows by 1 a step), not δ_0
  bool bZeroStart = false;  // δ starts at 0 (A_0 = 0): Mandelbrot pictures from z0 = 0
  double dLog2Radius = 0;   // log2 of the largest |d|
  // The loop pixels run: formula 1 stops on a short step, the others at the bailout.
  bool bConvergenceLoop = true;
  int nBailout = 4;
};

struct CSeriesSkip {
  int nSteps = 0;  // steps every pixel skips
  CWideComplex a = CWideComplex::Of({1, 0});  // A after them: δ = A d
};

// The skip on the orbit Z (its values rounded to doubles, from step 0).
CSeriesSkip SeriesSkip(const std::vector<CComplex>& Z, const CSeriesSkipInput& in);
