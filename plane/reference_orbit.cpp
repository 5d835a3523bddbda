/*
 * Iterates one orbit in MPFR and keeps each value rounded to doubles. Compute resets the state and
 * stores the settings, then Iterate runs the steps; Extend hands Iterate the last value to carry
 * on from. That value travels between runs as decimal text in m_last, because the doubles in
 * m_orbit have lost its lower digits.
 */
#include "plane/reference_orbit.h"

#include <mpfr.h>

#include <algorithm>
#include <cmath>

#include "engine/deep_formulas.h"

namespace {

// Stops the build if a deep formula takes another kind of step, which Iterate would compute
// wrongly.
static_assert(frm::AllStepsAre(frm::EDeepStep::kPowerPlusC), "Iterate knows zⁿ + c only");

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
  // A copy would share the limbs mpfr_t points to, and both destructors would free them.
  CMpComplex(const CMpComplex&) = delete;
  CMpComplex& operator=(const CMpComplex&) = delete;
  mpfr_t re, im;
};

struct CMpTemps {
  explicit CMpTemps(long nBits) {
    for (mpfr_t& v : t) mpfr_init2(v, nBits);
  }
  ~CMpTemps() {
    for (mpfr_t& v : t) mpfr_clear(v);
  }
  CMpTemps(const CMpTemps&) = delete;
  CMpTemps& operator=(const CMpTemps&) = delete;
  mpfr_t t[4];
};

// z ← z · w, in place.
void Multiply(CMpComplex& z, const CMpComplex& w, CMpTemps& tmp) {
  // All four products are taken before z is written, as each part of the result needs both old
  // parts.
  mpfr_mul(tmp.t[0], z.re, w.re, MPFR_RNDN);
  mpfr_mul(tmp.t[1], z.im, w.im, MPFR_RNDN);
  mpfr_mul(tmp.t[2], z.re, w.im, MPFR_RNDN);
  mpfr_mul(tmp.t[3], z.im, w.re, MPFR_RNDN);
  mpfr_sub(z.re, tmp.t[0], tmp.t[1], MPFR_RNDN);
  mpfr_add(z.im, tmp.t[2], tmp.t[3], MPFR_RNDN);
}

}  // namespace

bool CReferenceOrbit::Compute(const CDeepCentre& c, int nPower, int nMaxIter, double dBailout,
                              long nBits, const std::atomic<bool>* cancel,
                              const CDeepCentre& z0, std::atomic<int>* pnDone) {
  m_orbit.clear();
  m_bEscaped = false;
  m_nStillFrom = INT_MAX;
  m_nPower = nPower;
  m_c = c;
  m_dBailout = dBailout;
  m_nBits = nBits;
  // Room for the steps most orbits take, not for the limit: an orbit that escapes early
  // must not hold (or fail for want of) the address space of a limit of 2^31 steps.
  constexpr int kReservedSteps = 1 << 22;  // 64 MiB
  m_orbit.reserve(static_cast<std::size_t>(std::clamp(nMaxIter, 0, kReservedSteps)) + 1);
  return Iterate(z0, nMaxIter, cancel, pnDone);
}

bool CReferenceOrbit::Extend(int nMaxIter, const std::atomic<bool>* cancel,
                             std::atomic<int>* pnDone) {
  if (m_bEscaped || m_orbit.empty() || nMaxIter <= Steps()) return true;
  m_orbit.pop_back();  // Iterate puts the last value back first
  return Iterate(m_last, nMaxIter - Steps(), cancel, pnDone);
}

bool CReferenceOrbit::Iterate(const CDeepCentre& from, int nSteps,
                              const std::atomic<bool>* cancel, std::atomic<int>* pnDone) {
  const long nBits = m_nBits;
  CMpComplex cc(nBits), z(nBits), base(nBits);
  CMpTemps tmp(nBits);
  // mpfr_set_str gives 0 only when the whole string is a number.
  if (mpfr_set_str(cc.re, m_c.re.c_str(), 10, MPFR_RNDN) != 0 ||
      mpfr_set_str(cc.im, m_c.im.c_str(), 10, MPFR_RNDN) != 0 ||
      mpfr_set_str(z.re, from.re.c_str(), 10, MPFR_RNDN) != 0 ||
      mpfr_set_str(z.im, from.im.c_str(), 10, MPFR_RNDN) != 0) {
    return false;
  }
  m_orbit.push_back({mpfr_get_d(z.re, MPFR_RNDN), mpfr_get_d(z.im, MPFR_RNDN)});
  for (int k = 0; k < nSteps; ++k) {
    // Polled every 1024 steps to keep the loop cheap, and at k = 0, so a cancel already set stops
    // it before the first step.
    if ((k & 1023) == 0) {
      if (cancel && cancel->load(std::memory_order_relaxed)) return false;
      if (pnDone) pnDone->store(Steps(), std::memory_order_relaxed);
      if (m_progress && (k & 16383) == 0 && k > 0) m_progress();
    }
    // z ← zⁿ + c
    mpfr_set(base.re, z.re, MPFR_RNDN);
    mpfr_set(base.im, z.im, MPFR_RNDN);
    // base keeps the old z, so n − 1 products give zⁿ (two for n = 3), and the stillness test
    // below can compare against it.
    for (int j = 1; j < m_nPower; ++j) Multiply(z, base, tmp);
    mpfr_add(z.re, z.re, cc.re, MPFR_RNDN);
    mpfr_add(z.im, z.im, cc.im, MPFR_RNDN);
    const CComplex zd{mpfr_get_d(z.re, MPFR_RNDN), mpfr_get_d(z.im, MPFR_RNDN)};
    // Compared in full precision, since doubles can agree while the orbit still moves. The new
    // value is not yet stored, so Steps() is the old value's index: z = 0 with c = 0 is still from
    // step 0.
    if (m_nStillFrom == INT_MAX && mpfr_equal_p(z.re, base.re) && mpfr_equal_p(z.im, base.im)) {
      m_nStillFrom = Steps();
    }
    m_orbit.push_back(zd);
    if (zd.re * zd.re + zd.im * zd.im > m_dBailout) {
      m_bEscaped = true;
      break;
    }
  }
  if (pnDone) pnDone->store(Steps(), std::memory_order_relaxed);
  // The last value in full, for Extend.
  if (!m_bEscaped) {
    char* text = nullptr;
    // Bits times log10(2), plus 8 spare digits, so that reading the text back at this precision
    // restores the same value: 64 bits give 19 + 8 = 27 digits after the point.
    const int digits = static_cast<int>(nBits * 0.30102999566398120) + 8;
    mpfr_asprintf(&text, "%.*Re", digits, z.re);
    m_last.re = text;
    mpfr_free_str(text);
    mpfr_asprintf(&text, "%.*Re", digits, z.im);
    m_last.im = text;
    mpfr_free_str(text);
  }
  return true;
}
