// SPDX-License-Identifier: MIT
// What follows an Escape, decoded apart from the terminal: a sequence of a
// key the console lacks is dropped whole, so none of its bytes acts as a key.
#include "rf/terminal/terminal_keys.h"

#include <gtest/gtest.h>

namespace {

using Kind = rf::AfterEscape::Kind;

TEST(TerminalKeys, AfterEscape) {
  const struct {
    const char* what;
    std::string_view after;
    Kind kind;
    std::size_t used;
    char32_t ch;
  } cases[] = {
      {"SS3 of a key the console lacks", "Ox", Kind::Ignored, 2, 0},
      {"keypad Enter in application mode", "OM", Kind::Ignored, 2, 0},
      {"keypad 5 in application mode, then a key", "Ouq", Kind::Ignored, 2, 0},
      {"SS3 not ended yet", "O", Kind::More, 1, 0},
      {"unknown CSI key, then a key", "[99;9~k", Kind::Ignored, 6, 0},
      {"CSI not ended yet", "[1;", Kind::More, 3, 0},
      {"broken CSI keeps the byte that broke it", "[1\x01", Kind::Ignored, 2, 0},
      {"alt+x", "x", Kind::Key, 1, U'x'},
      {"alt+e acute", "\xC3\xA9", Kind::Key, 2, U'\u00e9'},
      {"lone Escape", "", Kind::Escape, 0, 0},
      {"Escape twice", "\x1b", Kind::Escape, 0, 0},
  };
  for (const auto& c : cases) {
    const rf::AfterEscape d = rf::decode_after_escape(c.after);
    EXPECT_EQ(d.kind, c.kind) << c.what;
    EXPECT_EQ(d.used, c.used) << c.what;
    if (c.kind == Kind::Key) {
      EXPECT_EQ(d.ch, c.ch) << c.what;
    }
  }
}

}  // namespace
