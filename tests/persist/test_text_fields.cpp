// The number forms of the text files, written and scanned.
#include <gtest/gtest.h>

#include <cmath>

#include "persist/text_fields.h"

namespace {

TEST(TextFields, FormatsOfTheWriter) {
  EXPECT_EQ(FormatFixed(4), "4.000000");
  EXPECT_EQ(FormatFixed(0.02), "0.020000");
  EXPECT_EQ(FormatFixed(0.0000004), "0.000000");  // six decimals: the rest is lost
  EXPECT_EQ(FormatReal(7.0 / 3.0), "2.333333333333333");
  EXPECT_EQ(FormatReal(-2), "-2");
  EXPECT_EQ(FormatReal(1.5), "1.5");
  EXPECT_EQ(FormatReal(150), "150");
  EXPECT_EQ(FormatReal(1e-11), "9.999999999999999e-12");  // 16 digits of the nearest double
  // The form turns on the decimal exponent: -4 still gives plain digits, while -5, or 16 with its
  // seventeen-digit whole number, gives an exponent of at least two digits.
  EXPECT_EQ(FormatReal(0.0001), "0.0001");
  EXPECT_EQ(FormatReal(0.00001), "1e-05");
  EXPECT_EQ(FormatReal(1e16), "1e+16");
  EXPECT_EQ(FormatInt(-5), "-5");
}

TEST(TextFields, ScanningLines) {
  // A number too big for an int still counts as found and is clamped to the largest one; a space
  // after the sign means there is no number.
  const struct {
    const char* line;
    bool found;
    int value;
  } ints[] = {{"10", true, 10},   {"  20", true, 20}, {"-5", true, -5},    {"7x", true, 7},
              {"abc", false, 0},  {"", false, 0},     {"+3", true, 3},     {"- 3", false, 0},
              {"99999999999", true, 2147483647}};
  for (const auto& c : ints) {
    // No row expects 12345, so a failed scan that wrote to its target would show.
    int value = 12345;
    EXPECT_EQ(ScanInt(c.line, value), c.found) << c.line;
    EXPECT_EQ(value, c.found ? c.value : 12345) << c.line;
  }
  // There is no found flag here: text without a number reads as 0. An exponent lacking digits is
  // dropped, so "2e+" gives 2, and "0x10" stops at the x instead of being read as hexadecimal 16.
  const struct {
    const char* line;
    double value;
  } reals[] = {{"4.9", 4.9}, {"  -3.7x", -3.7}, {"abc", 0},
               {".5", 0.5},  {"-.5e1", -5},     {"1e", 1},
               {"2e+", 2},   {"inf", HUGE_VAL}, {"-inf", -HUGE_VAL},
               {"0x10", 0},  {"1e-11", 1e-11},  {"", 0},
               {".", 0},     {"7.", 7}};
  for (const auto& c : reals) EXPECT_EQ(ScanReal(c.line), c.value) << c.line;
}

TEST(TextFields, LinesEndWithCrLfOrLf) {
  EXPECT_EQ(SplitLines("a\r\nb\nc"), (std::vector<std::string>{"a", "b", "c"}));
  // A line end closes a line and does not open another, so two of them make two empty lines, not
  // three.
  EXPECT_EQ(SplitLines("\r\n\n"), (std::vector<std::string>{"", ""}));
  EXPECT_TRUE(SplitLines("").empty());
}

TEST(TextFields, RealsRoundTripToSixteenDigits) {
  for (double v : {0.1, -7.0 / 3.0, 1e-300, 123456789.123, 5e-324, 1e308}) {
    const double back = ScanReal(FormatReal(v));
    // Sixteen digits can miss the last bit, hence a relative tolerance. For 5e-324 it underflows
    // to 0, so that value must come back exactly.
    EXPECT_NEAR(back, v, std::fabs(v) * 1e-15) << v;
  }
  // An overflowed window is written as such and must not come back as 0.
  for (double v : {HUGE_VAL, -HUGE_VAL}) {
    // Exact comparison works for infinities, whereas their difference would be NaN.
    EXPECT_EQ(ScanReal(FormatReal(v)), v);
    EXPECT_EQ(ScanReal(FormatFixed(v)), v);
  }
  // NaN equals nothing, itself included, so only isnan can check it.
  EXPECT_TRUE(std::isnan(ScanReal(FormatReal(NAN))));
  EXPECT_TRUE(std::isnan(ScanReal(FormatReal(-NAN))));
}

}  // namespace
