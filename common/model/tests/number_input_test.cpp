// SPDX-License-Identifier: MIT
// The keyboard's input rule and the conversions of text to a number.
#include "rf/model/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "error_of.h"

namespace {

using rf_test::error_of;

// Blanks and tabs around the number are ignored, an empty or blank line counts as 0, and D serves
// as an exponent letter like E. The result keeps double precision: 0.1 equals the double 0.1, and
// 1e-50 survives though a single could not hold it.
TEST(TypedNumber, AcceptsWhatTheInputRuleAllows) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"", 0},          {"   ", 0},       {"12", 12},         {"  12  ", 12},
      {"-12", -12},     {"+12", 12},      {".5", 0.5},        {"5.", 5},
      {"-.25", -0.25},  {"1.5E3", 1500},  {"1.5e3", 1500},    {"2D2", 200},
      {"2d-2", 0.02},   {"1E+2", 100},    {"0.1", 0.1},       {"007", 7},
      {"\t3\t", 3},     {"1e-50", 1e-50}, {"3.4028235E38", 3.4028235e38},
      {"123456789012345678901234567890", 123456789012345678901234567890.0},
      {"0.000000000000000000000000000000000000000000001", 1e-45},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto v = rf::parse_typed_number(c.text);
    // ASSERT leaves the test here, since reading an empty optional below would be undefined.
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v, c.value);
  }
}

// The whole text must be one number, so inner blanks, a half-written exponent or a line feed at
// the end refuse it. The range is that of a single even though the result is a double:
// 3.4028235E38 passes above, 3.5E38 does not.
TEST(TypedNumber, RefusesWhatIsNotANumber) {
  const char* cases[] = {
      "12abc", "abc", "1,2", "-", "+", ".", "1.2.3", "1e", "1E+", "--1", "+-1",
      "1 2", "1. 5", "- 1", "1E 2", "1E2.5", "&H10", "1e39", "1E39", "-1E39",
      "3.5E38", "1E400", "12=5", "e5", "0x10", "1\n",
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    EXPECT_FALSE(rf::parse_typed_number(c).has_value());
  }
}

TEST(TypedNumber, OverlongTextsAreHandled) {
  const std::string ones(100000, '1');
  EXPECT_FALSE(rf::parse_typed_number(ones).has_value());  // far beyond a single
  const std::string tiny = "0." + std::string(100000, '0') + "1";
  // Too small a value is accepted as 0 rather than refused; an empty optional would not compare
  // equal to 0.0.
  EXPECT_EQ(rf::parse_typed_number(tiny), 0.0);
  const std::string long_fraction = "1." + std::string(100000, '0') + "1";
  EXPECT_EQ(rf::parse_typed_number(long_fraction), 1.0);
  // the digits beyond the kept ones still decide the rounding
  const std::string half_up = "9007199254740993." + std::string(1000, '0') + "1";
  EXPECT_EQ(rf::parse_typed_number(half_up), 9007199254740994.0);
  // The exponent itself has far more digits than an integer type holds, so it must not wrap round
  // to a harmless value.
  const std::string big_exponent = "1E" + std::string(100000, '9');
  EXPECT_FALSE(rf::parse_typed_number(big_exponent).has_value());
  const std::string small_exponent = "1E-" + std::string(100000, '9');
  EXPECT_EQ(rf::parse_typed_number(small_exponent), 0.0);
  EXPECT_FALSE(rf::parse_typed_number(std::string(100000, ' ') + "x").has_value());
}

// Blanks are dropped even inside the number, so " 1 2" is 12 and "- 5" is -5. An exponent without
// digits is left off ("1E+" gives 1), and a text that starts with no number gives 0 without an
// error.
TEST(TextToNumber, LongestLeadingNumberWithBlanksIgnored) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"12abc", 12},    {"abc", 0},       {"", 0},          {"12=5", 12},
      {"1E2", 100},     {"1.2.3", 1.2},   {"-", 0},         {"E", 0},
      {" 1 2", 12},     {"1 E 2", 100},   {"- 5", -5},      {"1e", 1},
      {"1E+", 1},       {"--1", 0},       {"+5", 5},        {".5", 0.5},
      {".", 0},         {"1D-1x", 0.1},   {"1,5", 1},       {"  -.25  ", -0.25},
      {"1E-400", 0},    {"1E39", 1e39},   {"1E308", 1e308}, {"3.3e-2MHz", 0.033},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(rf::text_to_number(c.text), c.value);
  }
}

// The limit here is the double's, not the single's: the largest double still passes in the last
// line, while 2e308 raises the error.
TEST(TextToNumber, TooLargeForADoubleRaisesOverflow) {
  EXPECT_EQ(error_of([] { rf::text_to_number("1E400"); }), rf::err::overflow);
  EXPECT_EQ(error_of([] { rf::text_to_number("-2e308"); }), rf::err::overflow);
  EXPECT_EQ(error_of([] { rf::text_to_number(std::string(400, '9')); }), rf::err::overflow);
  EXPECT_EQ(error_of([] { rf::text_to_number("1.7976931348623157e308"); }), 0);
}

// Leading blanks are skipped, but a blank further in ends the number: "12 34" gives 12 and "- 5"
// gives 0, where text_to_number would join the parts.
TEST(ItemNumber, NumberUpToTheFirstCharacterThatDoesNotFit) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"12", 12},       {"  -1.5E2x", -150}, {"12 34", 12},   {"abc", 0},
      {"", 0},          {"1e", 1},           {".5,", 0.5},    {"+3", 3},
      {"1.2.3", 1.2},   {"- 5", 0},          {"2.5D1", 25},   {"1E39", 1e39},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(rf::parse_item_number(c.text), c.value);
  }
  EXPECT_EQ(error_of([] { rf::parse_item_number("1E400"); }), rf::err::overflow);
}

}  // namespace
