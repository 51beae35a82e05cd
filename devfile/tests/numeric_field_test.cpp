// SPDX-License-Identifier: MIT
#include "devfile/numeric_field.h"

#include <gtest/gtest.h>

#include "rf/headless/headless.h"
#include "screen_check.h"

using rf::key::backspace;
using rf::key::enter;

TEST(NumericField, KeysAndValues) {
  const struct {
    const char* what;
    std::initializer_list<rf::HeadlessBackend::Step> keys;
    float value;
    const char* shown;  // text at the field afterwards
  } cases[] = {
      {"exponent", {"1E3", enter}, 1000, "1E3"},
      {"lower-case exponent", {"2e-2", enter}, 0.02f, "2e-2"},
      {"backspace clears all", {"2.5", backspace, "7", enter}, 7, "7"},
      {"plus ignored", {"+5", enter}, 5, "5"},
      {"equals sign ends the number", {"1=2", enter}, 1, "1=2"},
      {"letters ignored", {"a1b2X", enter}, 12, "12"},
      {"extended keys ignored", {"3", rf::key::f1, rf::key::up, rf::key::escape, "4", enter}, 34, "34"},
      {"negative", {"-.7", enter}, -0.7f, "-.7"},
      {"leading part only", {"5-3", enter}, 5, "5-3"},
  };
  for (const auto& c : cases) {
    rf::HeadlessBackend b;
    b.keys(c.keys);
    rf::Console con(b);
    con.color(14, 3);
    EXPECT_EQ(devfile::numeric_field(con, 6, 40, false).value(), c.value) << c.what;
    EXPECT_TRUE(shows(con.screen(), {6, 40, c.shown, 14, 3})) << c.what;
    EXPECT_EQ(b.beeps, 0) << c.what;
  }
}

TEST(NumericField, ZeroIsRefusedUnlessTheModeAllowsIt) {
  rf::HeadlessBackend b({enter, "0", enter, "00.0", enter, "8", enter});
  rf::Console con(b);
  con.color(14, 3);
  EXPECT_EQ(devfile::numeric_field(con, 8, 40, false).value(), 8.0f);
  EXPECT_EQ(b.beeps, 3);
  EXPECT_TRUE(shows(con.screen(), {8, 40, "8", 14, 3}));
  EXPECT_TRUE(shows(con.screen(), {8, 41, std::string(13, ' '), 3, 3}));

  rf::HeadlessBackend z({enter, "0", enter});
  rf::Console zc(z);
  EXPECT_EQ(devfile::numeric_field(zc, 8, 40, true).value(), 0.0f);
  EXPECT_EQ(devfile::numeric_field(zc, 8, 40, true).value(), 0.0f);
  EXPECT_EQ(z.beeps, 0);
}

TEST(NumericField, ModeCodes) {
  EXPECT_TRUE(devfile::mode_allows_zero("N5"));
  EXPECT_TRUE(devfile::mode_allows_zero("N6"));
  EXPECT_FALSE(devfile::mode_allows_zero("n5"));
  EXPECT_FALSE(devfile::mode_allows_zero(""));
  EXPECT_FALSE(devfile::mode_allows_zero("N7"));
}
