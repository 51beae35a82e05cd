// SPDX-License-Identifier: MIT
// The pictures the result and warning screens show their figures in.
#pragma once

#include <string>

#include "rf/model/numeric.h"

namespace atten {

inline constexpr const char* kOhmSign = "\xEA";  // code page 437

// "#####.#&" with the ohm sign.
std::string resistance_text(rf::Single ohms);
// " ####.##W".
std::string dissipation_text(rf::Single watts);
// "Pin  = ####.# W", or "Pin  =  ###   mW" below 1 W.
std::string input_power_text(rf::Single P);
// "Attn = ####.# dB" and "Min  = ####.# dB".
std::string attenuation_text(rf::Single A);
std::string minimum_text(rf::Single Amin);
// "Lowest Allowable Attenuation = ####.## dB".
std::string lowest_allowable_text(rf::Single Amin);

}  // namespace atten
