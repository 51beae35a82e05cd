// SPDX-License-Identifier: MIT
#include "rf/model/screen.h"

#include <algorithm>

#include "rf/model/cp437.h"

namespace rf {

// Reads the visible text page back as strings, with rows and columns counted from 1. row_text
// clamps the columns, not the row, and returns raw code page 437 bytes, while dump converts every
// cell to UTF-8.
std::string Screen::row_text(int r, int from, int to) const {
  std::string out;
  from = std::max(from, 1);
  to = std::min(to, kCols);
  for (int c = from; c <= to; ++c) out.push_back(static_cast<char>(visible.at(r, c).ch));
  return out;
}

std::string Screen::dump() const {
  std::string out;
  out.reserve(kRows * (kCols + 8));
  for (int r = 1; r <= kRows; ++r) {
    char num[8];
    std::snprintf(num, sizeof num, "%2d|", r);
    out += num;
    for (int c = 1; c <= kCols; ++c) append_utf8(out, cp437_to_unicode(visible.at(r, c).ch));
    out += "|\n";
  }
  return out;
}

}  // namespace rf
