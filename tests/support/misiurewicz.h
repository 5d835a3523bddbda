// Misiurewicz parameters of z ← z² + c from z0 = 0 whose critical orbit lands on a
// repelling fixed point: the centres of the spirals of the seahorse and elephant valleys
// and their kin. Found by Newton's method in MPFR, for tests that need such a place to
// any depth.
#pragma once

#include <string>

struct CMisiurewicz {
  std::string re, im;  // decimal, with the digits that round-trip at the precision asked
  // The steps after which the orbit shows itself on the fixed point: the preperiod asked
  // for when the point is a proper one, fewer when it lands earlier (the caller rejects
  // it), −1 when it does not land within the preperiod asked for.
  int nPreperiod = -1;
  double dMultiplier = 0;  // |2 z_k|, the modulus of the fixed point's multiplier
  bool bConverged = false;
};

// Newton's method from the seed on F(c) = z_{k+1}(c) − z_k(c), k = nPreperiod, at nBits
// bits, until a step is below 2^−(nBits−16) or 100 steps are made. Every point whose orbit
// lands on a fixed point within k steps is a root of F, so nPreperiod of the result tells
// whether Newton found a proper one.
CMisiurewicz FindMisiurewicz(double seedRe, double seedIm, int nPreperiod, long nBits);
