/*
 * Decides when the dialog's place travels as decimal text rather than doubles, in both directions.
 * DeepPlaceFields gives the text to show, or empty fields where doubles suffice. KeepsPlaceText
 * later compares the typed text with that result, and only then weighs digit counts, magnitude and
 * NeedsDeep.
 */
#include "view/dialog_place.h"

#include <cctype>
#include <cfloat>
#include <cstdlib>

#include "persist/parameter_file.h"
#include "plane/deep_place.h"

CPlaceText DeepPlaceFields(const CParameterSet& p, CSize size) {
  if (p.m_bJulia && !p.m_bJuliaFixed) return {};  // drawn whole, about the origin
  if (!DeepPlaceHolds(p) && !NeedsDeep(p, size)) return {};
  const CDeepFrame frame = DeepFrameOf(p);
  return {frame.magnification, frame.re, frame.im};
}

int SignificantDigits(const std::string& decimal) {
  int nDigits = 0, nZeros = 0;
  bool bStarted = false;
  for (const char c : decimal) {
    if (c == 'e' || c == 'E') break;
    if (!std::isdigit(static_cast<unsigned char>(c))) continue;
    if (c == '0') {
      if (bStarted) ++nZeros;
      continue;
    }
    // A zero counts only once a later nonzero digit shows it to be an inner one: 10203 adds 1,
    // then 2 for "02", then 2 for "03", giving 5.
    nDigits += bStarted ? nZeros + 1 : 1;
    nZeros = 0;
    bStarted = true;
  }
  return nDigits;
}

bool KeepsPlaceText(const CPlaceText& text, const CPlaceText& shown, const CParameterSet& p,
                    CSize size) {
  if (!IsDecimalNumber(text.strMagnification) || !IsDecimalNumber(text.strCenterX) ||
      !IsDecimalNumber(text.strCenterY)) {
    return false;
  }
  if (!shown.IsEmpty() &&
      (text.strMagnification == shown.strMagnification || text.strCenterX == shown.strCenterX ||
       text.strCenterY == shown.strCenterY)) {
    return true;
  }
  constexpr int kDoubleDigits = 17;
  if (SignificantDigits(text.strCenterX) > kDoubleDigits ||
      SignificantDigits(text.strCenterY) > kDoubleDigits) {
    return true;
  }
  if (!(std::strtod(text.strMagnification.c_str(), nullptr) <= DBL_MAX)) return true;
  // The copy drops any deep place p still carries, so NeedsDeep judges the doubles alone.
  CParameterSet shallow = p;
  shallow.m_deep = CDeepPlace{};
  return NeedsDeep(shallow, size);
}
