// SPDX-License-Identifier: MIT
#include "numeric_field.h"

#include "rf/model/numeric_field.h"

namespace triode {

namespace {

// Longer texts would run past the 14 columns a clearing blanks.
constexpr rf::NumericFieldRules kRules{.longest = 14, .escape_leaves = true, .echo_ends_line = true};

}  // namespace

rf::Single numeric_field(rf::Console& con, int row, int col) {
  if (const auto value = rf::numeric_field(con, row, col, kRules)) return *value;
  throw GoToMenu{};
}

}  // namespace triode
