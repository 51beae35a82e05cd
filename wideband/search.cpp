// SPDX-License-Identifier: MIT
#include "search.h"

#include <cfloat>
#include <cmath>

#include "evaluation.h"

namespace wideband {

namespace {

template <bool side_by_side>
SearchResult search(const Design& design) {
  SearchResult r;
  r.net.qL = design.qL;
  // A load designed as resistive starts where a resistive one does, whatever
  // small Q its reactance had (the search cannot always climb from there).
  const Single QL = resistive(design.X) ? Single(0.5) : design.QL;
  Single s0 = QL / design.Q0 * 2;
  for (;;) {
    Single ratio_at_s0, s1, ratio_at_s1;
    // s1 does not depend on the first evaluation, so both can run at once;
    // an s1 too large to store is raised after the first, as written.
    const float s1_plain = static_cast<float>(std::fabs(s0.dvalue() * static_cast<double>(1.0001f)));
    if (!side_by_side || !(std::fabs(s1_plain) <= FLT_MAX) ||
        !achieved_ratios(s0, Single(static_cast<double>(s1_plain)), design, r.net, ratio_at_s0, ratio_at_s1)) {
      ratio_at_s0 = achieved_ratio(s0, design, r.net);
      s1 = rf::abs(s0 * Num(1.0001f));
      ratio_at_s1 = achieved_ratio(s1, design, r.net);
    } else {
      s1 = Single(static_cast<double>(s1_plain));
    }
    const Single error = design.ratio - ratio_at_s1;
    r.qS = s1;
    r.achieved = ratio_at_s1;
    ++r.iterations;
    if (rf::abs(error / design.ratio) < Num(0.000001f)) {
      r.converged = true;
      return r;
    }
    if (Num(ratio_at_s1) == ratio_at_s0 || r.iterations > 50 || r.net.precision_flag) return r;
    s0 = error / (ratio_at_s1 - ratio_at_s0) * s0 * Num(0.0001f) + s0;
  }
}

}  // namespace

SearchResult search_source_decrement(const Design& design) { return search<true>(design); }

SearchResult search_source_decrement_stepwise(const Design& design) { return search<false>(design); }

}  // namespace wideband
