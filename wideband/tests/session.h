// SPDX-License-Identifier: MIT
// A whole wideband run on the headless console, for the screen and flow tests.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "rf/model/console.h"
#include "rf/headless/headless.h"
#include "rf/model/program.h"
#include "rf/model/screen.h"
#include "wideband/wideband_program.h"

namespace wideband::testing {

struct Session {
  explicit Session(std::initializer_list<rf::HeadlessBackend::Step> script) : backend(script) {}
  rf::HeadlessBackend backend;
  rf::Console con{backend};
  rf::RunResult result;

  const rf::Screen& screen() const { return con.screen(); }
};

// Runs the program until the script is used up or the program ends.
inline std::unique_ptr<Session> run(std::initializer_list<rf::HeadlessBackend::Step> script) {
  auto s = std::make_unique<Session>(script);
  s->result = rf::run_program(s->con, wideband_main);
  return s;
}

// A text on the screen with its colours.
struct Text {
  int row, col, fg, bg;
  std::string text;
};

inline void expect_text(const rf::Screen& screen, const Text& t) {
  const std::string shown = screen.row_text(t.row, t.col, t.col + static_cast<int>(t.text.size()) - 1);
  EXPECT_EQ(shown, t.text) << "row " << t.row << " col " << t.col << "\n" << screen.dump();
  for (std::size_t i = 0; i < t.text.size(); ++i) {
    const std::uint8_t a = screen.visible.at(t.row, t.col + static_cast<int>(i)).attr;
    if (a != rf::make_attribute(t.fg, t.bg)) {
      ADD_FAILURE() << "row " << t.row << " col " << t.col + static_cast<int>(i) << " colours "
                    << rf::attr_foreground(a) << " on " << rf::attr_background(a)
                    << (rf::attr_blink(a) ? " blinking" : "") << ", expected " << t.fg << " on " << t.bg
                    << " for \"" << t.text << "\"";
      break;
    }
  }
}

inline void expect_texts(const rf::Screen& screen, std::initializer_list<Text> texts) {
  for (const Text& t : texts) expect_text(screen, t);
}

// Every cell of the page has this background.
inline bool whole_background(const rf::Screen& screen, int bg) {
  for (const rf::Cell& c : screen.visible.cells) {
    if (rf::attr_background(c.attr) != bg) return false;
  }
  return true;
}

inline bool blank_row_part(const rf::Screen& screen, int row, int from, int to) {
  return screen.row_text(row, from, to) == std::string(static_cast<std::size_t>(to - from + 1), ' ');
}

}  // namespace wideband::testing
