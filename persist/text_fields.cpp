/*
 * Turns numbers into text and text back into numbers for line-based files. The scanners mark out
 * the longest number themselves, with SkipBlanks and SkipDigits, and pass only that part to the C
 * library, so trailing text is ignored and hexadecimal is not read.
 */
#include "persist/text_fields.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// "a\r\n\nb" gives "a", "" and "b". Empty text gives no lines, and a line end at the very end adds
// no empty line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const bool bLast = end == std::string::npos;
    if (bLast) end = text.size();
    std::size_t stop = end;
    // Without stop > start, an empty first line would look at the index before the text.
    if (stop > start && text[stop - 1] == '\r') --stop;
    lines.push_back(text.substr(start, stop - start));
    start = bLast ? end : end + 1;
  }
  return lines;
}

std::string FormatInt(int v) { return std::to_string(v); }

std::string FormatFixed(double v) {
  char text[512];  // %f of 1e308 has 309 digits before the point
  std::snprintf(text, sizeof text, "%f", v);
  return text;
}

std::string FormatReal(double v) {
  // A long result such as -1.234567890123456e-308 has 23 characters, well inside the buffer.
  char text[64];
  std::snprintf(text, sizeof text, "%.16g", v);
  return text;
}

namespace {

std::size_t SkipBlanks(const std::string& s, std::size_t i) {
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  return i;
}

std::size_t SkipDigits(const std::string& s, std::size_t i) {
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
  return i;
}

}  // namespace

bool ScanInt(const std::string& line, int& value) {
  std::size_t i = SkipBlanks(line, 0);
  const std::size_t start = i;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) ++i;
  const std::size_t digits = SkipDigits(line, i);
  if (digits == i) return false;
  errno = 0;
  const long long v = std::strtoll(line.substr(start, digits - start).c_str(), nullptr, 10);
  // strtoll itself stops at the long long limits, so even a digit string too long for it clamps to
  // the correct end of the int range.
  value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
  return true;
}

double ScanReal(const std::string& line) {
  std::size_t i = SkipBlanks(line, 0);
  const std::size_t start = i;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) ++i;
  // What "%f" and "%.16g" write for values beyond the doubles reads back as that value.
  if (line.compare(i, 3, "inf") == 0) return line[start] == '-' ? -HUGE_VAL : HUGE_VAL;
  if (line.compare(i, 3, "nan") == 0) return line[start] == '-' ? -NAN : NAN;
  const std::size_t intEnd = SkipDigits(line, i);
  std::size_t end = intEnd;
  bool bDigits = intEnd > i;
  if (end < line.size() && line[end] == '.') {
    const std::size_t fracEnd = SkipDigits(line, end + 1);
    bDigits = bDigits || fracEnd > end + 1;
    end = fracEnd;
  }
  // Taken for "." or a bare sign; "5." and ".5" both have a digit and go on.
  if (!bDigits) return 0.0;
  // "2.5e+" is read as 2.5, and "2.5e+3x" as 2500.
  if (end < line.size() && (line[end] == 'e' || line[end] == 'E')) {
    std::size_t e = end + 1;
    if (e < line.size() && (line[e] == '+' || line[e] == '-')) ++e;
    const std::size_t expEnd = SkipDigits(line, e);
    if (expEnd > e) end = expEnd;  // an exponent needs digits, else it is not part of it
  }
  return std::strtod(line.substr(start, end - start).c_str(), nullptr);
}
