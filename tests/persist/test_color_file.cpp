// The six-line colour file.
#include "persist/color_file.h"

#include <gtest/gtest.h>

#include "persist/text_fields.h"

namespace {

using ColorFile = ::testing::Test;

TEST_F(ColorFile, ANewSetWritesTheBuiltInValues) {
  EXPECT_EQ(WriteColorFile(CParameterSet{}), "143\r\n58\r\n27\r\n2\r\n2\r\n2\r\n");
}

TEST_F(ColorFile, EachLineItsLeadingInteger) {
  CParameterSet v;  // the colors of a view
  for (const char* text : {"10\r\n  20\r\n-5\r\n7x\r\nabc\r\n300\r\n", "10\n  20\n-5\n7x\nabc\n300"}) {
    v.m_nStepGreen = 77;
    ReadColorFile(SplitLines(text), v);
    EXPECT_EQ(v.m_nStartRed, 10);
    EXPECT_EQ(v.m_nStartGreen, 20);
    EXPECT_EQ(v.m_nStartBlue, -5);
    EXPECT_EQ(v.m_nStepRed, 7);
    EXPECT_EQ(v.m_nStepGreen, 77);  // "abc": unchanged
    EXPECT_EQ(v.m_nStepBlue, 300);
  }
  // A short file leaves the fields of its missing lines as they are.
  ReadColorFile(SplitLines("1\n2\n"), v);
  EXPECT_EQ(v.m_nStartRed, 1);
  EXPECT_EQ(v.m_nStartGreen, 2);
  EXPECT_EQ(v.m_nStartBlue, -5);
  EXPECT_EQ(v.m_nStepBlue, 300);
}

}  // namespace
