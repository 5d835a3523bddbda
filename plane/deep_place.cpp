#include "plane/deep_place.h"

#include <mpfr.h>

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <cmath>
#include <cstdio>

#include "engine/deep_formulas.h"
#include "persist/magnification_range.h"

namespace {

// An MPFR number, freed with its scope.
class CMp {
 public:
  explicit CMp(long nBits) { mpfr_init2(m_v, nBits); }
  ~CMp() { mpfr_clear(m_v); }
  CMp(const CMp&) = delete;
  CMp& operator=(const CMp&) = delete;
  mpfr_ptr get() { return m_v; }
  operator mpfr_ptr() { return m_v; }

 private:
  mpfr_t m_v;
};

std::string Printed(const char* format, int nDigits, mpfr_ptr v) {
  char* text = nullptr;
  if (mpfr_asprintf(&text, format, nDigits, v) < 0 || !text) return "0";
  std::string s = text;
  mpfr_free_str(text);
  return s;
}

// The decimals of a place or point shown in full; deeper, the status line cuts the centre
// there and the coordinate pane tells the point from the picture's middle.
constexpr int kShownDecimals = 24;

// log2 of a positive MPFR number, to a double's precision.
double Log2Of(mpfr_ptr v) {
  long e = 0;
  const double m = mpfr_get_d_2exp(&e, v, MPFR_RNDN);
  return std::log2(m) + static_cast<double>(e);
}

}  // namespace

double Log2Magnification(const CParameterSet& p) {
  if (!DeepPlaceHolds(p)) return std::log2(p.m_dMagnification);
  CMp mag(64);
  mpfr_set_str(mag, p.m_deep.strMagnification.c_str(), 10, MPFR_RNDN);
  return Log2Of(mag);
}

namespace {

// The bits the centre of a place of this magnification needs, with room for the pixels
// and for the orbit's growth in error.
long BitsFor(double dLog2Magnification) {
  return std::max(64L, static_cast<long>(std::ceil(dLog2Magnification)) + 80);
}

// Decimals after the point that tell apart plane points 2^log2Step apart (clamped before
// the cast: a step that is no number asks for one).
int DecimalsFor(double dLog2Step) {
  const double decimals = std::ceil(-dLog2Step * 0.30102999566398120) + 1;
  if (!(decimals >= 1)) return 1;
  return static_cast<int>(std::min(decimals, static_cast<double>(1 << 20)));
}

// mag moved into the range a place may have (IsMagnificationInRange): no number, and
// those not above 0, to its least, the rest to the nearer end. Callers refuse places
// beyond it before they get here; this keeps a frame defined whatever it is given. True
// when it moved.
bool ClampToRange(mpfr_ptr mag) {
  // 2^3321928 lies just below 10^1000000.
  constexpr long kGreatestLog2 =
      static_cast<long>(kMagnificationExponentLimit * 3.3219280948873623);
  const bool bLow = mpfr_nan_p(mag) || mpfr_sgn(mag) <= 0 ||
                    (mpfr_regular_p(mag) && mpfr_get_d(mag, MPFR_RNDN) < kLeastMagnification);
  if (bLow) {
    mpfr_set_d(mag, kLeastMagnification, MPFR_RNDN);
    return true;
  }
  if (mpfr_inf_p(mag) || mpfr_get_exp(mag) > kGreatestLog2) {
    mpfr_set_ui_2exp(mag, 1, kGreatestLog2, MPFR_RNDN);
    return true;
  }
  return false;
}

// (frame centre + v · 2^−nScale) into re, im.
void FramePoint(const CDeepFrame& frame, CComplex v, mpfr_ptr re, mpfr_ptr im, long nBits) {
  CMp offset(64);
  mpfr_set_str(re, frame.re.c_str(), 10, MPFR_RNDN);
  mpfr_set_str(im, frame.im.c_str(), 10, MPFR_RNDN);
  mpfr_set_d(offset, v.re, MPFR_RNDN);
  mpfr_mul_2si(offset, offset, -frame.nScale, MPFR_RNDN);
  mpfr_add(re, re, offset, MPFR_RNDN);
  mpfr_set_d(offset, v.im, MPFR_RNDN);
  mpfr_mul_2si(offset, offset, -frame.nScale, MPFR_RNDN);
  mpfr_add(im, im, offset, MPFR_RNDN);
  (void)nBits;
}

}  // namespace

double Log2PixelStep(const CDeepFrame& frame, CSize size) {
  const double w = std::max(size.cx, 1), h = std::max(size.cy, 1);
  // The window is 2r (1 + w/h) / 2 · 2 wide for r = 2 / magnification (StretchedToAspect).
  return 1.0 - frame.dLog2Magnification + std::log2((1.0 + w / h) / w);
}

