// SPDX-License-Identifier: MIT
// Resistive T and PI attenuators between ZI and ZO, with the power each
// resistor dissipates at the input power P.
#pragma once

#include "rf/model/numeric.h"

namespace atten {

using rf::Single;

// An entry of exactly 0 (an empty one too) takes its default.
inline constexpr float kDefaultPower = 1;       // W
inline constexpr float kDefaultImpedance = 50;  // ohm
inline Single entry_or_default(Single typed, float fallback) {
  return rf::Num(typed) == 0 ? Single(fallback) : typed;
}

// The attenuation that takes P in to Pout out, in dB.
Single derived_attenuation(Single P, Single Pout);

struct Resistors {
  Single R1, R2, R3;
  Single P1, P2, P3;  // average dissipation of each, W
};

struct AttenuatorDesign {
  Single K;      // power ratio of A
  Single r;      // ZI / ZO
  Single Kmin;   // lowest power ratio the impedance ratio allows
  Single Amin;   // the same in dB
  bool refused = false;  // A does not exceed Amin: nothing further computed
  Single V;      // peak input voltage
  Resistors T;   // R1 input arm, R2 output arm, R3 shunt
  Resistors PI;  // R1 input shunt, R2 output shunt, R3 series arm
};

// Raises error 5 for ZI below ZO and error 11 where a step divides by zero.
AttenuatorDesign design_attenuators(Single A, Single P, Single ZI, Single ZO);

}  // namespace atten
