// SPDX-License-Identifier: MIT
// The triode designer's values: the tube record, the design's entries and
// figures, and the constants and names they are computed with. No screen here.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "rf/model/numeric.h"

namespace triode {

using rf::Single;

// Pi as the program stores it, and the degrees in a radian derived from it.
inline const Single kPI = 3.1415927;
inline const Single kDegreesPerRadian = Single(180 / rf::Num(kPI));

// The design modes: what is given (main menu F1 to F4).
enum class Mode {
  Z,   // PO, VDC, Vmin given
  Y,   // RL, Vmin, VDC given
  WW,  // IBdc, RL, Vmin, VDC given
  W,   // RL, IBdc, VDC given
};
enum class OperatingClass { C, B, AB1, AB2, User };
// What a user class gives: the conduction angle or the cathode bias.
enum class UserGiven { Angle, Bias };
enum class InputTopology { T, Pi };

// "Z", "Y", "WW", "W" and "C", "B", "AB1", "AB2", "USER", as the pages show them.
std::string_view mode_name(Mode m);
std::string_view class_name(OperatingClass c);
std::optional<Mode> mode_named(std::string_view upper);
std::optional<OperatingClass> class_named(std::string_view upper);

// One piece of the tube's piecewise-linear drive model.
struct DriveSegment {
  Single ipt_low;        // A, lowest peak plate current per tube covered
  Single ipt_high;       // A, highest peak plate current per tube covered
  Single vg_slope;       // V/A at the low end of the minimum-plate-voltage range
  Single vg_slope_vr;    // V/A, change of that slope across the range
  Single vg_offset;      // V at zero plate current, low end of the range
  Single vg_offset_vr;   // V, change of that offset across the range
  Single ig_low;         // A, peak grid current at the segment's lower end, low end of range
  Single ig_low_slope;   // A, rise of that current across the segment
  Single ig_high;        // A, the same at the high end of the range
  Single ig_high_slope;  // A
};

inline constexpr int kSegments = 7;
inline constexpr int kTubeFields = 81;

// Contents of a .TUB file, in field order.
struct TubeData {
  Single vmin_low;   // V
  Single vmin_high;  // V
  Single mu;
  Single c_kg;  // pF, one tube
  Single c_pg;  // pF, one tube
  std::array<DriveSegment, kSegments> segment{};
  Single pd_max;   // W, one tube
  Single pg_max;   // W, one tube
  Single vdc_max;  // V
  std::string tube_name;  // upper-cased
  std::string rating;     // upper-cased
  std::string spare_text;
};

// Every design value of the program. Capitals are the engineering symbols;
// reactances in ohms, inductances in uH, capacitances in pF, OMEGA in Mrad/s.
struct Design {
  // --- what is designed --------------------------------------------------------
  Mode mode = Mode::Z;
  OperatingClass class_code = OperatingClass::C;
  UserGiven user_choice = UserGiven::Angle;  // for OperatingClass::User
  bool reanalysed = false;                   // the figures are a dynamic re-analysis
  InputTopology topology = InputTopology::T;  // the input network shown and printed
  int edited_item = 0;  // the network page's item typed last (0 none): the page's own state

  // --- design dialogue -------------------------------------------------------
  Single VDC, VBmax, VBmin, PO, IBdc;
  Single THETA;   // rad
  Single VBUSER;  // V, requested cathode bias
  Single NT;
  Single CKGT, CPGT;  // pF, all tubes
  Single RL;          // plate load; after the computation: the load for matching
  Single FO;          // MHz
  Single OMEGA, OMEGA0;
  Single QLI, QLO, RS, RLOAD;

  // --- operating point -------------------------------------------------------
  Single CT2, KP, VSW, IPK, RLD, RX, VR, IPT, F;
  Single VGK, IGPK, VBIAS, IKPK, VGPK, KG, IG;
  Single ZG, ZP, ZIN, XCK, XPG;
  Single RSER, XSER, RPAR, XPAR;
  Single XRFC, XRFC0;
  Single PDC, PL, PD, PIN, PG, GAIN, EFF;

  // --- input networks --------------------------------------------------------
  Single RFCV;  // cathode RFC: negative uH or positive pF
  Single RS2, XS2;  // series resistance and reactance of the cathode with the RFC across
  Single XT1, XT2, XTC, RVT, QT2;
  Single L1T, L2T, C1T;
  Single XPA, XPB, XPD, XPE;
  Single C1PI;  // pF when XPB > 0, uH when XPB < 0
  Single C2PI, L1PI;

  // --- output network --------------------------------------------------------
  Single XL2O, XC2B, XC1A, XC2A, XL1O, XC1;
  Single C1O;  // pF when XC1 > 0, uH (negative) when XC1 < 0
  Single L1O, C2A, C2B, L2O;
  Single RFCO, XRFCO, RFCO0;  // plate RFC: negative uH or positive pF

  // --- dynamic re-analysis ---------------------------------------------------
  Single QIT, QIP;  // input Qs found for the fixed T and PI networks
};

// The values a new design starts from once its frequency FO is entered: the
// angular frequency, and the network page's QL, RS, QL and RL items.
void new_design_defaults(Design& d);

// The sign the cathode's series reactance is shown with: "-J" or "+J".
std::string_view cathode_sign(const Design& d);
// The input network's loaded Q as shown: the item, or in a re-analysis the Q
// found for the network shown.
Single shown_input_q(const Design& d);

}  // namespace triode
