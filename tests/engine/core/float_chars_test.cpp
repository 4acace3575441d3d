/*
 * Holds the portable float functions to the standard ones. Writing must give the same bytes at
 * several digit counts, and reading must give the same result code and value for good,
 * out-of-range and malformed text. A last sweep writes floats across the range and reads each back
 * through both readers.
 */
#include "engine/core/float_chars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::FloatReadResult;

// Saved numbers must read the same in the browser build, which writes and reads them with the
// portable forms: on a table of awkward values, both forms give the same bytes and the same floats.
TEST(FloatCharsTest, PortableTextIsTheStandardTextByteForByte) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<float> values = {
      0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 0.1f, 0.2f, 1.0f / 3.0f, 2.0f / 3.0f, 3.14159265f, 25940.0f, 1234567.0f,
      12345678.0f, 9999999.0f, 99999995.0f, 0.0001f, 0.00001f, 1e-5f, 123456.75f, 1e10f, 1e-10f,
      std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(), std::numeric_limits<float>::min(),
      std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::epsilon(), 16777216.0f, 16777217.0f,
      0.30000001f, inf, -inf, std::numeric_limits<float>::quiet_NaN(),
  };
  // Six digits are what a float can keep from any decimal text, seven is the form checked
  // literally below, and nine are enough to tell every float apart. One digit forces heavy
  // rounding.
  for (int digits : {1, 6, 7, 9}) {
    for (float value : values) {
      const std::string standard = engine::FloatToText(value, digits);
      EXPECT_EQ(engine::portable::FloatToText(value, digits), standard) << value << " with " << digits << " digits";
    }
  }
  // The numbers the saved progress is known to hold, in the form that is on players' devices.
  EXPECT_EQ(engine::portable::FloatToText(12345678.0f, 7), "1.234568e+07");
  // An exponent of -4 is the last that stays in plain decimals; 1e-5, on the next line, switches
  // to the exponent form, with at least two exponent digits.
  EXPECT_EQ(engine::portable::FloatToText(-0.0001234f, 7), "-0.0001234");
  EXPECT_EQ(engine::portable::FloatToText(1e-5f, 7), "1e-05");
}

// The whole text must be a number: a leading plus, spaces, a suffix or an unfinished exponent
// makes it NotAFloat. A well-formed number that no float can hold is OutOfRange instead.
TEST(FloatCharsTest, PortableReadingAcceptsAndRejectsWhatTheStandardDoes) {
  struct Case {
    const char* text;
    FloatReadResult result;
  };
  // Some entries sit right at the limits. 3.4028235e38 rounds to the largest float, while
  // 3.4028236e38 lies past the halfway point above it. The smallest subnormal is about 1.4e-45,
  // and 7e-46 is just under half of that, so it would round to zero. A zero with a huge exponent
  // is still zero, hence Ok.
  const std::vector<Case> cases = {
      {"0", FloatReadResult::Ok},          {"-0", FloatReadResult::Ok},          {"1.5", FloatReadResult::Ok},
      {"-.5", FloatReadResult::Ok},        {"1.", FloatReadResult::Ok},          {"00012", FloatReadResult::Ok},
      {"1E5", FloatReadResult::Ok},        {"1e-05", FloatReadResult::Ok},       {"1.234568e+07", FloatReadResult::Ok},
      {"3.4028235e38", FloatReadResult::Ok}, {"1e-40", FloatReadResult::Ok},     {"1.401298e-45", FloatReadResult::Ok},
      {"0.1000000000000000055511151231257827", FloatReadResult::Ok},          {"0.00000000e999", FloatReadResult::Ok},
      {"inf", FloatReadResult::Ok},        {"-Infinity", FloatReadResult::Ok},   {"nan", FloatReadResult::Ok},
      {"nan(12_ab)", FloatReadResult::Ok},
      {"3.4028236e38", FloatReadResult::OutOfRange}, {"1e39", FloatReadResult::OutOfRange},
      {"-1e39", FloatReadResult::OutOfRange},        {"7e-46", FloatReadResult::OutOfRange},
      {"1e-50", FloatReadResult::OutOfRange},
      {"", FloatReadResult::NotAFloat},    {"-", FloatReadResult::NotAFloat},    {".", FloatReadResult::NotAFloat},
      {"+1", FloatReadResult::NotAFloat},  {" 1", FloatReadResult::NotAFloat},   {"1 ", FloatReadResult::NotAFloat},
      {"1,5", FloatReadResult::NotAFloat}, {"1e", FloatReadResult::NotAFloat},   {"1e+", FloatReadResult::NotAFloat},
      {"1.5f", FloatReadResult::NotAFloat}, {"0x1p3", FloatReadResult::NotAFloat}, {"1..5", FloatReadResult::NotAFloat},
      {"--1", FloatReadResult::NotAFloat}, {"infinit", FloatReadResult::NotAFloat}, {"nan(", FloatReadResult::NotAFloat},
      {"nan(a b)", FloatReadResult::NotAFloat}, {"abc", FloatReadResult::NotAFloat},
      // Too large, and followed by more: no float at all (found by the fuzzer).
      {"1e4441e445", FloatReadResult::NotAFloat}, {"1e40x", FloatReadResult::NotAFloat},
  };
  for (const Case& c : cases) {
    // If one reader reports Ok without storing anything, its 42 differs from what the other one
    // read.
    float standard = 42.0f, portable = 42.0f;
    EXPECT_EQ(engine::ReadFloat(c.text, standard), c.result) << c.text;
    EXPECT_EQ(engine::portable::ReadFloat(c.text, portable), c.result) << c.text;
    // For the other results only the code is compared, not what the output holds.
    if (c.result != FloatReadResult::Ok) continue;
    // NaN is unequal even to itself, so it needs its own check.
    if (std::isnan(standard)) {
      EXPECT_TRUE(std::isnan(portable)) << c.text;
    } else {
      // -0 and 0 compare equal, so only the sign bit shows that "-0" kept its sign.
      EXPECT_EQ(std::signbit(portable), std::signbit(standard)) << c.text;
      EXPECT_EQ(portable, standard) << c.text;
    }
  }
}

TEST(FloatCharsTest, EveryWrittenFloatReadsBackTheSameThroughBothForms) {
  // Nine significant digits identify every float; step through the range in uneven strides.
  for (float value = 1e-38f; value < 3e38f; value *= 1.37f) {
    // The sweep takes about 560 steps, each tried with both signs. It starts just below the
    // smallest normal float, so a subnormal is covered too.
    for (float signedValue : {value, -value}) {
      const std::string text = engine::FloatToText(signedValue, 9);
      float standard = 0.0f, portable = 0.0f;
      // Stops at the first text that is not read, since the comparisons below would then mean
      // nothing.
      ASSERT_EQ(engine::ReadFloat(text, standard), FloatReadResult::Ok) << text;
      ASSERT_EQ(engine::portable::ReadFloat(text, portable), FloatReadResult::Ok) << text;
      EXPECT_EQ(standard, signedValue) << text;
      EXPECT_EQ(portable, signedValue) << text;
    }
  }
}

}  // namespace
