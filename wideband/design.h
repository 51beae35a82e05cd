// SPDX-License-Identifier: MIT
// The values of one wideband design: what the entries give the computation,
// and the arrays the computation leaves for the screens.
#pragma once

#include <array>

#include "rf/model/numeric.h"

namespace wideband {

using rf::Num;
using rf::Single;

// The program's pi, a single-precision value.
inline constexpr float kPi = 3.14159274f;

// One array of the design; indices 0 to 25 as the arrays are dimensioned.
using Reals = std::array<Single, 26>;

// The entries of one pass and the quantities formed from them.
struct Design {
  char load_type = 'S';  // 'S' series, 'P' parallel
  char letter = 0;       // 'L', 'C', or 0 before the first reactive pass
  Single X;              // the load's reactive component, nH or pF; 0 when resistive
  Single BW, FO, Q0;     // MHz, MHz, ratio
  Single RH, RL, ratio;  // ohm, ohm, RH / RL
  Single QL, qL;         // load Q and QL / Q0
  int n = 2;             // resonators: order / 2
};

// A load counts as resistive when its component value is not above 0.001.
inline bool resistive(Single X) { return Num(X) <= Num(0.001f); }

// The prototype, band-pass partners and step factors of the last evaluation,
// then the transformer steps' values.
struct Network {
  Reals g{};    // prototype values g(0) .. g(2n+1)
  Reals t{};    // step factors t(1) .. t(n/2)
  Reals u{};    // new shunt capacitor of each section, after the steps
  Single x, y;  // prototype parameters
  Single qL;    // load decrement as used (qS for a resistive load)
  bool precision_flag = false;
};

// INT(v * 1000 + 0.5) / 1000: the three-decimal rounding of the figures.
inline Single round3(Num v) { return rf::int_floor(v * 1000 + 0.5) / 1000; }

}  // namespace wideband
