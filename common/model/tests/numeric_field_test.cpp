// SPDX-License-Identifier: MIT
// What the rules of the shared numeric field change; the fields of the
// programs that use it are tested there.
#include "rf/model/numeric_field.h"

#include <gtest/gtest.h>

#include "rf/headless/headless.h"

namespace {

using rf::key::enter;
using rf::key::escape;

struct Typed {
  rf::HeadlessBackend b;
  rf::Console con{b};
  std::optional<rf::Single> value;
  Typed(std::initializer_list<rf::HeadlessBackend::Step> keys, const rf::NumericFieldRules& rules) {
    b.keys(keys);
    value = rf::numeric_field(con, 5, 10, rules);
  }
};

TEST(NumericField, RulesChangeWhatAKeyDoes) {
  const rf::NumericFieldRules plain{};
  const struct {
    const char* what;
    std::initializer_list<rf::HeadlessBackend::Step> keys;
    rf::NumericFieldRules rules;
    std::optional<float> value;
    int beeps;
  } cases[] = {
      {"zero refused", {"0", enter, "2", enter}, plain, 2.0f, 1},
      {"zero taken", {"0", enter}, {.zero_allowed = true}, 0.0f, 0},
      {"lower-case e ignored", {"3e2", enter}, plain, 32.0f, 0},
      {"lower-case e taken", {"3e2", enter}, {.lower_case_e = true}, 300.0f, 0},
      {"no length limit", {"1234567", enter}, plain, 1234567.0f, 0},
      {"length limit", {"1234567", enter}, {.longest = 3}, 123.0f, 0},
      {"Esc ignored", {"4", escape, "5", enter}, plain, 45.0f, 0},
      {"Esc leaves", {"4", escape}, {.escape_leaves = true}, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    Typed r(c.keys, c.rules);
    EXPECT_EQ(r.value.has_value(), c.value.has_value()) << c.what;
    if (r.value && c.value) {
      EXPECT_EQ(r.value->value(), *c.value) << c.what;
    }
    EXPECT_EQ(r.b.beeps, c.beeps) << c.what;
  }
}

TEST(NumericField, EchoLeavesTheCursorAfterTheTextOrOnTheNextLine) {
  Typed after({"42", enter}, {});
  EXPECT_EQ(after.con.screen().row, 5);
  EXPECT_EQ(after.con.screen().col, 12);
  Typed below({"42", enter}, {.echo_ends_line = true});
  EXPECT_EQ(below.con.screen().row, 6);
  EXPECT_EQ(below.con.screen().col, 1);
  EXPECT_EQ(below.con.screen().row_text(5, 10, 11), "42");
}

}  // namespace
