// SPDX-License-Identifier: MIT
// The Newton search on the source decrement qS for the wanted ratio RH / RL.
#pragma once

#include "design.h"

namespace wideband {

struct SearchResult {
  bool converged = false;
  Single qS;        // the source decrement of the last evaluation
  Single achieved;  // its achieved ratio
  int iterations = 0;
  Network net;  // the arrays, x, y and qL of the last evaluation
};

// Each iteration evaluates at s0 and at s1 = s0 * 1.0001 and steps s0 by the
// numerical derivative. It fails on a zero derivative, after 50 iterations, or
// once a prototype value has fallen below 0.001.
SearchResult search_source_decrement(const Design& design);

// The same search with every evaluation on its own through the checked
// arithmetic: the reference the side-by-side evaluations must match.
SearchResult search_source_decrement_stepwise(const Design& design);

}  // namespace wideband
