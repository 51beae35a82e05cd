// SPDX-License-Identifier: MIT
// The text screen as plain data: 25 x 80 cells of a code page 437 character and
// a PC attribute byte, the cursor, the current colours and two spare pages.
// Every back end presents this same model.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace rf {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;

// Colour numbers of the console.
namespace colour {
inline constexpr int black = 0, blue = 1, green = 2, cyan = 3, red = 4, magenta = 5, brown = 6,
                     white = 7, grey = 8, light_blue = 9, light_green = 10, light_cyan = 11,
                     light_red = 12, light_magenta = 13, yellow = 14, bright_white = 15;
}

// PC text attribute from foreground 0..31 and background 0..15:
// (b mod 8) * 16 + (f mod 16), plus the blink bit 128 for f in 16..31.
constexpr std::uint8_t make_attribute(int fg, int bg) {
  return static_cast<std::uint8_t>(((bg & 7) << 4) | (fg & 15) | ((fg & 16) ? 0x80 : 0));
}
constexpr int attr_foreground(std::uint8_t a) { return a & 15; }
constexpr int attr_background(std::uint8_t a) { return (a >> 4) & 7; }
constexpr bool attr_blink(std::uint8_t a) { return (a & 0x80) != 0; }

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = make_attribute(7, 0);
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct Page {
  std::array<Cell, kRows * kCols> cells{};
  // Rows and columns count from 1.
  Cell& at(int row, int col) { return cells[static_cast<std::size_t>((row - 1) * kCols + (col - 1))]; }
  const Cell& at(int row, int col) const {
    return cells[static_cast<std::size_t>((row - 1) * kCols + (col - 1))];
  }
  friend bool operator==(const Page&, const Page&) = default;
};

struct Screen {
  Page visible;
  std::array<Page, 2> spare;
  int row = 1, col = 1;  // cursor
  int fg = 7, bg = 0;    // current colours
  bool cursor_shown = false;

  // The text of one row (code page 437 bytes), columns from..to inclusive.
  std::string row_text(int r, int from = 1, int to = kCols) const;
  // A readable dump of the whole visible page (UTF-8), one line per row, for
  // test failure messages.
  std::string dump() const;
};

}  // namespace rf
