/*
 * Converts a parameter set to and from text, and judges whether such a text can be used. One
 * table, kLines, drives both directions: FormatLine and ScanLine look up the field and its form
 * there, so a line's place in the file is its place in the table. Reading is lenient and keeps old
 * values where a line gives none; the strict path is WholeParameterTextRefusal, which rejects
 * binary data, counts and tests the lines, then reads them into a copy and has ParameterSetProblem
 * check the result.
 */
#include "persist/parameter_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>

#include "base/truncate.h"
#include "persist/gradient_lines.h"
#include "persist/magnification_range.h"
#include "persist/text_fields.h"

namespace {

// How a line is written and read. An integer written as a real ("%f") is read back
// truncated toward zero.
// A flag is written 0 or 1 and read as an integer, any but 0 being on.
enum class EForm { Int, Flag, IntAsFixed, Fixed, Real };

// The form decides which pointer FormatLine and ScanLine follow: pInt for Int and IntAsFixed,
// pReal for Fixed and Real, pFlag for Flag. The other pointers are null, so a form paired with the
// wrong pointer would dereference null; the builders below keep the pairs right.
struct CLineRule {
  EForm form;
  int CParameterSet::*pInt;
  double CParameterSet::*pReal;
  bool CParameterSet::*pFlag;  // null for line 38, which is not the set's
};

constexpr CLineRule Int(int CParameterSet::*p) { return {EForm::Int, p, nullptr, nullptr}; }
constexpr CLineRule Flag(bool CParameterSet::*p) { return {EForm::Flag, nullptr, nullptr, p}; }
constexpr CLineRule IntAsFixed(int CParameterSet::*p) {
  return {EForm::IntAsFixed, p, nullptr, nullptr};
}
constexpr CLineRule Fixed(double CParameterSet::*p) { return {EForm::Fixed, nullptr, p, nullptr}; }
constexpr CLineRule Real(double CParameterSet::*p) { return {EForm::Real, nullptr, p, nullptr}; }
constexpr CLineRule NewViewOnZoom() { return {EForm::Flag, nullptr, nullptr, nullptr}; }

using S = CParameterSet;

// Lines 2..41 in file order; line 1 is the formula tag as it stands.
const CLineRule kLines[] = {
    Int(&S::m_nFormula),          Flag(&S::m_bJulia),          Flag(&S::m_bJuliaFixed),
    Int(&S::m_nMaxIter),          Int(&S::m_nStartRed),        Int(&S::m_nStartGreen),
    Int(&S::m_nStartBlue),        Int(&S::m_nStepRed),         Int(&S::m_nStepGreen),
    Int(&S::m_nStepBlue),         IntAsFixed(&S::m_nBailout),  Real(&S::m_dLeft),
    Real(&S::m_dBottom),          Real(&S::m_dRight),          Real(&S::m_dTop),
    Real(&S::m_dJuliaLeft),       Real(&S::m_dJuliaBottom),    Real(&S::m_dJuliaRight),
    Real(&S::m_dJuliaTop),        Real(&S::m_dCenterX),        Real(&S::m_dCenterY),
    Real(&S::m_dJuliaX),          Real(&S::m_dJuliaY),         Fixed(&S::m_dBayFactor1),
    Fixed(&S::m_dBayFactor2),     IntAsFixed(&S::m_nThirdComponent), Fixed(&S::m_dStrands),
    Flag(&S::m_bInsideOut),       Flag(&S::m_bZeroInit),       Real(&S::m_dReservedReal),
    Int(&S::m_nFilter),           Int(&S::m_nSeparationOrder), Real(&S::m_dLowerWatermark),
    Real(&S::m_dUpperWatermark),  Real(&S::m_dOrientRe),       Real(&S::m_dOrientIm),
    NewViewOnZoom(),              Flag(&S::m_bColorSeparation), Int(&S::m_nFdVariant),
    Int(&S::m_nColorMethod),
};

// This counts the rules but cannot see their order: two swapped entries would still compile and
// exchange the meaning of two lines in existing files.
static_assert(std::size(kLines) == kParameterLines - 1, "one rule for each of the lines 2..41");

bool& FlagField(const CLineRule& rule, CParameterSet& set, bool& bNewViewOnZoom) {
  return rule.pFlag ? set.*rule.pFlag : bNewViewOnZoom;
}

std::string FormatLine(const CLineRule& rule, const CParameterSet& set, bool bNewViewOnZoom) {
  switch (rule.form) {
    case EForm::Int: return FormatInt(set.*rule.pInt);
    // The choice FlagField makes is repeated here because the set is const and FlagField returns a
    // reference to write through.
    case EForm::Flag: return FormatInt((rule.pFlag ? set.*rule.pFlag : bNewViewOnZoom) ? 1 : 0);
    case EForm::IntAsFixed: return FormatFixed(set.*rule.pInt);
    case EForm::Fixed: return FormatFixed(set.*rule.pReal);
    case EForm::Real: return FormatReal(set.*rule.pReal);
  }
  return {};
}

// A line without an integer leaves an Int or Flag field as it was, whereas the real forms assign
// whatever ScanReal returns.
void ScanLine(const CLineRule& rule, const std::string& line, CParameterSet& set,
              bool& bNewViewOnZoom) {
  int value;
  switch (rule.form) {
    case EForm::Int:
      if (ScanInt(line, value)) set.*rule.pInt = value;
      break;
    case EForm::Flag:
      if (ScanInt(line, value)) FlagField(rule, set, bNewViewOnZoom) = value != 0;
      break;
    case EForm::IntAsFixed: set.*rule.pInt = frm::T(ScanReal(line)); break;
    case EForm::Fixed:
    case EForm::Real: set.*rule.pReal = ScanReal(line); break;
  }
}

// The optional lines after line 41, as name=value.
constexpr const char* kDeepCenterRe = "deep-center-real";
constexpr const char* kDeepCenterIm = "deep-center-imag";
constexpr const char* kDeepMagnification = "deep-magnification";

}  // namespace

