// SPDX-License-Identifier: MIT
// The screens of the attenuator calculator.
#pragma once

#include "attenuator.h"
#include "rf/model/console.h"

namespace atten {

struct Entries {
  Single A, P, Pout, ZI, ZO;
};

inline constexpr const char* kBanner1 = "RF DESIGN SUITE  -  T AND PI RESISTIVE ATTENUATOR DESIGN";
inline constexpr const char* kBanner2 = "Any Attenuation Between Two Impedances";

// Asks every entry, applying the defaults; derives A when it is given as 0.
Entries input_screen(rf::Console& con);
// Shows the lowest allowable attenuation and waits for a line.
void warning_screen(rf::Console& con, const AttenuatorDesign& d);
// Shows both networks; returns when Enter is pressed, ends on Esc.
void result_screen(rf::Console& con, const Entries& e, const AttenuatorDesign& d);

}  // namespace atten
