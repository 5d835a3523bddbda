// The magnifications a picture may have: one range for a decimal of any length and for a
// double, and the words that refuse a set whose place lies beyond it.
#include "persist/magnification_range.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "persist/parameter_file.h"
#include "persist/text_fields.h"

namespace {

TEST(MagnificationRange, ADecimalIsToldByItsValueWhateverItsDigits) {
  struct CCase {
    const char* text;
    bool bInRange;
  } const cases[] = {
      {"1", true},
      {"2.5e1000", true},
      {"4.67e100000", true},
      {"1e-300", true},
      {"0.1e-299", true},  // the least, written otherwise
      {"9.99e-301", false},
      {"0", false},
      {"0.000e5", false},
      {"-1e30", false},
      {"1e-999999999", false},  // 0 to MPFR as to doubles
      {"9.99999999e999999", true},
      {"0.0099e1000002", true},  // 9.9e999999
      {"000123e999997", true},   // 1.23e999999
      {"1e1000000", false},
      {"0.001e1000003", false},  // 1e1000000
      {"1234e999997", false},    // 1.234e1000000
      {"1e999999999", false},    // beyond MPFR's default exponent range
      {"1e1234567890", false},   // not a decimal as the deep lines hold one
      {"inf", false},
      {"nan", false},
      {"1e", false},
      {"", false},
  };
  for (const CCase& c : cases) {
    EXPECT_EQ(IsMagnificationInRange(std::string(c.text)), c.bInRange) << c.text;
  }
}

TEST(MagnificationRange, ADoubleFromTheLeastToTheGreatest) {
  const double inf = std::numeric_limits<double>::infinity();
  struct CCase {
    double v;
    bool bInRange;
  } const cases[] = {{1, true},      {1e-300, true},  {DBL_MAX, true},     {9.99e-301, false},
                     {5e-324, false}, {0, false},     {-2, false},         {inf, false},
                     {-inf, false},   {std::nan(""), false}};
  for (const CCase& c : cases) EXPECT_EQ(IsMagnificationInRange(c.v), c.bInRange) << c.v;
}

// A set as a file leaves it: a window about the centre, and maybe deep lines.
CParameterSet SetAt(double dHalfWidth, const char* deepMagnification) {
  CParameterSet set;
  set.m_dLeft = set.m_dBottom = -dHalfWidth;
  set.m_dRight = set.m_dTop = dHalfWidth;
  if (deepMagnification) {
    set.m_deep.strCenterRe = "-0.75";
    set.m_deep.strCenterIm = "0.1";
    set.m_deep.strMagnification = deepMagnification;
  }
  return set;
}

TEST(MagnificationRange, ASetWhosePlaceLiesBeyondItIsRefusedWithTheLinesToBlame) {
  const std::string beyond = " is beyond what a picture can have, from 1e-300 to below 1e1000000";
  struct CCase {
    double dHalfWidth;
    const char* deep;
    std::string problem;
  } const cases[] = {
      {2, nullptr, ""},
      {2, "2.5e1000", ""},
      {2, "1e999999999", "deep-magnification: 1e999999999" + beyond},
      {2, "1e1000000", "deep-magnification: 1e1000000" + beyond},
      {2, "5e-301", "deep-magnification: 5e-301" + beyond},
      // The window's own: 4 / its extent, whatever the picture's aspect.
      {1e-300, nullptr, ""},
      {1e-320, nullptr, "lines 13 to 16: the window's magnification" + beyond},
      {1e301, nullptr, "lines 13 to 16: the window's magnification" + beyond},
  };
  for (const CCase& c : cases) {
    const CParameterSet set = SetAt(c.dHalfWidth, c.deep);
    EXPECT_EQ(MagnificationProblem(set), c.problem) << c.dHalfWidth << " " << (c.deep ? c.deep : "");
    EXPECT_EQ(ParameterSetProblem(set), c.problem) << c.dHalfWidth << " " << (c.deep ? c.deep : "");
  }
  // A fresh Julia set is drawn whole about the origin, whatever its lines say.
  CParameterSet julia = SetAt(1e-320, "1e999999999");
  julia.m_bJulia = true;
  julia.m_bJuliaFixed = false;
  EXPECT_EQ(MagnificationProblem(julia), "");
}

TEST(MagnificationRange, PastedTextWithADeepMagnificationBeyondItIsRefused) {
  CParameterSet set;
  set.m_strFormulaTag = "1.) ";
  std::string text = WriteParameterFile(set, true);
  text += "deep-center-real=-0.75\r\ndeep-center-imag=0.1\r\ndeep-magnification=1e999999999\r\n";
  std::vector<std::string> lines;
  EXPECT_EQ(WholeParameterTextRefusal("the clipboard", text, set, lines),
            "Not a parameter file: the clipboard (deep-magnification: 1e999999999 is beyond "
            "what a picture can have, from 1e-300 to below 1e1000000)");
}

}  // namespace