bool NeedsDeep(const CParameterSet& p, CSize size) {
  if (size.cx <= 0 || size.cy <= 0) return false;
  if (p.m_bJulia && !p.m_bJuliaFixed) return false;  // drawn whole, about the origin
  CDeepFrame frame;
  frame.dLog2Magnification = Log2Magnification(p);
  const double step = Log2PixelStep(frame, size);
  if (!std::isfinite(step)) return false;
  if (step < -1000) return true;
  const double big = std::max(std::fabs(p.m_dCenterX), std::fabs(p.m_dCenterY));
  if (!(big > 0) || !std::isfinite(big)) return false;
  // A unit in the last place of big is 2^(floor(log2 big) − 52): pixels closer than two
  // of them are placed no better than a quarter of a pixel.
  return step < std::floor(std::log2(big)) - 51;
}

bool MovesInDeepFrame(const CParameterSet& p, CSize size) {
  if (size.cx <= 0 || size.cy <= 0 || (p.m_bJulia && !p.m_bJuliaFixed)) return false;
  return DeepPlaceHolds(p) || p.m_dMagnification > 0x1p20 || NeedsDeep(p, size);
}

bool DeepCovers(const CParameterSet& p) {
  return frm::FindDeepFormula(p.m_nFormula) && !p.m_bInsideOut &&
         (!p.m_bJulia || p.m_bJuliaFixed);
}

CDeepFrame DeepFrameOf(const CParameterSet& p) {
  CDeepFrame f;
  CMp mag(64);
  if (DeepPlaceHolds(p)) {
    f.re = p.m_deep.strCenterRe;
    f.im = p.m_deep.strCenterIm;
    f.magnification = p.m_deep.strMagnification;
    mpfr_set_str(mag, f.magnification.c_str(), 10, MPFR_RNDN);
  } else {
    // A double's exact value: 64 bits hold it whole.
    CMp v(64);
    mpfr_set_d(v, p.m_dCenterX, MPFR_RNDN);
    f.re = Printed("%.*Re", 24, v);
    mpfr_set_d(v, p.m_dCenterY, MPFR_RNDN);
    f.im = Printed("%.*Re", 24, v);
    mpfr_set_d(mag, p.m_dMagnification, MPFR_RNDN);
    f.magnification = Printed("%.*Rg", 17, mag);
  }
  if (ClampToRange(mag)) f.magnification = Printed("%.*Rg", 17, mag);
  f.dLog2Magnification = Log2Of(mag);
  // MPFR's exponent e (mag = m · 2^e, m in [1/2, 1)) gives floor(log2 mag) exactly, where
  // the double logarithm of a magnification just below a power of two rounds up to it.
  f.nScale = static_cast<std::int64_t>(mpfr_get_exp(mag)) - 1;
  mpfr_mul_2si(mag, mag, -f.nScale, MPFR_RNDN);
  f.dMagnification = mpfr_get_d(mag, MPFR_RNDN);
  f.nBits = BitsFor(f.dLog2Magnification);
  return f;
}

bool MoveDeepPlace(CParameterSet& p, const CDeepFrame& frame, const CPlacement& to) {
  const double ratio = to.dMagnification / frame.dMagnification;
  if (!(ratio > 0) || !std::isfinite(ratio) || !std::isfinite(to.centre.re) ||
      !std::isfinite(to.centre.im)) {
    return false;
  }
  CMp mag(64);
  mpfr_set_str(mag, frame.magnification.c_str(), 10, MPFR_RNDN);
  mpfr_mul_d(mag, mag, ratio, MPFR_RNDN);
  // A zoom beyond the range stops where it is.
  const std::string magnification = Printed("%.*Rg", 17, mag);
  if (!IsMagnificationInRange(magnification)) return false;
  const double log2Mag = Log2Of(mag);
  const long bits = std::max(frame.nBits, BitsFor(log2Mag)) + 16;
  CMp re(bits), im(bits);
  FramePoint(frame, to.centre, re, im, bits);
  const int decimals = DecimalsFor(-static_cast<double>(BitsFor(log2Mag)));
  SetDeepPlace(p, Printed("%.*Rf", decimals, re), Printed("%.*Rf", decimals, im), magnification);
  return true;
}

CPlacement PlacementInFrame(const CDeepFrame& frame, const CParameterSet& p) {
  const CDeepFrame to = DeepFrameOf(p);
  const long bits = std::max(frame.nBits, to.nBits) + 16;
  CMp a(bits), b(bits);
  CPlacement place;
  const auto offset = [&](const std::string& x, const std::string& y) {
    mpfr_set_str(a, x.c_str(), 10, MPFR_RNDN);
    mpfr_set_str(b, y.c_str(), 10, MPFR_RNDN);
    mpfr_sub(a, a, b, MPFR_RNDN);
    mpfr_mul_2si(a, a, frame.nScale, MPFR_RNDN);
    return mpfr_get_d(a, MPFR_RNDN);
  };
  place.centre = {offset(to.re, frame.re), offset(to.im, frame.im)};
  place.dMagnification = std::exp2(to.dLog2Magnification - static_cast<double>(frame.nScale));
  return place;
}

