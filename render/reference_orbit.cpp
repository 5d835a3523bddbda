/*
 * Iterates z ← zⁿ + c in MPFR arithmetic and keeps the orbit as pairs of doubles. Centre and start
 * value arrive as decimal strings, so they can carry more digits than a double holds. BitsForWidth
 * turns a picture width into a precision that a caller can hand to Compute. The helper structs own
 * the MPFR variables, so an early return frees them too.
 */
#include "render/reference_orbit.h"

#include <mpfr.h>

#include <cmath>

namespace {

// An MPFR complex number, freed with its scope.
struct CMpComplex {
  explicit CMpComplex(long nBits) {
    mpfr_init2(re, nBits);
    mpfr_init2(im, nBits);
    mpfr_set_zero(re, 1);
    mpfr_set_zero(im, 1);
  }
  ~CMpComplex() {
    mpfr_clear(re);
    mpfr_clear(im);
  }
  CMpComplex(const CMpComplex&) = delete;
  CMpComplex& operator=(const CMpComplex&) = delete;
  mpfr_t re, im;
};

struct CMpTemps {
  explicit CMpTemps(long nBits) {
    for (mpfr_t& t : t) mpfr_init2(t, nBits);
  }
  ~CMpTemps() {
    for (mpfr_t& t : t) mpfr_clear(t);
  }
  CMpTemps(const CMpTemps&) = delete;
  CMpTemps& operator=(const CMpTemps&) = delete;
  mpfr_t t[4];
};

// z ← z · w, in place.
void Multiply(CMpComplex& z, const CMpComplex& w, CMpTemps& tmp) {
  mpfr_mul(tmp.t[0], z.re, w.re, MPFR_RNDN);
  mpfr_mul(tmp.t[1], z.im, w.im, MPFR_RNDN);
  mpfr_mul(tmp.t[2], z.re, w.im, MPFR_RNDN);
  mpfr_mul(tmp.t[3], z.im, w.re, MPFR_RNDN);
  // Written only now, because all four products read the old z.
  mpfr_sub(z.re, tmp.t[0], tmp.t[1], MPFR_RNDN);
  mpfr_add(z.im, tmp.t[2], tmp.t[3], MPFR_RNDN);
}

}  // namespace

long CReferenceOrbit::BitsForWidth(double dLog10Width) {
  // The factor is log2(10): a log of -30 needs 100 bits, and 64 spare ones make 164. Widths of 1
  // or more stay at 64.
  const double bits = std::ceil(-dLog10Width * 3.3219280948873623) + 64;
  return static_cast<long>(std::max(bits, 64.0));
}

bool CReferenceOrbit::Compute(const CDeepCentre& c, int nPower, int nMaxIter, double dBailout,
                              long nBits, const std::atomic<bool>* cancel,
                              const CDeepCentre& z0) {
  m_orbit.clear();
  m_bEscaped = false;
  m_nPower = nPower;
  CMpComplex cc(nBits), z(nBits), base(nBits);
  CMpTemps tmp(nBits);
  if (mpfr_set_str(cc.re, c.re.c_str(), 10, MPFR_RNDN) != 0 ||
      mpfr_set_str(cc.im, c.im.c_str(), 10, MPFR_RNDN) != 0 ||
      mpfr_set_str(z.re, z0.re.c_str(), 10, MPFR_RNDN) != 0 ||
      mpfr_set_str(z.im, z0.im.c_str(), 10, MPFR_RNDN) != 0) {
    return false;
  }
  m_orbit.reserve(static_cast<std::size_t>(nMaxIter) + 1);
  m_orbit.push_back({mpfr_get_d(z.re, MPFR_RNDN), mpfr_get_d(z.im, MPFR_RNDN)});
  for (int k = 0; k < nMaxIter; ++k) {
    // Polled every 1024 steps; a cancelled run returns false and leaves the points stored so far.
    if (cancel && (k & 1023) == 0 && cancel->load(std::memory_order_relaxed)) return false;
    // z ← zⁿ + c
    mpfr_set(base.re, z.re, MPFR_RNDN);
    mpfr_set(base.im, z.im, MPFR_RNDN);
    // Multiplies nPower − 1 times by the saved old z, so a cube takes two products.
    for (int j = 1; j < nPower; ++j) Multiply(z, base, tmp);
    mpfr_add(z.re, z.re, cc.re, MPFR_RNDN);
    mpfr_add(z.im, z.im, cc.im, MPFR_RNDN);
    const CComplex zd{mpfr_get_d(z.re, MPFR_RNDN), mpfr_get_d(z.im, MPFR_RNDN)};
    m_orbit.push_back(zd);
    // dBailout is compared with the squared magnitude, and the escaping point is already stored as
    // the last entry.
    if (zd.re * zd.re + zd.im * zd.im > dBailout) {
      m_bEscaped = true;
      break;
    }
  }
  return true;
}
