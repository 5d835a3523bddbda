// The place as the parameters dialog shows and takes it. Where doubles say it all, its
// fields show doubles with 15 digits and read back doubles; where they do not (a deep
// place, or a picture that deep arithmetic draws), they show the place to every digit, and
// a centre typed with more digits than a double holds, or a magnification beyond the
// doubles, is kept as typed.
#pragma once

#include <string>

#include "base/geometry.h"
#include "persist/parameter_set.h"

// The three place fields of the dialog as text: "Magnif", "X Mid", "Y Mid".
struct CPlaceText {
  std::string strMagnification, strCenterX, strCenterY;

  bool IsEmpty() const { return strMagnification.empty(); }
};

// What the fields show of p at size where doubles do not say it all; empty elsewhere.
CPlaceText DeepPlaceFields(const CParameterSet& p, CSize size);

// Digits of a decimal number from its first to its last that is not 0 ("0.0012300": 3).
int SignificantDigits(const std::string& decimal);

// Whether the fields' text becomes p's deep place, p holding the doubles the fields read as
// (its centre and magnification, the magnification at most the greatest double): where a
// field keeps what it showed of a deep place (shown, DeepPlaceFields when the dialog
// opened), where a centre has more than the 17 digits that tell doubles apart, where the
// magnification lies beyond the doubles, or where the picture of p at size is deep. All
// three must be decimal numbers.
bool KeepsPlaceText(const CPlaceText& text, const CPlaceText& shown, const CParameterSet& p,
                    CSize size);
