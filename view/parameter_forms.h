// The three modal forms of a view, as the shell shows them: their fields as text, filled
// from the view, and parsed back and handed to the view's own operations on OK.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "view/dialog_fields.h"

class CPlovenarView;

// "Parameters": "Fractal Parameters" (Magnif, X Mid, Y Mid, M-set max =, Bailout =,
// Julia X =, Julia Y =) and "Filter Parameters" (Bay Factor 1, Bay Factor 2, Strands,
// Lower watermark, Upper watermark), in that order.
struct CParametersForm {
  static constexpr int kFields = 12;
  static const std::array<const char*, kFields> kLabels;
  std::array<std::string, kFields> m_strFields;

  // Where doubles do not say where the picture is, Magnif, X Mid and Y Mid show its place
  // to every digit (dialog_place.h); elsewhere doubles with 15 digits.
  void Fill(const CPlovenarView& view);
  // OK: nothing changes and the error comes back when a field does not parse, or the
  // magnification lies beyond what a picture can have (magnification_range.h). Magnif
  // takes a decimal of any exponent within that range.
  std::optional<CFieldError> Apply(CPlovenarView& view) const;
};

// "XY Size": the eleven choices and the custom "X =" and "Y =" (each 1..32000).
struct CImageSizeForm {
  static const std::array<const char*, 11> kChoices;
  int m_nChoice = -1;
  std::string m_strX, m_strY;

  // The picture's size and the view's last choice.
  void Fill(const CPlovenarView& view);
  std::optional<CFieldError> Apply(CPlovenarView& view) const;  // fields 0: X, 1: Y
};

// "Fractal Orientation": "Real = " and "Imaginary =".
struct COrientationForm {
  static const std::array<const char*, 5> kLines;
  std::string m_strRe, m_strIm;

  void Fill(const CPlovenarView& view);
  std::optional<CFieldError> Apply(CPlovenarView& view) const;  // fields 0: real, 1: imaginary
};
