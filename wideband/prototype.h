// SPDX-License-Identifier: MIT
// The equal-ripple low-pass prototype with unequal terminations.
#pragma once

#include "design.h"

namespace wideband {

// Fills g(0) .. g(n+1), x and y for the source decrement qS. A resistive load
// takes qL = qS; a value below 0.001 sets the precision flag. A series
// inductor (or a resistive load while the letter is L) is turned end for end
// so the load element sits at the low-impedance end.
void chebyshev_prototype(Single qS, const Design& design, Network& net);

}  // namespace wideband
