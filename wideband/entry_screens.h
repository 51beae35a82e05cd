// SPDX-License-Identifier: MIT
// The entry screens of a pass: band, load, reactive component, component
// value, high and low impedance port, order. An entry is refused (blanked and
// asked again) while its value is 0.
#pragma once

#include "design.h"
#include "rf/model/console.h"

namespace wideband {

// F1 and F2 in MHz.
struct BandEdges {
  Single F1, F2;
};
BandEdges band_screen(rf::Console& con);

// 'R' resistive or 'X' reactive.
char load_screen(rf::Console& con);

// 'L' or 'C'; Escape leaves the program on a blue screen.
char reactive_component_screen(rf::Console& con);

// nH for L, pF for C.
Single component_value_screen(rf::Console& con, char letter, char load_type);

Single high_impedance_screen(rf::Console& con);
Single low_impedance_screen(rf::Console& con);

// The typed order, before rounding.
Single order_screen(rf::Console& con);

}  // namespace wideband
