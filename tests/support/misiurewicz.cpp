#include "support/misiurewicz.h"

#include <mpfr.h>

namespace {

constexpr int kMaxNewtonSteps = 100;

struct CMpComplex {
  mpfr_t re, im;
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
};

// out ← a · b; out must be neither a nor b.
void Mul(CMpComplex& out, const CMpComplex& a, const CMpComplex& b) {
  mpfr_fmms(out.re, a.re, b.re, a.im, b.im, MPFR_RNDN);
  mpfr_fmma(out.im, a.re, b.im, a.im, b.re, MPFR_RNDN);
}

void Sub(CMpComplex& out, const CMpComplex& a, const CMpComplex& b) {
  mpfr_sub(out.re, a.re, b.re, MPFR_RNDN);
  mpfr_sub(out.im, a.im, b.im, MPFR_RNDN);
}

void Set(CMpComplex& out, const CMpComplex& a) {
  mpfr_set(out.re, a.re, MPFR_RNDN);
  mpfr_set(out.im, a.im, MPFR_RNDN);
}

// |a|² < 2^exponent.
bool NormBelow(const CMpComplex& a, long exponent, mpfr_t scratch) {
  mpfr_fmma(scratch, a.re, a.re, a.im, a.im, MPFR_RNDN);
  return mpfr_cmp_ui_2exp(scratch, 1, exponent) < 0;
}

// The orbit of 0 at c up to step k + 1, with dz/dc beside it.
struct COrbitEnd {
  CMpComplex zK, zNext, dK, dNext;  // z_k, z_{k+1}, dz_k/dc, dz_{k+1}/dc
  int nLanded = -1;                 // the first j ≤ k with z_{j+1} = z_j to half the bits
  explicit COrbitEnd(long nBits) : zK(nBits), zNext(nBits), dK(nBits), dNext(nBits) {}
};

void RunOrbit(const CMpComplex& c, int k, long nBits, COrbitEnd& end) {
  CMpComplex z(nBits), d(nBits), t(nBits), step(nBits);
  mpfr_t norm;
  mpfr_init2(norm, nBits);
  end.nLanded = -1;
  for (int j = 0; j <= k; ++j) {
    if (j == k) {
      Set(end.zK, z);
      Set(end.dK, d);
    }
    Mul(t, z, d);  // dz_{j+1}/dc = 2 z_j dz_j/dc + 1
    mpfr_mul_2ui(d.re, t.re, 1, MPFR_RNDN);
    mpfr_add_ui(d.re, d.re, 1, MPFR_RNDN);
    mpfr_mul_2ui(d.im, t.im, 1, MPFR_RNDN);
    Mul(t, z, z);  // z_{j+1} = z_j² + c
    mpfr_add(t.re, t.re, c.re, MPFR_RNDN);
    mpfr_add(t.im, t.im, c.im, MPFR_RNDN);
    Sub(step, t, z);
    if (end.nLanded < 0 && NormBelow(step, -nBits, norm)) end.nLanded = j;
    Set(z, t);
  }
  Set(end.zNext, z);
  Set(end.dNext, d);
  mpfr_clear(norm);
}

// Positional notation, which every reader of numbers takes, with as many digits as read
// back to x at its precision.
std::string Decimal(const mpfr_t x) {
  if (mpfr_zero_p(x)) return "0";
  mpfr_exp_t exponent = 0;  // x = 0.digits × 10^exponent
  char* digits = mpfr_get_str(nullptr, &exponent, 10, 0, x, MPFR_RNDN);
  std::string s = digits;
  mpfr_free_str(digits);
  std::string sign;
  if (s[0] == '-') {
    sign = "-";
    s.erase(0, 1);
  }
  if (exponent <= 0) return sign + "0." + std::string(-exponent, '0') + s;
  if (exponent >= static_cast<mpfr_exp_t>(s.size()))
    return sign + s + std::string(exponent - s.size(), '0');
  return sign + s.substr(0, exponent) + "." + s.substr(exponent);
}

}  // namespace

CMisiurewicz FindMisiurewicz(double seedRe, double seedIm, int nPreperiod, long nBits) {
  CMisiurewicz result;
  if (nPreperiod < 1) return result;
  CMpComplex c(nBits), f(nBits), df(nBits), step(nBits);
  COrbitEnd end(nBits);
  mpfr_t norm;
  mpfr_init2(norm, nBits);
  mpfr_set_d(c.re, seedRe, MPFR_RNDN);
  mpfr_set_d(c.im, seedIm, MPFR_RNDN);
  for (int n = 0; n < kMaxNewtonSteps; ++n) {
    RunOrbit(c, nPreperiod, nBits, end);
    Sub(f, end.zNext, end.zK);
    Sub(df, end.dNext, end.dK);
    mpfr_fmma(norm, df.re, df.re, df.im, df.im, MPFR_RNDN);
    if (mpfr_zero_p(norm)) break;  // a critical point of F: no step to take
    // step = F / F' = F · conj(F') / |F'|²
    mpfr_fmma(step.re, f.re, df.re, f.im, df.im, MPFR_RNDN);
    mpfr_fmms(step.im, f.im, df.re, f.re, df.im, MPFR_RNDN);
    mpfr_div(step.re, step.re, norm, MPFR_RNDN);
    mpfr_div(step.im, step.im, norm, MPFR_RNDN);
    Sub(c, c, step);
    if (NormBelow(step, -2 * (nBits - 16), norm)) {
      result.bConverged = true;
      break;
    }
    // The set lies within |c| ≤ 2: at |c| ≥ 4 Newton has lost its way.
    if (!NormBelow(c, 4, norm)) break;
  }
  RunOrbit(c, nPreperiod, nBits, end);
  mpfr_hypot(norm, end.zK.re, end.zK.im, MPFR_RNDN);
  result.dMultiplier = 2 * mpfr_get_d(norm, MPFR_RNDN);
  result.nPreperiod = end.nLanded;
  result.re = Decimal(c.re);
  result.im = Decimal(c.im);
  mpfr_clear(norm);
  return result;
}
