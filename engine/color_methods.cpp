// The colour methods 1..15 and 19..39. Every expression is evaluated in the order the
// method states it, left to right (the order decides the rounding); the labels of the menu
// are names only.
#include "engine/color_methods.h"

#include <cmath>

#include "base/truncate.h"

namespace frm {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegreesPerRadian = 57.2958;  // this constant, not 180/π

// The inputs of a method under the names its formula uses.
struct CInputs {
  explicit CInputs(const EngineState& s)
      : x(s.dzx), y(s.dzy), X(s.z.x), Y(s.z.y), x0(s.z0.x), y0(s.z0.y),
        ax(std::fabs(s.dzx)), ay(std::fabs(s.dzy)), b1(s.dBayFactor1), b2(s.dBayFactor2),
        strands(s.dStrands), N(s.nMaxIter) {}
  double x, y;    // dzx, dzy after conditioning
  double X, Y;    // z: dzx, dzy before conditioning
  double x0, y0;  // the start value
  double ax, ay;
  double b1, b2;
  double strands;
  double N;
};

void AddToChannels(EngineState& s, double v) {
  s.dRed = s.dRed + v;
  s.dGreen = s.dGreen + v;
  s.dBlue = s.dBlue + v;
}

// Methods 1..15: one value added to every channel. Returns false when the method leaves
// the channels alone (method 8 away from both axes).
bool AdditiveValue(int method, const CInputs& in, double& v) {
  const double x = in.x, y = in.y, X = in.X, Y = in.Y, x0 = in.x0, y0 = in.y0;
  const double ax = in.ax, ay = in.ay, b1 = in.b1, b2 = in.b2;
  switch (method) {
    case 1:
      v = std::fabs(RealSin(x0 * x0 * 100.0)) * std::fabs(RealSin(y0 * y0 * 100.0)) * 100.0 * b2;
      return true;
    case 2:
      v = std::fabs(RealSin(100.0 * x)) * std::fabs(RealSin(100.0 * y)) * 100.0 * b2;
      return true;
    case 3:
      v = std::fabs(RealSin(X * X * 100.0 + 1.0)) * std::fabs(RealSin(Y * Y * 100.0 + 1.0)) *
          100.0 * b2;
      return true;
    case 4:  // only the second term is scaled
      v = std::atan(1.0 / std::fabs(x0 / y0)) -
          std::atan(1.0 / std::fabs(y0 / x0)) * 100.0 * b2;
      return true;
    case 5:  // only the second term is scaled
      v = std::atan(1.0 / std::fabs(ax / ay)) +
          std::atan(1.0 / std::fabs(ay / ax)) * 100.0 * b2;
      return true;
    case 6:
      v = std::atan(std::fabs(ax / ay)) * 10.0 * b1;
      return true;
    case 7: {
      const double a = std::fabs(ax * ay * 100.0 + std::fabs(x0) * std::fabs(y0) * 10.0);
      v = x * y > 0.0 ? RealSin(a) * 100.0 * b2 : RealCos(a) * 100.0 * b2;
      return true;
    }
    case 8: {
      const double s = in.strands;
      if (!(ax < s || ay < s)) return false;
      v = 0.0;
      if (ax < s) v = v + (1.0 - ax / s) * 100.0 * b2;
      if (ay < s) v = v + (1.0 - ay / s) * 100.0 * b2;
      return true;
    }
    case 9:
      v = ay > ax ? RealSin(std::fabs(ax * ax * 60.0)) * 100.0 * b2
                  : RealSin(std::fabs(ay * ay * 60.0)) * 100.0 * b2;
      return true;
    case 10:
      v = RealCos(std::fabs((ax * ax / ay) * ay)) * std::sqrt(X * X + Y * Y) * 1000.0 * b2;
      return true;
    case 11:
      v = RealSin(std::fabs((ax * ax / std::fabs(x0)) * std::fabs(x0) -
                            (ay * ay / std::fabs(y0)) * std::fabs(y0)) *
                  10.0) *
          100.0 * b2;
      return true;
    case 12:
      v = RealCos(std::fabs((ax * ay / std::fabs(x0)) * std::fabs(y0)) * 10.0) * 100.0 * b2;
      return true;
    case 13:
      v = (std::atan(1.0 / std::fabs(x0 / y0)) - std::atan(1.0 / std::fabs(y0 / x0))) * 100.0 *
          b2;
      return true;
    case 14:
      v = std::atan(std::fabs(x0 / y0)) * 200.0 * b2;
      return true;
    default: {  // 15
      const double p = std::atan(std::fabs(x / y)) * std::atan(std::fabs(x0 / y0));
      v = 200.0 * p * b2;
      return true;
    }
  }
}

// Angle of (x, y) in degrees for method 21: atan(y/x) moved into [0, 360) by quadrant;
// a NaN takes the last branch.
double AngleDegrees(double x, double y) {
  const double t = std::atan(y / x);
  double angle;
  if (x >= 0.0 && y >= 0.0) {
    angle = t;
  } else if (x < 0.0) {
    angle = t + kPi;
  } else {
    angle = t + 2.0 * kPi;
  }
  return angle * kDegreesPerRadian;
}

// Methods 19..22: a geometric value added to every channel, with g = 4/N.
void Geometric(EngineState& s, int method, const CInputs& in) {
  const double g = 4.0 / in.N;
  switch (method) {
    case 19:
      AddToChannels(s, (std::fabs(in.x0 / g) + std::fabs(in.y0 / g)) * in.b2);
      break;
    case 20: {
      const double gx = std::fabs(in.x / g), gy = std::fabs(in.y / g);
      const double h = std::sqrt(gx * gx + gy * gy);
      AddToChannels(s, h * in.b1);  // h·b1 first, then h·b2
      AddToChannels(s, h * in.b2);
      break;
    }
    case 21:
      AddToChannels(s, (in.N / 180.0) * AngleDegrees(in.x, in.y) * in.b2);
      break;
    default:  // 22
      AddToChannels(s, (std::fabs(in.x / g) + std::fabs(in.y / g)) * in.b2);
      break;
  }
}

// k·S + O + S·ch + O: the start value is added twice.
double Blend(double k, int S, int O, double ch) { return k * S + O + S * ch + O; }

// k·S + O + ch: the plain form of method 25 (34 and 35 write their factors in another order).
double PlainBlend(double k, int S, int O, double ch) { return k * S + O + ch; }

// Methods 23..39: each channel blended with its colour step and start value.
void Blends(EngineState& s, int method, const CInputs& in) {
  const double x = in.x, y = in.y, X = in.X, Y = in.Y, b1 = in.b1, b2 = in.b2;
  const int SR = s.nStepRed, SG = s.nStepGreen, SB = s.nStepBlue;
  const int OR = s.nStartRed, OG = s.nStartGreen, OB = s.nStartBlue;
  const double R = s.dRed, G = s.dGreen, B = s.dBlue;
  const double c0 = in.x0 * in.x0 + in.y0 * in.y0;
  switch (method) {
    case 23:
      s.dRed = Blend(50.0 * b2 * (x * y), SR, OR, R);
      s.dGreen = Blend(50.0 * b2 * (x * x), SG, OG, G);
      s.dBlue = Blend(50.0 * b2 * (y * y), SB, OB, B);
      break;
    case 24:
    case 28: {
      const double k = method == 24 ? 50.0 : 200.0;
      s.dRed = Blend(k * b2 * std::fabs(x * x + y * y - c0), SR, OR, R);
      s.dGreen = Blend(k * b2 * std::fabs(2.0 * x * x - c0), SG, OG, G);
      s.dBlue = Blend(k * b2 * std::fabs(2.0 * y * y - c0), SB, OB, B);
      if (method == 28) {
        s.dRed = T(s.dRed);
        s.dGreen = T(s.dGreen);
        s.dBlue = T(s.dBlue);
      }
      break;
    }
    case 25:
      s.dRed = PlainBlend(200.0 * b2 * std::fabs(y * in.y0), SR, OR, R);
      s.dGreen = PlainBlend(200.0 * b2 * std::fabs(x * in.x0), SG, OG, G);
      s.dBlue = PlainBlend(200.0 * b2 * std::fabs(x * y), SB, OB, B);
      break;
    case 26:
      s.dRed = (200.0 * b2 * x * y - c0 * SR) + OR + SR * R + OR;
      s.dGreen = (200.0 * b2 * x * x - c0 * SG) + OG + SG * G + OG;
      s.dBlue = (200.0 * b2 * y * y - c0 * SB) + OB + SB * B + OB;
      break;
    case 27:
      s.dRed = Blend(200.0 * b2 * x * y, SR, OR, R);
      s.dGreen = Blend(200.0 * b2 * x * x, SG, OG, G);
      s.dBlue = Blend(200.0 * b2 * y * y, SB, OB, B);
      break;
    case 29:
      s.dRed = SR * R * b2 + OR;
      s.dGreen = SG * G * b2 + OG;
      s.dBlue = SB * B * b2 + OB;
      break;
    case 30:  // green first; red from the new green
      s.dGreen = SR * R * b2 + OR;
      s.dRed = SG * s.dGreen * b2 + OG;
      s.dBlue = SB * B * b2 + OB;
      break;
    case 31:  // blue first; red from the new blue
      s.dBlue = Blend(200.0 * b1 * std::fabs(x * y), SR, OR, R);
      s.dGreen = Blend(200.0 * b1 * std::fabs(x * x), SG, OG, G);
      s.dRed = Blend(200.0 * b1 * std::fabs(y * y), SB, OB, s.dBlue);
      break;
    case 32:  // blue first, red, then green from the new blue
      s.dBlue = Blend(200.0 * b2 * std::fabs(x * y), SR, OR, R);
      s.dRed = Blend(200.0 * b2 * std::fabs(x * x), SG, OG, G);
      s.dGreen = Blend(200.0 * b2 * std::fabs(y * y), SB, OB, s.dBlue);
      break;
    case 33:
      s.dRed = Blend(200.0 * b2 * std::fabs(x * y), SR, OR, R);
      s.dGreen = Blend(200.0 * b2 * std::fabs(x * x), SG, OG, G);
      s.dBlue = Blend(200.0 * b2 * std::fabs(y * y), SB, OB, B);
      break;
    case 34:  // the plain form, written in the order 5·b2·S·abs(…) + O + ch
      s.dRed = 5.0 * b2 * SR * std::fabs(x + y) + OR + R;
      s.dGreen = 5.0 * b2 * SG * std::fabs(x + x) + OG + G;
      s.dBlue = 5.0 * b2 * SB * std::fabs(y + y) + OB + B;
      break;
    case 35:
      s.dRed = 5.0 * b2 * SR * std::fabs(x * y) + OR + R;
      s.dGreen = 5.0 * b2 * SG * std::fabs(x * x) + OG + G;
      s.dBlue = 5.0 * b2 * SB * std::fabs(y * y) + OB + B;
      break;
    case 36:
      s.dRed = Blend(RealCos(std::fabs(x * x)) * 200.0 * b2, SR, OR, R);
      s.dGreen = Blend(RealCos(std::fabs(x * y)) * 200.0 * b2, SG, OG, G);
      s.dBlue = Blend(RealCos(X * X + Y * Y) * 200.0 * b2, SB, OB, B);
      break;
    case 37:
      s.dRed = Blend(RealCos(x * x + y * y) * 200.0 * b2, SR, OR, R);
      s.dGreen = Blend(RealSin(std::fabs(x * y)) * 200.0 * b2, SG, OG, G);
      s.dBlue = Blend(RealCos(std::fabs(y * x)) * 200.0 * b2, SB, OB, B);
      break;
    case 38:
      s.dRed = Blend(100.0 * b2 * std::fabs(std::atan(x / y)), SR, OR, R);
      s.dGreen = Blend(100.0 * b2 * std::fabs(std::atan(x / y)), SG, OG, G);
      s.dBlue = Blend(100.0 * b2 * std::fabs(std::atan(y / x)), SB, OB, B);
      break;
    default:  // 39
      s.dRed = Blend(50.0 * b2 * std::fabs(x * x), SR, OR, R);
      s.dGreen = Blend(50.0 * b2 * std::fabs(x * x), SG, OG, G);
      s.dBlue = Blend(50.0 * b2 * std::fabs(y * y), SB, OB, B);
      break;
  }
}

}  // namespace

void RunColorMethod(EngineState& s) {
  const int method = s.nColorMethod;
  const CInputs in(s);
  if (method >= 1 && method <= 15) {
    double v = 0.0;
    if (AdditiveValue(method, in, v)) AddToChannels(s, v);
  } else if (method >= 19 && method <= 22) {
    Geometric(s, method, in);
  } else if (method >= 23 && method <= 39) {
    Blends(s, method, in);
  }
}

}  // namespace frm
