// SPDX-License-Identifier: MIT
// The design's figures against the tube's ratings: what the results page shows
// in the warning colour.
#pragma once

#include "triode/design.h"

namespace triode {

struct RatingChecks {
  rf::Num plate_dissipation_max;  // W, all tubes
  rf::Num grid_dissipation_max;   // W, all tubes
  bool plate_voltage_above_supply = false;  // VBmax above VDC
  bool min_plate_voltage_too_low = false;   // VBmin within 4/3 of the peak grid voltage
  bool plate_dissipation = false;           // above the rating, or negative
  bool grid_dissipation = false;            // at or above the rating, or negative
  bool efficiency = false;                  // 100 % or more
};

RatingChecks rating_checks(const Design& d, const TubeData& tube);

}  // namespace triode
