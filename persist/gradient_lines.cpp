/*
 * Turns a gradient into name=value lines and reads such lines back. GradientLines writes each real
 * through Number, which keeps the text short without losing the value. ReadGradientLines splits a
 * line at its first equals sign and passes the value to ReadDouble, ReadRgb or ReadStops, which
 * change their target only once the whole value has been checked. So one bad value costs one
 * setting, and the others still load.
 */
#include "persist/gradient_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// The shortest of 15, 16 or 17 significant digits that reads back as v.
std::string Number(double v) {
  char buffer[40];
  for (int digits = 15; digits <= 17; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, v);
    // 0.1 reads back at 15 digits and stops there, while 1.0 / 3 needs 16; 17 digits are enough
    // for any finite double, so the last round needs no check after it.
    if (std::strtod(buffer, nullptr) == v) break;
  }
  return buffer;
}

std::string Trimmed(const std::string& s) {
  const std::size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  const std::size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

bool ReadDouble(const std::string& text, double& v) {
  const std::string t = Trimmed(text);
  // An empty text must be refused here: strtod would consume nothing, leave end on the terminator
  // and pass for a 0.
  if (t.empty()) return false;
  char* end = nullptr;
  const double d = std::strtod(t.c_str(), &end);
  // Trailing characters, as in "5px", and values such as "inf" or "1e999" are refused.
  if (*end != '\0' || !std::isfinite(d)) return false;
  v = d;
  return true;
}

bool ReadRgb(const std::string& text, int rgb[3]) {
  std::stringstream in(text);
  std::string part;
  int values[3];
  for (int i = 0; i < 3; ++i) {
    double d;
    // The range is tested before the cast, since converting a double beyond int's range is
    // undefined; 12.5 then fails against its truncated 12.
    if (!std::getline(in, part, ',') || !ReadDouble(part, d) || d < 0 || d > 255 ||
        d != static_cast<int>(d)) {
      return false;
    }
    values[i] = static_cast<int>(d);
  }
  if (std::getline(in, part)) return false;
  std::copy(values, values + 3, rgb);
  return true;
}

bool ReadStops(const std::string& text, std::vector<CGradientStop>& stops) {
  std::vector<CGradientStop> out;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ';')) {
    // Skipping blank items lets a list end in a semicolon.
    if (Trimmed(item).empty()) continue;
    const std::size_t colon = item.find(':');
    CGradientStop s;
    int rgb[3];
    if (colon == std::string::npos || !ReadDouble(item.substr(0, colon), s.dPos) ||
        s.dPos < 0 || s.dPos > 1 || !ReadRgb(item.substr(colon + 1), rgb)) {
      return false;
    }
    s.r = rgb[0];
    s.g = rgb[1];
    s.b = rgb[2];
    out.push_back(s);
  }
  if (out.empty()) return false;
  stops = std::move(out);
  return true;
}

// The index of a name is the value of nMapping, both in writing and in reading, so the order here
// must not change.
const char* const kMappings[] = {"linear", "log", "sqrt"};

}  // namespace

std::string GradientLines(const CGradient& g, bool bWithSwitch) {
  std::string text;
  if (bWithSwitch) text += "gradient=on\r\n";
  text += "gradient-stops=";
  for (std::size_t i = 0; i < g.stops.size(); ++i) {
    const CGradientStop& s = g.stops[i];
    if (i > 0) text += ";";
    text += Number(s.dPos) + ":" + std::to_string(s.r) + "," + std::to_string(s.g) + "," +
            std::to_string(s.b);
  }
  text += "\r\n";
  text += std::string("gradient-mapping=") + kMappings[std::clamp(g.nMapping, 0, 2)] + "\r\n";
  text += "gradient-scale=" + Number(g.dScale) + "\r\n";
  text += "gradient-offset=" + Number(g.dOffset) + "\r\n";
  text += std::string("gradient-repeat=") + (g.bMirror ? "mirror" : "repeat") + "\r\n";
  text += "gradient-interior=" + std::to_string(g.interior[0]) + "," +
          std::to_string(g.interior[1]) + "," + std::to_string(g.interior[2]) + "\r\n";
  text += "gradient-distance-shading=" + Number(g.dDistanceShading) + "\r\n";
  return text;
}

bool ReadGradientLines(const std::vector<std::string>& lines, std::size_t nFirst, CGradient& g,
                       std::string* problem) {
  bool bAny = false;
  const auto bad = [problem](const std::string& line) {
    // Only the first bad line is kept, and only if the caller's string starts out empty.
    if (problem && problem->empty()) *problem = line;
  };
  for (std::size_t i = nFirst; i < lines.size(); ++i) {
    const std::size_t eq = lines[i].find('=');
    if (eq == std::string::npos) continue;
    const std::string name = Trimmed(lines[i].substr(0, eq));
    const std::string value = Trimmed(lines[i].substr(eq + 1));
    if (name.compare(0, 8, "gradient") != 0) continue;
    // A name that merely begins with "gradient" counts as found, even when no branch below knows
    // it.
    bAny = true;
    double d;
    if (name == "gradient") {
      // Any value but "on" switches the gradient off and is not reported as bad.
      g.bOn = value == "on";
    } else if (name == "gradient-stops") {
      if (!ReadStops(value, g.stops)) bad(lines[i]);
    } else if (name == "gradient-mapping") {
      const auto* m = std::find(std::begin(kMappings), std::end(kMappings), value);
      if (m == std::end(kMappings)) bad(lines[i]);
      else g.nMapping = static_cast<int>(m - std::begin(kMappings));
    } else if (name == "gradient-scale") {
      if (ReadDouble(value, d)) g.dScale = d; else bad(lines[i]);
    } else if (name == "gradient-offset") {
      if (ReadDouble(value, d)) g.dOffset = d; else bad(lines[i]);
    } else if (name == "gradient-repeat") {
      if (value == "mirror" || value == "repeat") g.bMirror = value == "mirror"; else bad(lines[i]);
    } else if (name == "gradient-interior") {
      if (!ReadRgb(value, g.interior)) bad(lines[i]);
    } else if (name == "gradient-distance-shading") {
      if (ReadDouble(value, d) && d >= 0) g.dDistanceShading = d; else bad(lines[i]);
    }
  }
  return bAny;
}
