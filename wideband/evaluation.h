// SPDX-License-Identifier: MIT
// The transformation a trial source decrement achieves.
#pragma once

#include "design.h"

namespace wideband {

// Builds the prototype for qS, its band-pass partners g(n+1) .. g(2n) and the
// step factors t(1) .. t(n/2); returns the achieved ratio g(2n+1) * prod t^2.
Single achieved_ratio(Single qS, const Design& design, Network& net);

// The ratios at s0 and s1, as achieved_ratio(s0) then achieved_ratio(s1)
// give them and leave net. The two evaluations run side by side in plain
// arithmetic; when any step of either would raise a run-time error, nothing
// is kept and false is returned, net as it was, for the checked path to run.
bool achieved_ratios(Single s0, Single s1, const Design& design, Network& net, Single& at_s0, Single& at_s1);

}  // namespace wideband
