// SPDX-License-Identifier: MIT
// The numbers in the escape sequences that pictures are sent with.
#pragma once

#include <charconv>
#include <string>

namespace rf::terminal_detail {

// Appends v in decimal.
inline void append_number(std::string& out, int v) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
  out.append(digits, end);
}

}  // namespace rf::terminal_detail
