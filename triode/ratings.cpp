// SPDX-License-Identifier: MIT
#include "triode/ratings.h"

namespace triode {

RatingChecks rating_checks(const Design& d, const TubeData& tube) {
  using rf::Num;
  RatingChecks r;
  // The tube's ratings are per tube, so they are scaled by the number of tubes.
  r.plate_dissipation_max = Num(tube.pd_max) * d.NT;
  r.grid_dissipation_max = Num(tube.pg_max) * d.NT;
  r.plate_voltage_above_supply = Num(d.VBmax) > d.VDC;
  // With VGK at 90 V the flag is set below 120 V, since 120 * 0.75 = 90.
  r.min_plate_voltage_too_low = Num(d.VBmin) * 0.75 < d.VGK;
  r.plate_dissipation = r.plate_dissipation_max < d.PD || Num(d.PD) < 0;
  r.grid_dissipation = r.grid_dissipation_max <= d.PG || Num(d.PG) < 0;
  r.efficiency = Num(d.EFF) >= 1;
  return r;
}

}  // namespace triode
