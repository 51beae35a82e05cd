// SPDX-License-Identifier: MIT
// Checks of texts and their colours on a headless screen.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "rf/model/screen.h"

struct Expected {
  int row, col;
  std::string_view text;
  int fg, bg;
};

inline ::testing::AssertionResult shows(const rf::Screen& s, const Expected& e) {
  const int last = e.col + static_cast<int>(e.text.size()) - 1;
  const std::string got = s.row_text(e.row, e.col, last);
  if (got != e.text)
    return ::testing::AssertionFailure() << "row " << e.row << " col " << e.col << ": '" << got << "' instead of '"
                                         << e.text << "'\n"
                                         << s.dump();
  for (int c = e.col; c <= last; ++c) {
    const auto a = s.visible.at(e.row, c).attr;
    if (a != rf::make_attribute(e.fg, e.bg))
      return ::testing::AssertionFailure() << "row " << e.row << " col " << c << ": colours "
                                           << rf::attr_foreground(a) << " on " << rf::attr_background(a)
                                           << " instead of " << e.fg << " on " << e.bg;
  }
  return ::testing::AssertionSuccess();
}

inline bool row_blank(const rf::Screen& s, int row) {
  return s.row_text(row).find_first_not_of(' ') == std::string::npos;
}
