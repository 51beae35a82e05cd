// SPDX-License-Identifier: MIT
// The pass-band ripple of a converged design.
#pragma once

#include "design.h"

namespace wideband {

struct Ripple {
  Single max_loss_dB, min_loss_dB;  // rounded up to four decimals
  Single max_vswr, min_vswr;        // cut to three decimals
  Single z_xformation;              // achieved ratio cut to four decimals
  // The same before they are cut, for figures handed on as data.
  struct {
    double max_loss_dB, min_loss_dB, max_vswr, min_vswr, z_xformation;
  } whole{};
};

// From the prototype parameters x, y of the last evaluation: the greatest
// reflection cosh(n asinh y) / cosh(n asinh x), the least the same with sinh.
Ripple ripple_figures(Single x, Single y, int n, Single achieved);

}  // namespace wideband
