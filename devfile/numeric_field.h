// SPDX-License-Identifier: MIT
// The key-by-key numeric entry field of every numeric question.
#pragma once

#include <string>

#include "rf/model/numeric_field.h"

namespace devfile {

// Echoes the typed text at (row, col) in the current colours and returns its
// value on Enter. Accepts digits, "-", ".", "=", "E" and "e"; Backspace clears
// the whole text; Enter on 0 beeps and starts over unless `zero_allowed`.
inline rf::Single numeric_field(rf::Console& con, int row, int col, bool zero_allowed) {
  // Esc is ignored, so a value always comes back.
  return *rf::numeric_field(con, row, col, {.zero_allowed = zero_allowed, .lower_case_e = true});
}

// The mode codes of the main program that let the field accept 0.
inline bool mode_allows_zero(const std::string& mode_code) { return mode_code == "N5" || mode_code == "N6"; }

}  // namespace devfile