// Stricter than strtod, which would also take "inf", "nan", hexadecimal or leading blanks. "-.5",
// "1." and "1e-12" pass; "." has no digit and "1e" no exponent digits, so both fail.
bool IsDecimalNumber(const std::string& v) {
  std::size_t i = 0;
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
  std::size_t digits = 0;
  bool bPoint = false;
  for (; i < v.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(v[i]))) {
      ++digits;
    } else if (v[i] == '.' && !bPoint) {
      bPoint = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (i == v.size()) return true;
  if (v[i] != 'e' && v[i] != 'E') return false;
  ++i;
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
  const std::size_t first = i;
  while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i]))) ++i;
  // The nine-digit limit keeps the exponent small enough for LeadingExponent to add to it without
  // overflow.
  return i == v.size() && i > first && i - first <= 9;
}

namespace {

// Only blanks and tabs go, so lines must arrive without their line ends: a carriage return left on
// a value would fail IsDecimalNumber.
std::string Trimmed(const std::string& s) {
  const std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  const std::size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// The deep place from the lines after line 41; the set's centre becomes its nearest
// doubles. Without all three values, or with one that is not a number (or a magnification
// that is not above 0), the set has no deep place.
void ReadDeepPlace(const std::vector<std::string>& lines, CParameterSet& set) {
  CDeepPlace deep;
  for (std::size_t i = kParameterLines; i < lines.size(); ++i) {
    const std::size_t eq = lines[i].find('=');
    if (eq == std::string::npos) continue;
    const std::string name = Trimmed(lines[i].substr(0, eq));
    const std::string value = Trimmed(lines[i].substr(eq + 1));
    // When a name occurs twice, the later line wins.
    if (name == kDeepCenterRe) deep.strCenterRe = value;
    if (name == kDeepCenterIm) deep.strCenterIm = value;
    if (name == kDeepMagnification) deep.strMagnification = value;
  }
  // Cleared before the tests, so that each early return below leaves no deep place from an earlier
  // file.
  set.m_deep = CDeepPlace{};
  if (!IsDecimalNumber(deep.strCenterRe) || !IsDecimalNumber(deep.strCenterIm) ||
      !IsDecimalNumber(deep.strMagnification)) {
    return;
  }
  const double mag = std::strtod(deep.strMagnification.c_str(), nullptr);
  // A magnification too small for a double, such as "1e-400", reads as 0 and ends here.
  if (!(mag > 0)) return;
  deep.dCenterX = std::strtod(deep.strCenterRe.c_str(), nullptr);
  deep.dCenterY = std::strtod(deep.strCenterIm.c_str(), nullptr);
  // "1e400" reads as infinity and is held as the largest double; its true size survives only in
  // strMagnification, which is why range tests use the text.
  deep.dMagnification = std::min(mag, std::numeric_limits<double>::max());
  if (!std::isfinite(deep.dCenterX) || !std::isfinite(deep.dCenterY)) return;
  set.m_dCenterX = deep.dCenterX;
  set.m_dCenterY = deep.dCenterY;
  set.m_deep = deep;
}

}  // namespace

// The texts count only while the set's centre still equals the doubles derived from them. The
// comparison can be exact because ReadDeepPlace copies the same values to both places; code that
// moves the centre thereby makes the texts stale.
bool DeepLinesHold(const CParameterSet& set) {
  const CDeepPlace& d = set.m_deep;
  return !d.strCenterRe.empty() && !d.strCenterIm.empty() && !d.strMagnification.empty() &&
         set.m_dCenterX == d.dCenterX && set.m_dCenterY == d.dCenterY;
}

// Reading goes by position, so the formula tag must hold no line break, or each later line would
// land in the wrong field.
std::string WriteParameterFile(const CParameterSet& set, bool bNewViewOnZoom) {
  std::string text = set.m_strFormulaTag + "\r\n";
  for (const CLineRule& rule : kLines) text += FormatLine(rule, set, bNewViewOnZoom) + "\r\n";
  if (DeepPlaceHolds(set)) {
    const CDeepPlace& d = set.m_deep;
    text += std::string(kDeepCenterRe) + "=" + d.strCenterRe + "\r\n";
    text += std::string(kDeepCenterIm) + "=" + d.strCenterIm + "\r\n";
    text += std::string(kDeepMagnification) + "=" + d.strMagnification + "\r\n";
  }
  // A gradient that is off leaves no trace, so its stops and scale are back at their defaults
  // after a reload.
  if (set.m_gradient.bOn) text += GradientLines(set.m_gradient, true);
  return text;
}

int ReadParameterFile(const std::vector<std::string>& lines, CParameterSet& set,
                      bool& bNewViewOnZoom) {
  if (lines.empty()) return 0;
  set.m_strFormulaTag = lines[0];
  const int available = static_cast<int>(std::min<std::size_t>(lines.size(), kParameterLines));
  for (int nLine = 2; nLine <= available; ++nLine) {
    ScanLine(kLines[nLine - 2], lines[nLine - 1], set, bNewViewOnZoom);
  }
  // The reserved real is never 0: a file that says so means the default.
  if (available >= 31 && set.m_dReservedReal == 0) set.m_dReservedReal = 1e-11;
  ReadDeepPlace(lines, set);
  set.m_gradient = CGradient{};  // a file without the lines: off, as ever
  // No problem string is passed, so a gradient value that does not read keeps its default without
  // a message.
  ReadGradientLines(lines, kParameterLines, set.m_gradient);
  return available;
}

std::string NonParameterReason(const std::string& text) {
  // Taking the byte as unsigned keeps accented letters, 0x80 and up, from turning negative and
  // counting as control characters.
  const auto binary = [](unsigned char c) {
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F;
  };
  if (std::none_of(text.begin(), text.end(), binary)) return {};
  // The signatures are consulted only after a binary byte was found, so a text whose formula tag
  // begins with "BM" is not taken for a picture.
  if (text.compare(0, 2, "BM") == 0) return "it is a BMP picture";
  if (text.compare(0, 4, "\x89PNG") == 0) return "it is a PNG picture";
  return "it holds binary data";
}

std::string SettingsFileRefusal(const std::string& path, const char* kind,
                                const std::string& text) {
  const std::string reason = NonParameterReason(text);
  if (reason.empty()) return {};
  return std::string("Not a ") + kind + " file: " + path + " (" + reason + ")";
}

std::string MagnificationProblem(const CParameterSet& set) {
  if (set.m_bJulia && !set.m_bJuliaFixed) return {};
  const std::string beyond = " is beyond what a picture can have, " + MagnificationRangeText();
  const std::string& deep = set.m_deep.strMagnification;
  // A deep magnification is judged by its text alone, without regard to the window.
  if (!deep.empty()) {
    return IsMagnificationInRange(deep) ? std::string() : "deep-magnification: " + deep + beyond;
  }
  const double w = std::fabs(set.m_dRight - set.m_dLeft);
  const double h = std::fabs(set.m_dTop - set.m_dBottom);
  // An empty or infinite window gets no message here; ParameterSetProblem reports it before
  // calling.
  if (!(w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h))) return {};
  // At any aspect the window's magnification lies between 4 / its larger extent and 4 /
  // its smaller one.
  if (IsMagnificationInRange(4 / std::max(w, h)) && IsMagnificationInRange(4 / std::min(w, h))) {
    return {};
  }
  // A window 1e301 wide gives 4e-301, below the least; one 1e-310 wide gives infinity, which is
  // refused as well.
  return "lines 13 to 16: the window's magnification" + beyond;
}

