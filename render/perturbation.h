// A pixel of a deep picture iterated as its difference δ from a reference orbit Z:
// z_k = Z_k + δ_k, with δ_{k+1} = (Z_k + δ_k)ⁿ − Z_kⁿ + δc, in doubles, and in doubles with
// an exponent of their own (float_exp.h) while δ or δc lie below the double range. When
// the pixel's z comes closer to zero than its δ (or the reference has escaped before it),
// it restarts from the reference's beginning with δ = z, Z_0 being 0: the difference then
// never grows beyond what doubles carry for the pixel ("rebasing"). A pixel that outlives
// the orbits it could restart on is told to take a reference of its own; so no pixel
// shows a glitch.
#pragma once

#include "render/float_exp.h"
#include "render/pixel_rules.h"
#include "render/reference_orbit.h"

struct CPerturbedPixel {
  int nSteps = 0;   // steps made before |z|² exceeded the bailout; the limit when never
  bool bEscaped = false;
  CComplex z;       // where it ended, rounded to doubles
  int nRebases = 0;
  // The orbit ended (escaped) with the pixel far from it and from 0: no restart keeps its
  // precision, and it needs a reference of its own (its steps so far are right).
  bool bNeedsReference = false;
};

// Where a pixel starts: on which orbit and at which of its steps, how far from it, and how
// far its c lies from the orbits' c (nothing, in a Julia picture).
struct CPixelStart {
  const CReferenceOrbit* orbit = nullptr;
  int nIndex = 0;
  CFloatExp d0;
  CFloatExp dc;
};

// Iterates a pixel from its start; it restarts on `critical`, the orbit from z0 = 0 at the
// same c. Orbits that have not escaped must reach the limit from where pixels start on
// them (one step more for z0 = c). bRebase false iterates as plain perturbation does,
// without rebasing, restarting a pixel that outlives its orbit regardless: it is there to
// show what rebasing is for (pixels go astray).
CPerturbedPixel IteratePerturbed(const CPixelStart& start, const CReferenceOrbit& critical,
                                 int nMaxIter, double dBailout, bool bRebase = true);

// A Mandelbrot pixel at c = C + dc (C the reference's c), from z0 = c (bZ0IsC) or z0 = 0.
CPerturbedPixel IteratePerturbed(const CReferenceOrbit& reference, const CFloatExp& dc,
                                 bool bZ0IsC, int nMaxIter, double dBailout,
                                 bool bRebase = true);
