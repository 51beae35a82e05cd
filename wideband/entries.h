// SPDX-License-Identifier: MIT
// Quantities formed from the typed entries: band, load Q, order.
#pragma once

#include "design.h"

namespace wideband {

struct Band {
  Single BW;   // MHz, |F2 - F1|
  Single FO;   // MHz, geometric centre
  Single Q0;   // FO / BW
  Single FOk;  // FO / 1000, for reactances from nH and pF
};

// Either edge may be the higher one. F1 = F2 divides by zero (error 11); a
// negative product of the edges has no square root (error 5).
Band band_quantities(Single F1, Single F2);

// Load Q of the reactive component X (nH for L, pF for C): series components
// against RL, shunt components against RH. 0.5 for a resistive load.
Single load_Q(Single X, char letter, char load_type, Single FOk, Single RH, Single RL);

// A load whose QL / Q0 is not above 0.25 is designed as resistive.
bool load_Q_too_small(Single QL, Single Q0);

// The order for a typed value: 4, 8, 12 or 16.
int order_from_typed(Single v);

}  // namespace wideband