void SetDeepPlace(CParameterSet& p, const std::string& re, const std::string& im,
                  const std::string& magnification) {
  CDeepPlace& d = p.m_deep;
  d.strCenterRe = re;
  d.strCenterIm = im;
  d.strMagnification = magnification;
  // The nearest doubles: strtod rounds correctly, whatever the length.
  d.dCenterX = std::strtod(re.c_str(), nullptr);
  d.dCenterY = std::strtod(im.c_str(), nullptr);
  d.dMagnification = std::min(std::strtod(magnification.c_str(), nullptr), DBL_MAX);
  p.m_dCenterX = d.dCenterX;
  p.m_dCenterY = d.dCenterY;
  p.m_dMagnification = d.dMagnification;
}

void DeepPoint(const CDeepFrame& frame, CComplex v, CComplex t, long nBits, std::string& re,
               std::string& im) {
  CMp x(nBits), y(nBits), a(nBits), b(nBits);
  FramePoint(frame, v, x, y, nBits);
  if (!(t == CComplex{1, 0})) {  // (t.re x − t.im y) + i (t.im x + t.re y)
    mpfr_mul_d(a, x, t.re, MPFR_RNDN);
    mpfr_mul_d(b, y, t.im, MPFR_RNDN);
    mpfr_sub(a, a, b, MPFR_RNDN);
    mpfr_mul_d(b, x, t.im, MPFR_RNDN);
    mpfr_mul_d(y, y, t.re, MPFR_RNDN);
    mpfr_add(y, y, b, MPFR_RNDN);
    mpfr_set(x, a, MPFR_RNDN);
  }
  const int digits = static_cast<int>(nBits * 0.30102999566398120) + 8;
  re = Printed("%.*Re", digits, x);
  im = Printed("%.*Re", digits, y);
}

std::string DeepPointText(const CDeepFrame& frame, CComplex v, const CPlaneRect& window,
                          CSize size) {
  const double stepX = (window.dRight - window.dLeft) / std::max(size.cx, 1);
  const double stepY = (window.dTop - window.dBottom) / std::max(size.cy, 1);
  const double dLog2Step = std::log2(std::min(stepX, stepY)) - static_cast<double>(frame.nScale);
  const int decimals = DecimalsFor(dLog2Step);
  if (decimals > kShownDecimals) {
    // From the picture's middle, in pixels and in plane units (exact in the frame's doubles).
    const CComplex middle{(window.dLeft + window.dRight) / 2, (window.dBottom + window.dTop) / 2};
    const CComplex d{v.re - middle.re, v.im - middle.im};
    CMp re(64), im(64);
    mpfr_set_d(re, d.re, MPFR_RNDN);
    mpfr_mul_2si(re, re, -frame.nScale, MPFR_RNDN);
    mpfr_set_d(im, std::fabs(d.im), MPFR_RNDN);
    mpfr_mul_2si(im, im, -frame.nScale, MPFR_RNDN);
    char pixels[64];  // to half a pixel: a corner of a picture of odd size lies between
    std::snprintf(pixels, sizeof pixels, "  (%+g, %+g px)", std::round(d.re / stepX * 2) / 2,
                  std::round(d.im / stepY * 2) / 2);
    const std::string x = d.re == 0 ? "0" : Printed("%+.*Re", 5, re);
    const std::string y = d.im == 0 ? "0" : Printed("%.*Re", 5, im);
    return "center " + x + (d.im < 0 ? " - " : " + ") + y + "i" + pixels;
  }
  const long bits = frame.nBits + 16;
  CMp re(bits), im(bits);
  FramePoint(frame, v, re, im, bits);
  const bool bNegative = mpfr_sgn(im.get()) < 0;
  mpfr_abs(im, im, MPFR_RNDN);
  return Printed("%.*Rf", decimals, re) + (bNegative ? " - " : " + ") +
         Printed("%.*Rf", decimals, im) + "i";
}

std::string DeepPlaceText(const CDeepFrame& frame, CSize size) {
  const int decimals = DecimalsFor(Log2PixelStep(frame, size));
  const int shown = std::min(decimals, kShownDecimals);
  const char* more = decimals > shown ? "\u2026" : "";  // an ellipsis: digits left out
  const long bits = frame.nBits + 16;
  CMp re(bits), im(bits), mag(64);
  FramePoint(frame, {0, 0}, re, im, bits);
  mpfr_set_str(mag, frame.magnification.c_str(), 10, MPFR_RNDN);
  // Cut toward zero, the digits shown are the first of the full centre's.
  return "Center_R=" + Printed("%.*RZf", shown, re) + more +
         ", Center_I=" + Printed("%.*RZf", shown, im) + more + ", M=" + Printed("%.*Re", 6, mag);
}

