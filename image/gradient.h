// The gradient colour rule: a picture coloured from each pixel's continuous value through
// colour stops interpolated in OKLab, a perceptual space, so that equal steps of the value
// look like equal steps of colour. Beside the colour methods, never in their place: off,
// the picture is coloured as ever.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One stop: a position in 0..1 along the gradient and its colour.
struct CGradientStop {
  double dPos = 0;
  int r = 0, g = 0, b = 0;  // 0..255

  bool operator==(const CGradientStop&) const = default;
};

// How the continuous value v becomes a place t along the gradient:
// t = map(v) × scale + offset, then repeated (t mod 1) or mirrored (0→1→0).
enum EGradientMapping { kMapLinear = 0, kMapLog = 1, kMapSqrt = 2 };

struct CGradient {
  bool bOn = false;  // off: the colour methods colour the picture, as specified
  std::vector<CGradientStop> stops = {{0.0, 0, 7, 100},    {0.16, 32, 107, 203},
                                      {0.42, 237, 255, 255}, {0.6425, 255, 170, 0},
                                      {0.8575, 0, 2, 0},     {1.0, 0, 7, 100}};
  int nMapping = kMapLinear;
  double dScale = 0.05;  // gradients per unit of the mapped value
  double dOffset = 0;    // colour cycling moves it
  bool bMirror = false;
  int interior[3] = {0, 0, 0};  // pixels that never escaped
  // Shading by the distance estimate, in pixels: 0 off; else a pixel this far from the set
  // or farther keeps its colour, nearer ones darken toward it.
  double dDistanceShading = 0;

  bool operator==(const CGradient&) const = default;
};

// What the renderer keeps of a pixel for the gradient: its continuous value, how that was
// found (FRM_CONTINUOUS_*, 0: none, the interior colour), and its distance estimate in
// pixels (0: none).
struct CContinuousEntry {
  double dValue = 0;
  float fDistance = 0;
  std::int32_t nKind = 0;

  bool operator==(const CContinuousEntry&) const = default;
};

// A gradient made ready for colouring many pixels: its colours sampled finely.
class CGradientTable {
 public:
  static constexpr int kSamples = 4096;
  explicit CGradientTable(const CGradient& g);

  // The colour of one pixel, red, green, blue.
  void Colour(const CContinuousEntry& e, std::uint8_t rgb[3]) const;
  // The colour at place t in 0..1 (for previews).
  void At(double t, std::uint8_t rgb[3]) const;
  // t for value v: the mapping with scale and offset, repeated or mirrored, in [0, 1).
  double Place(double v) const;
  const CGradient& Gradient() const { return m_g; }

 private:
  static constexpr int kShadeSteps = 1024;
  CGradient m_g;
  std::uint8_t m_rgb[kSamples][3];
  int m_shade[kShadeSteps + 1];  // the shading factor in 256ths, by distance
  double m_dShadeSteps = 0;      // steps of m_shade a pixel
};

// sRGB 0..255 to OKLab and back (clamped into 0..255).
struct COkLab {
  double L, a, b;
};
COkLab OkLabOf(int r, int g, int b);
void RgbOf(const COkLab& lab, int rgb[3]);

// The presets of the gradient editor, by name.
struct CGradientPreset {
  const char* name;
  std::vector<CGradientStop> stops;
};
const std::vector<CGradientPreset>& GradientPresets();
