// SPDX-License-Identifier: MIT
// The transformation a trial source decrement achieves.
#pragma once

#include "design.h"

namespace wideband {

// Builds the prototype for qS, its band-pass partners g(n+1) .. g(2n) and the
// step factors t(1) .. t(n/2); returns the achieved ratio g(2n+1) * prod t^2.
Single achieved_ratio(Single qS, const Design& design, Network& net);

}  // namespace wideband
