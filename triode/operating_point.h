// The amplifier's operating point: plate, drive, bias, powers and the cathode
// input that the matching networks start from.
#pragma once

#include <string>

#include "triode/design.h"

namespace triode {

// The bias search covers conduction angles above 0 and up to this (degrees);
// its steps are bounded by a sweep across them each way, at 0.005 degrees
// up and 0.006 degrees down.
inline constexpr double kBiasSearchMaxAngle = 360;
inline constexpr long kBiasSearchSteps = static_cast<long>(kBiasSearchMaxAngle / 0.005 + kBiasSearchMaxAngle / 0.006);

// Which design value a range warning asks for.
enum class AskedValue { PO, IBdc, RL };

struct RangeWarning {
  std::string text;  // shown at row 12
  int column = 0;
  AskedValue asked = AskedValue::PO;
};

struct OperatingPointResult {
  enum class Kind { Done, Warning, OutOfRange, BiasBoundReached };
  Kind kind = Kind::Done;
  RangeWarning warning;  // when kind == Warning
};

// The conduction angle, the plate, the drive (with the bias search of a user
// class given its bias) and the figures derived from them.
OperatingPointResult operating_point(Design& d, const TubeData& tube);
// The same for the built amplifier at a new PO and OMEGA: its bias, cathode
// RFC and, in mode W, its plate swing and minimum voltage stay.
OperatingPointResult reanalysed_operating_point(Design& d, const TubeData& tube);
// The figures that follow from the drive at the design's OMEGA (a new
// frequency on the network page): impedances, cathode RFC, powers, gain.
void derived_quantities(Design& d, const TubeData& tube);
// Ratio of peak to DC grid current for R = |VBIAS / VGPK|.
Single grid_current_ratio(Single R);

}  // namespace triode
