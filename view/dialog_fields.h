// The value exchange of the program's forms: integers shown with "%d", reals with 15
// significant digits, both parsed back whole; what a field that does not parse, or lies
// outside its range, says.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "base/field_text.h"

// The first field that failed, by its place in the form, and the message to show.
struct CFieldError {
  int nField = 0;
  std::string strMessage;
};

inline std::string FormatIntField(int v) { return std::to_string(v); }

inline std::string FormatRealField(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", v);
  return text;
}

// An integer field: "Please enter an integer." when it is none, the range message when it
// lies outside lo..hi.
inline std::optional<CFieldError> ExchangeIntField(int nField, const std::string& text, int& value,
                                                   int lo = INT_MIN, int hi = INT_MAX) {
  if (!IsIntFieldInRange(text, INT_MIN, INT_MAX)) {
    return CFieldError{nField, "Please enter an integer."};
  }
  const int v = ReadIntField(text);
  if (v < lo || v > hi) {
    return CFieldError{nField, "Please enter an integer between " + std::to_string(lo) + " and " +
                                   std::to_string(hi) + "."};
  }
  value = v;
  return std::nullopt;
}

inline std::optional<CFieldError> ExchangeRealField(int nField, const std::string& text,
                                                    double& value) {
  if (!ReadDoubleField(text, value)) return CFieldError{nField, "Please enter a number."};
  return std::nullopt;
}
