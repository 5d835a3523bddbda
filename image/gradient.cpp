/*
 * Turns a pixel's continuous value into a colour by way of a table computed once. The constructor
 * blends the stops in OKLab and stores the results as bytes, so colouring a pixel needs no
 * colour-space conversion. Colour then takes each entry through Place, which gives a position
 * along the gradient, and At, which looks that position up, and darkens the result near the set.
 * The table keeps its own copy of the gradient, so later changes to the caller's gradient need a
 * new table.
 */
#include "image/gradient.h"

#include <algorithm>
#include <cmath>

namespace {

// Undoes the sRGB transfer curve, since the OKLab matrices work on linear light.
double ToLinear(int c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// Clamping first matters: a blend in OKLab can leave the sRGB range, and the result must fit a
// byte.
int FromLinear(double v) {
  v = std::clamp(v, 0.0, 1.0);
  const double s = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
  return static_cast<int>(std::lround(s * 255.0));
}

}  // namespace

// Each row of weights sums to 1, so white gives l = m = s = 1 and comes out as L close to 1 with a
// and b close to 0.
COkLab OkLabOf(int r, int g, int b) {
  const double lr = ToLinear(r), lg = ToLinear(g), lb = ToLinear(b);
  const double l = std::cbrt(0.4122214708 * lr + 0.5363325363 * lg + 0.0514459929 * lb);
  const double m = std::cbrt(0.2119034982 * lr + 0.6806995451 * lg + 0.1073969566 * lb);
  const double s = std::cbrt(0.0883024619 * lr + 0.2817188376 * lg + 0.6299787005 * lb);
  return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
          1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
          0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

// The inverse steps in reverse order: cubing undoes the cube roots.
void RgbOf(const COkLab& c, int rgb[3]) {
  const double l = c.L + 0.3963377774 * c.a + 0.2158037573 * c.b;
  const double m = c.L - 0.1055613458 * c.a - 0.0638541728 * c.b;
  const double s = c.L - 0.0894841775 * c.a - 1.2914855480 * c.b;
  const double l3 = l * l * l, m3 = m * m * m, s3 = s * s * s;
  rgb[0] = FromLinear(4.0767416621 * l3 - 3.3077115913 * m3 + 0.2309699292 * s3);
  rgb[1] = FromLinear(-1.2684380046 * l3 + 2.6097574011 * m3 - 0.3413193965 * s3);
  rgb[2] = FromLinear(-0.0041960863 * l3 - 0.7034186147 * m3 + 1.7076147010 * s3);
}

CGradientTable::CGradientTable(const CGradient& g) : m_g(g) {
  // Darker toward the set: the square root keeps the filaments' neighbourhood visible.
  m_dShadeSteps = g.dDistanceShading > 0 ? kShadeSteps / g.dDistanceShading : 0;
  // Factors in 256ths: k = 256 is a quarter of the distance and gives 128, half brightness; k =
  // 1024 gives 256, unchanged.
  for (int k = 0; k <= kShadeSteps; ++k) {
    m_shade[k] = static_cast<int>(std::lround(256 * std::sqrt(static_cast<double>(k) / kShadeSteps)));
  }
  std::vector<CGradientStop> stops = g.stops;
  // Stable, so two stops at one position keep their given order and make a hard edge: colours
  // blend toward the first and go on from the second.
  std::stable_sort(stops.begin(), stops.end(),
                   [](const CGradientStop& a, const CGradientStop& b) { return a.dPos < b.dPos; });
  // With no stops the gradient is black, and labs[0] below exists.
  if (stops.empty()) stops.push_back({0, 0, 0, 0});
  std::vector<COkLab> labs;
  for (const CGradientStop& s : stops) labs.push_back(OkLabOf(s.r, s.g, s.b));
  for (int i = 0; i < kSamples; ++i) {
    // Taken at the middle of the sample's interval.
    const double t = (i + 0.5) / kSamples;
    std::size_t k = 0;
    while (k + 1 < stops.size() && stops[k + 1].dPos <= t) ++k;
    COkLab c = labs[k];
    if (t > stops[k].dPos && k + 1 < stops.size()) {
      // Stops at 0.16 and 0.42 with t = 0.29 give w = 0.5. Past the last stop its colour simply
      // continues.
      const double w = (t - stops[k].dPos) / std::max(stops[k + 1].dPos - stops[k].dPos, 1e-12);
      const COkLab& d = labs[k + 1];
      c = {c.L + (d.L - c.L) * w, c.a + (d.a - c.a) * w, c.b + (d.b - c.b) * w};
    } else if (t < stops[0].dPos) {
      c = labs[0];
    }
    int rgb[3];
    RgbOf(c, rgb);
    for (int j = 0; j < 3; ++j) m_rgb[i][j] = static_cast<std::uint8_t>(rgb[j]);
  }
}

// With scale 0.05 and offset 0, a linear v of 25 gives t = 1.25: repeated 0.25, mirrored 0.75.
double CGradientTable::Place(double v) const {
  double m = v;
  // Negative values count as 0, which keeps the logarithm and the root defined.
  if (m_g.nMapping == kMapLog) m = std::log1p(std::max(v, 0.0));
  if (m_g.nMapping == kMapSqrt) m = std::sqrt(std::max(v, 0.0));
  double t = m * m_g.dScale + m_g.dOffset;
  // An infinity or NaN must not reach the integer conversion in At.
  if (!std::isfinite(t)) return 0;
  if (m_g.bMirror) {
    // floor also brings negative t into range: -0.25 becomes 1.75, then 0.25.
    t = std::fabs(t - 2.0 * std::floor(t * 0.5));  // 0..2
    return t > 1.0 ? 2.0 - t : t;
  }
  return t - std::floor(t);
}

void CGradientTable::At(double t, std::uint8_t rgb[3]) const {
  // t = 1 would give index 4096, one past the table, so it takes the last sample.
  const int i = std::clamp(static_cast<int>(t * kSamples), 0, kSamples - 1);
  rgb[0] = m_rgb[i][0];
  rgb[1] = m_rgb[i][1];
  rgb[2] = m_rgb[i][2];
}

void CGradientTable::Colour(const CContinuousEntry& e, std::uint8_t rgb[3]) const {
  if (e.nKind == 0) {
    for (int j = 0; j < 3; ++j) rgb[j] = static_cast<std::uint8_t>(std::clamp(m_g.interior[j], 0, 255));
    return;
  }
  At(Place(e.dValue), rgb);
  // A distance of 0 means no estimate, so the colour stays as it is.
  if (m_g.dDistanceShading > 0 && e.fDistance > 0 && e.fDistance < m_g.dDistanceShading) {
    const int k = static_cast<int>(e.fDistance * m_dShadeSteps);
    const int f = m_shade[std::clamp(k, 0, kShadeSteps)];
    // Adding 128 rounds to nearest, and a factor of 256 leaves the channel unchanged.
    for (int j = 0; j < 3; ++j) rgb[j] = static_cast<std::uint8_t>((rgb[j] * f + 128) >> 8);
  }
}

// Built on the first call and kept until the program ends, so the reference stays valid. The first
// entry takes its stops from CGradient's defaults and follows them if they change.
const std::vector<CGradientPreset>& GradientPresets() {
  static const std::vector<CGradientPreset> presets = {
      {"Classic blue gold", CGradient{}.stops},
      {"Fire", {{0, 0, 0, 0}, {0.3, 128, 0, 0}, {0.6, 255, 120, 0}, {0.85, 255, 230, 80}, {1, 255, 255, 255}}},
      {"Ice", {{0, 0, 0, 20}, {0.4, 20, 80, 160}, {0.75, 150, 220, 255}, {1, 255, 255, 255}}},
      {"Grey", {{0, 0, 0, 0}, {1, 255, 255, 255}}},
      {"Sunset", {{0, 30, 0, 60}, {0.35, 180, 30, 90}, {0.65, 255, 140, 40}, {1, 255, 240, 170}}},
      {"Ocean", {{0, 0, 20, 40}, {0.5, 0, 130, 150}, {0.8, 120, 220, 200}, {1, 240, 255, 250}}},
      {"Forest", {{0, 10, 20, 5}, {0.4, 40, 110, 30}, {0.75, 190, 200, 90}, {1, 250, 245, 210}}},
      {"Rainbow", {{0, 255, 0, 0}, {0.17, 255, 160, 0}, {0.33, 240, 240, 0}, {0.5, 0, 200, 0}, {0.67, 0, 120, 255}, {0.83, 120, 0, 200}, {1, 255, 0, 0}}},
      {"Copper", {{0, 20, 8, 4}, {0.5, 190, 100, 50}, {0.8, 250, 190, 140}, {1, 255, 240, 220}}},
      {"Plasma", {{0, 13, 8, 135}, {0.33, 156, 23, 158}, {0.66, 237, 121, 83}, {1, 240, 249, 33}}},
      {"Night", {{0, 0, 0, 0}, {0.5, 30, 40, 110}, {0.8, 230, 200, 120}, {1, 0, 0, 0}}},
      {"Candy", {{0, 255, 90, 160}, {0.33, 255, 230, 120}, {0.66, 120, 220, 255}, {1, 255, 90, 160}}},
  };
  return presets;
}
