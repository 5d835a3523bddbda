// Numbers typed into dialog fields, read the forgiving way the dialogs read them.
#pragma once

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

// The text as a signed integer: leading blanks, an optional sign and the digits that
// follow; a text without digits reads as 0, and values beyond the int range are clamped.
inline int ReadIntField(const std::string& text) {
  errno = 0;
  const long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// True when the whole text (blanks around it aside) is an integer from lo to hi.
inline bool IsIntFieldInRange(const std::string& text, int lo, int hi) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(begin, &end, 10);
  if (end == begin || errno == ERANGE) return false;
  while (*end == ' ' || *end == '\t') ++end;
  return *end == '\0' && v >= lo && v <= hi;
}

// The whole text as a floating-point number; false when it is not one.
inline bool ReadDoubleField(const std::string& text, double& value) {
  const char* begin = text.c_str();
  char* end = nullptr;
  const double v = std::strtod(begin, &end);
  if (end == begin) return false;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end != '\0') return false;
  value = v;
  return true;
}
