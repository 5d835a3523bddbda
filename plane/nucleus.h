// The nucleus of a minibrot near a deep Mandelbrot picture: the point whose orbit from 0
// comes back to 0 exactly after its period, so that its orbit never escapes. A reference
// there serves every pixel about the minibrot for as long as it follows the minibrot's
// cycle, and its period tells pixels inside the minibrot from pixels outside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "plane/complex_plane.h"

// The periods of the nuclei near the orbit's point, lowest first (at most nMost): the
// steps k at which |Z_k| / |dz_k/dc|, to first order the distance from the point to a
// nucleus of period k, falls to a new low, once it is below 2^dLog2Radius and Z_k is near
// 0. Z is the point's orbit from 0, rounded to doubles.
std::vector<int> NucleusPeriods(const std::vector<CComplex>& Z, int nPower,
                                double dLog2Radius, std::size_t nMost);

// The nucleus of period nPeriod found by Newton's method on z_P(c) = 0 from the orbit's
// point, each iterate's orbit followed as its difference from Z; into at its offset from
// that point in units of 2^−nScale. False when the iteration does not settle, or settles
// farther away than 2^dLog2Within.
bool NucleusNear(const std::vector<CComplex>& Z, int nPower, int nPeriod, std::int64_t nScale,
                 double dLog2Within, CComplex& at);
