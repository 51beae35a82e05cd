// SPDX-License-Identifier: MIT
#include "figure_text.h"

#include "rf/model/format.h"

namespace atten {

std::string resistance_text(rf::Single ohms) { return rf::picture("#####.#&", {ohms, kOhmSign}); }

std::string dissipation_text(rf::Single watts) { return rf::picture(" ####.##W", {watts}); }

std::string input_power_text(rf::Single P) {
  if (rf::Num(P) >= 1) return rf::picture("Pin  = ####.# W", {P});
  return rf::picture("Pin  =  ###   mW", {rf::Num(P) * 1000});
}

std::string attenuation_text(rf::Single A) { return rf::picture("Attn = ####.# dB", {A}); }

std::string minimum_text(rf::Single Amin) { return rf::picture("Min  = ####.# dB", {Amin}); }

std::string lowest_allowable_text(rf::Single Amin) {
  return rf::picture("Lowest Allowable Attenuation = ####.## dB", {Amin});
}

}  // namespace atten
