/*
 * Fixes the text form that numbers take before they are scrambled, and how strictly that text is
 * parsed back. The whole text must be a number, and an int out of range gets its own error.
 */
#include "save/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "save/prefs_errors.h"

namespace {

TEST(NumberTextTest, IntsArePlainDecimal) {
  EXPECT_EQ(IntText(0), "0");
  EXPECT_EQ(IntText(-17), "-17");
  EXPECT_EQ(IntText(2147483647), "2147483647");
  EXPECT_EQ(ParseInt("-2147483648"), -2147483647 - 1);
  // Too many digits followed by more is no int either, not an overflow.
  for (const char* bad : {"", " 1", "1 ", "1.0", "0x10", "1e3", "--1", "abc", "99999999999x"}) {
    EXPECT_THROW(ParseInt(bad), FormatError) << bad;
  }
  // One past each end of the int range; the lowest value itself parses above.
  EXPECT_THROW(ParseInt("2147483648"), OverflowError);
  EXPECT_THROW(ParseInt("-2147483649"), OverflowError);
}

TEST(NumberTextTest, FloatsUseTheGeneralFormWithSevenSignificantDigits) {
  struct Case {
    float value;
    const char* text;
  };
  // Exponents from -4 to 6 are written plainly, so 1234567 stays whole while 12345678 is rounded
  // to seven digits and becomes 1.234568e+07.
  const std::vector<Case> cases = {
      {0.0f, "0"},           {25940.0f, "25940"},       {-155.0f, "-155"},     {0.5f, "0.5"},
      {1234567.0f, "1234567"}, {12345678.0f, "1.234568e+07"}, {0.1f, "0.1"}, {1e-5f, "1e-05"},
      {3.14159265f, "3.141593"}, {-0.0001234f, "-0.0001234"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FloatText(c.value), c.text);
  }
}

TEST(NumberTextTest, FloatsWithSevenDigitsRoundTripAndLongerOnesKeepSeven) {
  for (float value : {0.0f, 1.0f, -1.5f, 25440.0f, 1234567.0f, 0.1234567f, 9.999999e20f, 1.5e-30f}) {
    EXPECT_EQ(ParseFloat(FloatText(value)), value) << FloatText(value);
  }
  // The float nearest 123456789 is 123456792; seven digits make it 1.234568e+08, which reads back
  // as 123456800.
  EXPECT_EQ(ParseFloat(FloatText(123456789.0f)), 123456800.0f);
  EXPECT_EQ(ParseFloat(FloatText(3.14159265f)), 3.141593f);
  for (const char* bad : {"", "1,5", "1.5 ", "abc", "1.5f"}) {
    EXPECT_THROW(ParseFloat(bad), FormatError) << bad;
  }
}

}  // namespace
