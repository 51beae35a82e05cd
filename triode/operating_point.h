// SPDX-License-Identifier: MIT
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

// What the operating point is computed from: the design dialogue's answers
// (those its mode asks; RL is the plate load given), the frequency, and the
// input network's loaded Q, which sets the cathode RFC where the 45-degree
// input leaves the RFC no reactance of its own to tune.
struct Entries {
  Mode mode = Mode::Z;
  OperatingClass class_code = OperatingClass::C;
  UserGiven user_choice = UserGiven::Angle;
  Single VDC, VBmin, PO, IBdc, RL;
  Single THETA;   // rad, the angle of a user class given its angle
  Single VBUSER;  // V, the bias of a user class given its bias
  Single NT, CKGT, CPGT;
  Single FO, OMEGA, OMEGA0;  // FO 0: OMEGA0 stands
  Single QLI;
};

// The operating point. The given values the computation settles (the
// minimum plate voltage to the cent, the mode's derived PO, IBdc and RL, the
// angle found by a bias search, the frequency) are its own here; RL is the
// load for matching, RLD the design plate load.
struct OperatingPoint {
  Single THETA, VBmin, PO, IBdc, RL, FO, OMEGA;
  Single CT2, KP, VBmax, VSW, IPK, RLD, RX, VR, IPT, F;
  Single VGK, IGPK, VBIAS, IKPK, VGPK, KG, IG;
  Single ZG, ZP, ZIN, XCK, XPG;
  Single RSER, XSER, RPAR, XPAR;
  Single XRFC, XRFC0;
  Single PDC, PL, PD, PIN, PG, GAIN, EFF;
};

struct OperatingPointResult {
  enum class Kind { Done, Warning, OutOfRange, BiasBoundReached };
  Kind kind = Kind::Done;
  RangeWarning warning;  // when kind == Warning
  OperatingPoint point;  // as far as it got
};

// The conduction angle, the plate, the drive (with the bias search of a user
// class given its bias) and the figures derived from them.
OperatingPointResult operating_point(const Entries& e, const TubeData& tube);
// The same for the amplifier as built, at the entries' PO and OMEGA: its bias
// and cathode RFC stay and, in mode W, its plate swing, peak current and
// maximum voltage (the entries' VBmin being the built one).
OperatingPointResult reanalysed_operating_point(const Entries& e, const OperatingPoint& built, const TubeData& tube);
// The figures that follow from the drive at the entries' FO and OMEGA (a new
// frequency on the network page): impedances, cathode RFC, powers, gain.
OperatingPoint at_frequency(const Entries& e, const OperatingPoint& p);

// The design's entries and operating point, and the operating point stored
// into the design.
Entries entries_of(const Design& d);
OperatingPoint operating_point_of(const Design& d);
void store(Design& d, const OperatingPoint& p);

// The steps above on a design: computed from its entries and stored into it.
// Figures a step that stops early does not reach keep their values.
OperatingPointResult operating_point(Design& d, const TubeData& tube);
OperatingPointResult reanalysed_operating_point(Design& d, const TubeData& tube);
void derived_quantities(Design& d, const TubeData& tube);
// Ratio of peak to DC grid current for R = |VBIAS / VGPK|.
Single grid_current_ratio(Single R);

}  // namespace triode