// Returns the first problem found, or an empty text. The order matters: the ends must be known to
// be finite before they are subtracted, and a deep place must leave before the width test, which
// it would fail.
std::string ParameterSetProblem(const CParameterSet& set) {
  if (set.m_nFormula < 1 || set.m_nFormula > 60) {
    return "line 2: formula " + FormatInt(set.m_nFormula) + " is outside 1..60";
  }
  // A fresh Julia render draws its own window around the origin.
  if (set.m_bJulia && !set.m_bJuliaFixed) return {};
  const struct {
    int nLine;
    double v;
  } values[] = {{13, set.m_dLeft}, {14, set.m_dBottom},  {15, set.m_dRight},
                {16, set.m_dTop},  {21, set.m_dCenterX}, {22, set.m_dCenterY}};
  for (const auto& value : values) {
    if (!std::isfinite(value.v)) {
      return "line " + FormatInt(value.nLine) + ": " + FormatReal(value.v) +
             " is not a finite number";
    }
  }
  // A deep place's window is its centre to the nearest doubles, without width. The deep
  // lines hold as read, before a reader derives the magnification from them.
  if (DeepLinesHold(set)) return MagnificationProblem(set);
  const double width = set.m_dRight - set.m_dLeft;
  const double height = set.m_dTop - set.m_dBottom;
  // Two finite ends can still differ by infinity, as -1.7e308 and 1.7e308 do. A negative width
  // passes, so the ends may be swapped.
  if (width == 0 || !std::isfinite(width)) {
    return std::string("lines 13 and 15: the window ") +
           (width == 0 ? "has no width" : "is wider than the numbers reach");
  }
  if (height == 0 || !std::isfinite(height)) {
    return std::string("lines 14 and 16: the window ") +
           (height == 0 ? "has no height" : "is taller than the numbers reach");
  }
  return MagnificationProblem(set);
}