CZoomAnchor AnchorAt(const CShownPlace& shown, CSize size, int x, int y) {
  CZoomAnchor anchor{x, y, size, {}, {}, PointOfPixel(shown.window, size, x, y)};
  if (shown.deep) {
    const CDeepFrame& frame = *shown.deep;
    DeepPoint(frame, anchor.near, {1, 0}, frame.nBits + 64, anchor.re, anchor.im);
    anchor.near = {std::strtod(anchor.re.c_str(), nullptr),
                   std::strtod(anchor.im.c_str(), nullptr)};
    return anchor;
  }
  // A double is an integer times 2^(e − 53), e its binary exponent: 53 − e decimals hold
  // it exactly.
  CMp v(64);
  for (auto [value, text] : {std::pair{anchor.near.re, &anchor.re},
                             std::pair{anchor.near.im, &anchor.im}}) {
    int e = 0;
    std::frexp(value, &e);
    mpfr_set_d(v, value, MPFR_RNDN);
    *text = Printed("%.*Rf", std::max(1, 53 - e), v);
  }
  return anchor;
}

void PinToAnchor(CParameterSet& p, const CZoomAnchor& anchor) {
  const CDeepFrame frame = DeepFrameOf(p);
  const CComplex offset =
      PointOfPixel(WindowAround(frame.Placement(), anchor.size), anchor.size, anchor.x, anchor.y);
  const long bits = frame.nBits + 16 +
                    static_cast<long>(3.33 * static_cast<double>(
                                                 std::max(anchor.re.size(), anchor.im.size())));
  CMp re(bits), im(bits), d(64);
  const auto pinned = [&](mpfr_ptr to, const std::string& at, double dOffset) {
    mpfr_set_str(to, at.c_str(), 10, MPFR_RNDN);
    mpfr_set_d(d, dOffset, MPFR_RNDN);
    mpfr_mul_2si(d, d, -frame.nScale, MPFR_RNDN);
    mpfr_sub(to, to, d, MPFR_RNDN);
  };
  pinned(re, anchor.re, offset.re);
  pinned(im, anchor.im, offset.im);
  const int decimals = DecimalsFor(-static_cast<double>(frame.nBits));
  SetDeepPlace(p, Printed("%.*Rf", decimals, re), Printed("%.*Rf", decimals, im),
               frame.magnification);
}

std::string ZoomMagnification(const std::string& end, int nFrames, int k,
                              const std::string& factor, const std::string& start) {
  if (k >= nFrames) return end;
  if (k <= 1 && factor.empty()) return start;
  // Enough bits that the logarithm of a magnification with a nine-digit exponent keeps
  // more than a double's precision.
  constexpr long kBits = 192;
  CMp log(kBits), step(kBits), m(kBits);
  mpfr_set_str(m, end.c_str(), 10, MPFR_RNDN);
  mpfr_log(log, m, MPFR_RNDN);
  if (!factor.empty()) {
    mpfr_set_str(step, factor.c_str(), 10, MPFR_RNDN);
    mpfr_log(step, step, MPFR_RNDN);
  } else {
    mpfr_set_str(step, start.c_str(), 10, MPFR_RNDN);
    mpfr_log(step, step, MPFR_RNDN);
    mpfr_sub(step, log, step, MPFR_RNDN);
    mpfr_div_si(step, step, nFrames - 1, MPFR_RNDN);
  }
  mpfr_mul_si(step, step, nFrames - k, MPFR_RNDN);
  mpfr_sub(log, log, step, MPFR_RNDN);
  mpfr_exp(m, log, MPFR_RNDN);
  return Printed("%.*Rg", 17, m);
}

bool ScaleMagnification(CParameterSet& p, double dFactor) {
  if (!(dFactor > 0) || !std::isfinite(dFactor)) return false;
  if (!DeepPlaceHolds(p)) {
    const double m = p.m_dMagnification * dFactor;
    if (!IsMagnificationInRange(m)) return false;
    p.m_dMagnification = m;
    return true;
  }
  CMp mag(64);
  mpfr_set_str(mag, p.m_deep.strMagnification.c_str(), 10, MPFR_RNDN);
  mpfr_mul_d(mag, mag, dFactor, MPFR_RNDN);
  const std::string magnification = Printed("%.*Rg", 17, mag);
  if (!IsMagnificationInRange(magnification)) return false;
  const std::string re = p.m_deep.strCenterRe, im = p.m_deep.strCenterIm;
  SetDeepPlace(p, re, im, magnification);
  return true;
}
