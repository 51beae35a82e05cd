// SPDX-License-Identifier: MIT
// From the converged prototype to the component values of the ladder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "design.h"

namespace wideband {

// Swaps each even prototype element with its band-pass partner, then splits
// each pair's series capacitor into a capacitive transformer step: g(k-1) is
// cancelled, u(k) is the new shunt capacitor, and everything beyond the step
// is scaled by t(k/2)^2.
void transformer_steps(int n, Network& net);

// The texts are the program's own literals.
struct ComponentRow {
  std::string_view label;  // "RH =", "LP =", ...
  Single value;            // rounded to three decimals
  std::string_view unit;   // " OHM", "  NH", "  PF"
  float whole = 0;         // before it is rounded
};

// RH, four rows per section from the RH end, RL: 2n + 2 rows. Letter L gives
// the LP-first form; otherwise every element is replaced by its resonant dual
// at FO (CP-first form).
std::vector<ComponentRow> component_table(const Network& net, const Design& design);

}  // namespace wideband