namespace {

bool IsBlank(const std::string& line) {
  return line.find_first_not_of(" \t") == std::string::npos;
}

// Text after the number is allowed, and "inf" or "nan" passes too; the finite test in
// ParameterSetProblem catches those in the window and centre lines.
bool HasLeadingNumber(const std::string& line) {
  const char* begin = line.c_str();
  char* end = nullptr;
  std::strtod(begin, &end);
  return end != begin;
}

}  // namespace

// An empty result means accepted. The caller then has the lines without blank ones at either end,
// ready for ReadParameterFile; they are also changed when a later test refuses, but not when the
// text is binary.
std::string WholeParameterTextRefusal(const std::string& name, const std::string& text,
                                      const CParameterSet& base, std::vector<std::string>& lines) {
  const auto refuse = [&name](const std::string& reason) {
    return "Not a parameter file: " + name + " (" + reason + ")";
  };
  const std::string binary = NonParameterReason(text);
  if (!binary.empty()) return refuse(binary);
  lines = SplitLines(text);
  while (!lines.empty() && IsBlank(lines.back())) lines.pop_back();
  const auto first = std::find_if(lines.begin(), lines.end(),
                                  [](const std::string& line) { return !IsBlank(line); });
  lines.erase(lines.begin(), first);
  if (lines.size() < static_cast<std::size_t>(kParameterLines)) {
    return refuse("it has " + FormatInt(static_cast<int>(lines.size())) + " lines, not " +
                  FormatInt(kParameterLines));
  }
  for (int nLine = 2; nLine <= kParameterLines; ++nLine) {
    // Without this test ScanLine would pass over a line of words, and the value from base would
    // silently stand in for it.
    if (!HasLeadingNumber(lines[static_cast<std::size_t>(nLine - 1)])) {
      return refuse("line " + FormatInt(nLine) + " is not a number");
    }
  }
  // Read into a copy, as only the verdict is wanted; base supplies the fields the text does not
  // set.
  CParameterSet set = base;
  bool bNewViewOnZoom = false;
  ReadParameterFile(lines, set, bNewViewOnZoom);
  const std::string problem = ParameterSetProblem(set);
  return problem.empty() ? std::string() : refuse(problem);
}
