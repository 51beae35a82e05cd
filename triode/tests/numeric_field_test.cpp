// SPDX-License-Identifier: MIT
// The key-by-key numeric field.
#include "triode/numeric_field.h"

#include <gtest/gtest.h>

#include "ui_test_support.h"

namespace {

using namespace triode_test;
using rf::key::backspace;
using rf::key::enter;

struct Field {
  rf::HeadlessBackend b;
  rf::Console con{b};
  rf::Single value;
  explicit Field(const Keys& keys) {
    for (int k : keys) b.push_key(k);
    con.color(14, 11);
    value = triode::numeric_field(con, 14, 38);
  }
};

Keys typed(std::string_view text) {
  Keys k;
  type(k, text);
  return k;
}

Keys with_enter(std::string_view text) {
  Keys k = typed(text);
  k.push_back(enter);
  return k;
}

TEST(TriodeNumericField, TypedTextsAndTheirValues) {
  struct Case {
    Keys keys;
    float value;
    int beeps;
  };
  auto cat = [](Keys a, const Keys& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<Case> cases = {
      {with_enter("2000"), 2000.0f, 0},
      {with_enter("12=5"), 12.0f, 0},
      {with_enter("1E2"), 100.0f, 0},
      {with_enter("1.2.3"), 1.2f, 0},
      {with_enter("-2.5"), -2.5f, 0},
      {with_enter("e7"), 7.0f, 0},                    // lower-case e is ignored
      {with_enter("7a,+ x"), 7.0f, 0},                // other keys are ignored
      {cat(Keys{enter}, with_enter("3")), 3.0f, 1},    // Enter in a fresh field
      {cat(with_enter("-0"), with_enter("4")), 4.0f, 1},
      {cat(with_enter("E"), with_enter("5")), 5.0f, 1},
      {cat(typed("12"), cat(Keys{backspace, enter}, with_enter("6"))), 6.0f, 1},
      {cat(typed("99"), cat(Keys{backspace}, with_enter("8"))), 8.0f, 0},
      // 14 characters at most; further keys are ignored
      {with_enter("123456789012345678"), 12345678901234.0f, 0},
  };
  for (const Case& c : cases) {
    Field f(c.keys);
    EXPECT_EQ(f.value.value(), c.value);
    EXPECT_EQ(f.b.beeps, c.beeps);
    EXPECT_EQ(f.b.keys_left(), 0u);
  }
}

// Runs the field until the script is used up and returns the screen.
rf::Screen field_screen(const Keys& keys) {
  rf::HeadlessBackend b;
  for (int k : keys) b.push_key(k);
  rf::Console con(b);
  con.color(14, 11);
  EXPECT_THROW(triode::numeric_field(con, 14, 38), rf::ScriptEnded);
  return con.screen();
}

TEST(TriodeNumericField, EchoAndClearing) {
  rf::Screen s = field_screen(typed("12"));
  expect_cells(s, 14, 38, "12", 14, 11);

  // Backspace blanks the 14 columns of the field in 3 on 3 and leaves
  // colours 14 on 3 for the next echo.
  s = field_screen(Keys{'1', '2', backspace});
  expect_cells(s, 14, 38, std::string(14, ' '), 3, 3);
  EXPECT_EQ(s.fg, 14);
  EXPECT_EQ(s.bg, 3);
  s = field_screen(Keys{'1', '2', backspace, '5'});
  expect_cells(s, 14, 38, "5", 14, 3);

  // A refused Enter blanks the field the same way.
  s = field_screen(Keys{'-', '0', enter});
  expect_cells(s, 14, 38, std::string(14, ' '), 3, 3);

  // The echo never runs past the 14 cleared columns.
  s = field_screen(typed("123456789012345678"));
  expect_cells(s, 14, 38, "12345678901234", 14, 11);
  EXPECT_EQ(s.visible.at(14, 52).ch, ' ');
}

TEST(TriodeNumericField, EscAbandonsTheField) {
  for (const Keys& keys : {Keys{rf::key::escape}, Keys{'4', '2', rf::key::escape}}) {
    rf::HeadlessBackend b;
    for (int k : keys) b.push_key(k);
    rf::Console con(b);
    EXPECT_THROW(triode::numeric_field(con, 14, 38), triode::GoToMenu);
  }
}

}  // namespace
