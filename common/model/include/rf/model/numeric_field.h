// SPDX-License-Identifier: MIT
// The key-by-key numeric field: each key echoed at once, Backspace clearing
// the whole text, Enter taking the value typed so far.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>

#include "rf/model/console.h"
#include "rf/model/numeric.h"

namespace rf {

// Where the programs' fields differ.
struct NumericFieldRules {
  bool zero_allowed = false;   // Enter on 0 takes it; otherwise it beeps and starts over
  bool lower_case_e = false;   // "e" is typed as an exponent as "E" is
  std::size_t longest = std::numeric_limits<std::size_t>::max();  // further keys are ignored
  bool escape_leaves = false;  // Esc returns no value; otherwise it is ignored
  bool echo_ends_line = false;  // each echo ends its line (the cursor goes below)
};

// Echoes at (row, col) in the caller's colours. Accepts digits, "-", ".", "="
// and "E"; clearing blanks 14 columns in 3 on 3 and leaves 14 on 3 for the
// next echo. Returns the value on Enter, nothing on Esc where Esc leaves.
std::optional<Single> numeric_field(Console& con, int row, int col, const NumericFieldRules& rules);

}  // namespace rf
