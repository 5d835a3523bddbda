/*
 * Carries the values of three dialogs between text fields and the view: Fill formats the view's
 * current values as text, and Apply parses the text back. Apply parses into locals first and calls
 * the view once, after the last field has passed, so a rejected field leaves the view as it was.
 * The error returned is that of the first bad field, and an empty optional means the values were
 * handed over.
 */
#include "render/parameter_forms.h"

#include "persist/magnification_range.h"
#include "render/plovenar_view.h"

// The position here is the field's index in Fill, in Apply and in the error returned, so a
// reordering must change all three together.
const std::array<const char*, CParametersForm::kFields> CParametersForm::kLabels = {
    "Magnif",       "X Mid",        "Y Mid",   "M-set max =",     "Bailout =",
    "Julia X =",    "Julia Y =",    "Bay Factor 1", "Bay Factor 2", "Strands",
    "Lower watermark", "Upper watermark"};

void CParametersForm::Fill(const CPlovenarView& view) {
  const CParameterValues v = view.ParameterDialogValues();
  // The lower watermark comes before the upper one, the reverse of their order in
  // CParameterValues.
  m_strFields = {FormatRealField(v.dMagnification), FormatRealField(v.dCenterX),
                 FormatRealField(v.dCenterY),       FormatIntField(v.nMaxIter),
                 FormatRealField(v.dBailout),       FormatRealField(v.dJuliaX),
                 FormatRealField(v.dJuliaY),        FormatRealField(v.dBayFactor1),
                 FormatRealField(v.dBayFactor2),    FormatRealField(v.dStrands),
                 FormatRealField(v.dLowerWatermark), FormatRealField(v.dUpperWatermark)};
}

std::optional<CFieldError> CParametersForm::Apply(CPlovenarView& view) const {
  CParameterValues v;
  // The null entry at index 3 marks the one integer field, "M-set max =", which the loop reads
  // into v.nMaxIter instead.
  double* reals[kFields] = {&v.dMagnification, &v.dCenterX,    &v.dCenterY,     nullptr,
                            &v.dBailout,       &v.dJuliaX,     &v.dJuliaY,      &v.dBayFactor1,
                            &v.dBayFactor2,    &v.dStrands,    &v.dLowerWatermark,
                            &v.dUpperWatermark};
  // The magnification's range is tested within its own turn, so with both field 0 out of range and
  // field 4 unreadable, field 0 is reported.
  for (int i = 0; i < kFields; ++i) {
    const auto error = reals[i] ? ExchangeRealField(i, m_strFields[i], *reals[i])
                                : ExchangeIntField(i, m_strFields[i], v.nMaxIter);
    if (error) return error;
    // A deep place beyond the doubles shows their greatest, which reads back as infinity.
    if (i == 0 && !IsMagnificationInRange(v.dMagnification)) {
      return CFieldError{0, "Please enter a magnification between 1e-300 and "
                            "1.79769313486231e+308."};
    }
  }
  view.OnParameters(v);
  return std::nullopt;
}

// The index is the preset number handed to the view: 2 is "320 * 240", and 10, "Custom", takes the
// typed sizes.
const std::array<const char*, 11> CImageSizeForm::kChoices = {
    "160 * 120",  "256 * 256",   "320 * 240",   "640 * 480",   "800 * 600", "1024 * 768",
    "1280 * 960", "1600 * 1200", "2560 * 1920", "3564 * 2784", "Custom"};

void CImageSizeForm::Fill(const CPlovenarView& view) {
  m_nChoice = view.SizePreset();
  m_strX = FormatIntField(view.ImageSize().cx);
  m_strY = FormatIntField(view.ImageSize().cy);
}

std::optional<CFieldError> CImageSizeForm::Apply(CPlovenarView& view) const {
  int x = 0, y = 0;
  // Both sizes are read whatever the choice, so an unreadable X stops the form even with a preset
  // selected.
  if (auto error = ExchangeIntField(0, m_strX, x, 1, 32000)) return error;
  if (auto error = ExchangeIntField(1, m_strY, y, 1, 32000)) return error;
  view.OnImageSize(m_nChoice, x, y);
  return std::nullopt;
}

const std::array<const char*, 5> COrientationForm::kLines = {
    "The Orientation option will rotate a fractal by changing the initial value of \"c\"",
    "To rotate 45 degrees, Enter Real = 1 and Imaginary = 1.",
    "To rotate 90 degrees, Enter Real = 0 and Imaginary = 1.",
    "Note: This option will set \"Zero-Init\" flag to TRUE.",
    "Some formulae will not draw with the \"Zero-Init\" set"};

void COrientationForm::Fill(const CPlovenarView& view) {
  m_strRe = FormatRealField(view.Params().m_dOrientRe);
  m_strIm = FormatRealField(view.Params().m_dOrientIm);
}

std::optional<CFieldError> COrientationForm::Apply(CPlovenarView& view) const {
  double re = 0, im = 0;
  if (auto error = ExchangeRealField(0, m_strRe, re)) return error;
  // The imaginary part is read before the view is called, so an error here doesn't leave a new
  // real part with the old imaginary one.
  if (auto error = ExchangeRealField(1, m_strIm, im)) return error;
  view.OnOrientation(re, im);
  return std::nullopt;
}
