// The key-by-key numeric entry field of every numeric question.
#pragma once

#include "rf/model/console.h"
#include "rf/model/numeric.h"

namespace devfile {

// Echoes the typed text at (row, col) in the current colours and returns its
// value on Enter. Accepts digits, "-", ".", "=", "E" and "e"; Backspace clears
// the whole text; Enter on 0 beeps and starts over unless `zero_allowed`.
rf::Single numeric_field(rf::Console& con, int row, int col, bool zero_allowed);

// The mode codes of the main program that let the field accept 0.
bool mode_allows_zero(const std::string& mode_code);

}  // namespace devfile
