// SPDX-License-Identifier: MIT
// Line entry at its edges: the longest line it takes, and Escape, which wipes
// the typed line from the text and from the screen.
#include <gtest/gtest.h>

#include <string>

#include "rf/headless/headless.h"
#include "rf/model/console.h"

namespace {

TEST(LineEntry, LengthLimitAndEscape) {
  const std::string longest(rf::Console::kMaxLine, '7');
  struct Case {
    const char* what;
    std::string first, second;  // typed, with Escape between when escape is set
    bool escape;
    std::string want;
    int beeps;
  };
  const Case cases[] = {
      {"255 characters fit", longest, "", false, longest, 0},
      {"a 256th is refused with a beep", longest + "8", "", false, longest, 1},
      {"and so is each after it", longest + "89", "", false, longest, 2},
      {"Escape wipes the typed line", "123", "45", true, "45", 0},
      {"Escape on an empty line", "", "6", true, "6", 0},
      {"the full line wiped frees all of it", longest, longest, true, longest, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rf::HeadlessBackend b;
    rf::Console con{b};
    b.keys({c.first});
    if (c.escape) b.keys({rf::key::escape});
    b.keys({c.second, rf::key::enter});
    con.locate(5, 1);
    EXPECT_EQ(con.line_entry(), c.want);
    EXPECT_EQ(b.beeps, c.beeps);
    // The screen shows what the line holds, and nothing of what was wiped.
    std::string shown;
    for (int row = 5; row <= 8; ++row) shown += con.screen().row_text(row, 1, 80);
    EXPECT_EQ(shown.substr(0, c.want.size()), c.want);
    EXPECT_EQ(shown.find_first_not_of(' ', c.want.size()), std::string::npos) << shown;
  }
}

}  // namespace
