// SPDX-License-Identifier: MIT
// The equal-ripple low-pass prototype with unequal terminations.
#pragma once

#include <array>

#include "design.h"

namespace wideband {

// The terms of the prototype that depend on the number of resonators alone.
// The search evaluates the prototype many times for one n, so each n's terms
// are worked out once, by the same expressions.
struct PrototypeTerms {
  Single s;                               // sin(pi / 2n)
  Reals a{};                              // a(k), k = 2 .. n
  std::array<Num, 26> sin_sq{}, cos_j{};  // sin(j pi / n)^2 and cos(j pi / n), j = k - 1
};

// The table's terms for n, or nullptr for an n the arrays do not hold.
const PrototypeTerms* cached_prototype_terms(int n);

// Fills g(0) .. g(n+1), x and y for the source decrement qS. A resistive load
// takes qL = qS; a value below 0.001 sets the precision flag. A series
// inductor (or a resistive load while the letter is L) is turned end for end
// so the load element sits at the low-impedance end.
void chebyshev_prototype(Single qS, const Design& design, Network& net);

}  // namespace wideband
