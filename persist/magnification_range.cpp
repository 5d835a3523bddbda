#include "persist/magnification_range.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "persist/parameter_file.h"

namespace {

// floor(log10 |v|) of a decimal number that is not 0: the place of its first digit that
// is not 0, moved by its exponent (at most nine digits, so no sum here overflows).
long long LeadingExponent(const std::string& v) {
  std::size_t i = v[0] == '+' || v[0] == '-' ? 1 : 0;
  long long nBeforePoint = 0, nFirst = -1, nDigit = 0;
  bool bPoint = false;
  for (; i < v.size() && v[i] != 'e' && v[i] != 'E'; ++i) {
    if (v[i] == '.') {
      bPoint = true;
      continue;
    }
    if (!bPoint) ++nBeforePoint;
    if (nFirst < 0 && v[i] != '0') nFirst = nDigit;
    ++nDigit;
  }
  const long long exponent = i < v.size() ? std::strtoll(v.c_str() + i + 1, nullptr, 10) : 0;
  return exponent + nBeforePoint - 1 - nFirst;
}

}  // namespace

bool IsMagnificationInRange(double dMagnification) {
  return std::isfinite(dMagnification) && dMagnification >= kLeastMagnification;
}

bool IsMagnificationInRange(const std::string& decimal) {
  // strtod rounds correctly: the least is told exactly; a value beyond the doubles is
  // infinite there, and its digits tell the rest.
  return IsDecimalNumber(decimal) && std::strtod(decimal.c_str(), nullptr) >= kLeastMagnification &&
         LeadingExponent(decimal) < kMagnificationExponentLimit;
}

std::string MagnificationRangeText() {
  return "from 1e-300 to below 1e" + std::to_string(kMagnificationExponentLimit);
}
