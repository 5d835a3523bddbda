/*
 * Carries three forms between text fields and the view. Each Fill formats the view's current
 * values; each Apply parses all its fields into locals and calls the view's operation only after
 * the last one passes, so an error returns with the view untouched. The field number in an error
 * is the field's index in its form.
 */
#include "view/parameter_forms.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>

#include "persist/magnification_range.h"
#include "persist/parameter_file.h"
#include "view/plovenar_view.h"

// The index ties these labels to m_strFields as Fill lists it and to the reals table in Apply;
// reordering one means reordering all three.
const std::array<const char*, CParametersForm::kFields> CParametersForm::kLabels = {
    "Magnif",       "X Mid",        "Y Mid",   "M-set max =",     "Bailout =",
    "Julia X =",    "Julia Y =",    "Bay Factor 1", "Bay Factor 2", "Strands",
    "Lower watermark", "Upper watermark"};

namespace {

std::string Trimmed(const std::string& s) {
  const std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// The magnification field: any exponent in decimal (to the greatest double as a double),
// else the double it reads as; the message when it is none or lies beyond the range.
std::optional<CFieldError> ExchangeMagnification(const std::string& text, double& value) {
  const std::string decimal = Trimmed(text);
  if (IsDecimalNumber(decimal)) {
    // Text such as 1e400 makes strtod return infinity, which min turns into the greatest double.
    // The range is therefore checked on the decimal text, since the clamped value no longer tells
    // how large the number was.
    value = std::min(std::strtod(decimal.c_str(), nullptr), DBL_MAX);
    if (IsMagnificationInRange(decimal)) return std::nullopt;
  } else {
    // Text that is not a plain decimal number may still parse as a double, and then the double
    // itself is checked against the range.
    if (auto error = ExchangeRealField(0, text, value)) return error;
    if (IsMagnificationInRange(value)) return std::nullopt;
  }
  return CFieldError{0, "Please enter a magnification " + MagnificationRangeText() + "."};
}

}  // namespace

void CParametersForm::Fill(const CPlovenarView& view) {
  const CParameterValues v = view.ParameterDialogValues();
  const CPlaceText& deep = v.place;  // where doubles do not say it all
  // An empty place means doubles are enough, so the three place fields switch together between 15
  // digits and full text.
  m_strFields = {deep.IsEmpty() ? FormatRealField(v.dMagnification) : deep.strMagnification,
                 deep.IsEmpty() ? FormatRealField(v.dCenterX) : deep.strCenterX,
                 deep.IsEmpty() ? FormatRealField(v.dCenterY) : deep.strCenterY,
                 FormatIntField(v.nMaxIter),
                 FormatRealField(v.dBailout),       FormatRealField(v.dJuliaX),
                 FormatRealField(v.dJuliaY),        FormatRealField(v.dBayFactor1),
                 FormatRealField(v.dBayFactor2),    FormatRealField(v.dStrands),
                 FormatRealField(v.dLowerWatermark), FormatRealField(v.dUpperWatermark)};
}

std::optional<CFieldError> CParametersForm::Apply(CPlovenarView& view) const {
  CParameterValues v;
  // The null entry at index 3 marks the iteration limit, the one integer field, and sends the loop
  // to ExchangeIntField.
  double* reals[kFields] = {&v.dMagnification, &v.dCenterX,    &v.dCenterY,     nullptr,
                            &v.dBailout,       &v.dJuliaX,     &v.dJuliaY,      &v.dBayFactor1,
                            &v.dBayFactor2,    &v.dStrands,    &v.dLowerWatermark,
                            &v.dUpperWatermark};
  for (int i = 0; i < kFields; ++i) {
    // Field 0 is tested first because its pointer is not null either, and ExchangeRealField would
    // skip the magnification's range check.
    const auto error = i == 0    ? ExchangeMagnification(m_strFields[0], v.dMagnification)
                       : reals[i] ? ExchangeRealField(i, m_strFields[i], *reals[i])
                                  : ExchangeIntField(i, m_strFields[i], v.nMaxIter);
    if (error) return error;
  }
  // The doubles in v have already lost any digits beyond their precision, so the typed place goes
  // along as text, without the blanks around it.
  v.place = {Trimmed(m_strFields[0]), Trimmed(m_strFields[1]), Trimmed(m_strFields[2])};
  view.OnParameters(v);
  return std::nullopt;
}

// The position is the preset number given to OnImageSize: 3 is "640 * 480" and 10 is "Custom".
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
  // Both sizes are checked whatever the choice, so a preset is also refused while X or Y holds,
  // say, 0 or 32001.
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
  // Both parts are read before the view is told, so a bad imaginary part does not leave a new real
  // part in force.
  double re = 0, im = 0;
  if (auto error = ExchangeRealField(0, m_strRe, re)) return error;
  if (auto error = ExchangeRealField(1, m_strIm, im)) return error;
  view.OnOrientation(re, im);
  return std::nullopt;
}
