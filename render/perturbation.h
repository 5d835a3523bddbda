// A pixel of a deep picture iterated as its difference δ from a reference orbit Z:
// z_k = Z_k + δ_k, with δ_{k+1} = (Z_k + δ_k)ⁿ − Z_kⁿ + δc, in doubles, and in doubles with
// an exponent of their own (float_exp.h) while δ or δc lie below the double range. When
// the pixel's z comes closer to zero than its δ (or the reference has escaped before it),
// it restarts from the reference's beginning with δ = z, Z_0 being 0: the difference then
// never grows beyond what doubles carry for the pixel ("rebasing"), and no pixel shows a
// glitch.
#pragma once

#include "render/float_exp.h"
#include "render/pixel_rules.h"
#include "render/reference_orbit.h"

struct CPerturbedPixel {
  int nSteps = 0;   // steps made before |z|² exceeded the bailout; the limit when never
  bool bEscaped = false;
  CComplex z;       // where it ended, rounded to doubles
  int nRebases = 0;
};

// Iterates the pixel at c = C + dc (C the reference's c) from z0 = c (bZ0IsC) or z0 = 0.
// bRebase false is for showing what rebasing is for: pixels then go astray.
CPerturbedPixel IteratePerturbed(const CReferenceOrbit& reference, const CFloatExp& dc,
                                 bool bZ0IsC, int nMaxIter, double dBailout,
                                 bool bRebase = true);
