// SPDX-License-Identifier: MIT
#include "search.h"

#include "evaluation.h"

namespace wideband {

SearchResult search_source_decrement(const Design& design) {
  SearchResult r;
  r.net.qL = design.qL;
  // A load designed as resistive starts where a resistive one does, whatever
  // small Q its reactance had (the search cannot always climb from there).
  const Single QL = resistive(design.X) ? Single(0.5) : design.QL;
  Single s0 = QL / design.Q0 * 2;
  for (;;) {
    const Single ratio_at_s0 = achieved_ratio(s0, design, r.net);
    const Single s1 = rf::abs(s0 * Num(1.0001f));
    const Single ratio_at_s1 = achieved_ratio(s1, design, r.net);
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

}  // namespace wideband
