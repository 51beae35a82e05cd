// The program-wide values of the triode designer: the tube record, the design
// values every screen reads and writes, and the computations the screens call.
#pragma once

#include <array>
#include <string>

#include "rf/model/console.h"
#include "rf/model/numeric.h"

namespace triode {

using rf::Single;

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
  // --- program state ---------------------------------------------------------
  std::string mode;         // "Z", "Y", "WW", "W"
  std::string class_code;   // "C", "B", "AB1", "AB2", "USER"
  std::string user_choice;  // "A" (angle given) or "B" (bias given)
  Single dynamic;           // 1 while a dynamic re-analysis is shown
  Single edited_item;       // network-page item typed last, 0 for none
  Single topology = 1;      // input network shown: 1 = T, 2 = PI
  Single PI = 3.1415927;
  Single degrees_per_radian = Single(180 / rf::Num(Single(3.1415927)));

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
  std::string JSIGN;  // "+J" or "-J", set when the results page is drawn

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

// Longest run of the dynamic output and input Q searches before they give up.
inline constexpr int kSearchStepLimit = 20000;
// The bias search covers conduction angles above 0 and up to this (degrees);
// its steps are bounded by a sweep across them each way, at 0.005 degrees
// up and 0.006 degrees down.
inline constexpr double kBiasSearchMaxAngle = 360;
inline constexpr long kBiasSearchSteps = static_cast<long>(kBiasSearchMaxAngle / 0.005 + kBiasSearchMaxAngle / 0.006);

// --- tube data file (tube_data.cpp) --------------------------------------------

// Reads the 81 fields of a tube file; raises the file errors (53, 62, ...).
TubeData read_tube_file(const std::string& path);
// The data-file screen's load: opens `typed_name` + ".TUB"; `tube` is replaced
// only when the whole file was read.
void load_tube_data(TubeData& tube, const std::string& typed_name);

// --- operating point (operating_point.cpp) -------------------------------------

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

// Steps A to C: conduction angle, plate, drive, bias search, derived values.
OperatingPointResult operating_point(Design& d, const TubeData& tube);
// Step C alone (a new frequency on the network page).
void derived_quantities(Design& d, const TubeData& tube);
// Ratio of peak to DC grid current for R = |VBIAS / VGPK|.
Single grid_current_ratio(Single R);

// --- operating point with its screens (operating_point_screens.cpp) ------------

enum class ComputeEnd { Completed, ToMenu };

// The computation with its warning screens (a typed value restarts it), the
// device-out-of-range screen and the search-bound screen. Completed: show the
// results page. ToMenu: the screen was acknowledged, show the main menu.
// Esc in a warning's numeric field throws GoToMenu.
ComputeEnd run_operating_point(rf::Console& con, Design& d, const TubeData& tube);

// " *** WARNING *** " panel with a one-line reason and " <CR> for Menu ";
// reads one line and returns (the caller shows the main menu).
void show_bound_reached(rf::Console& con, const std::string& reason);

// --- matching networks (networks.cpp) ------------------------------------------

void input_network(Design& d);
// RS2 and XS2: the series equivalent of RPAR with XCK and the cathode RFC
// across it, the load the T input network is built for.
void t_network_load(Design& d);
void output_network(Design& d);

// RFC sign rule: negative uH -> negative reactance, positive pF -> positive.
Single rfc_reactance(Single value, Single OMEGA);
// Its inverse: reactance -> negative uH or positive pF.
Single rfc_value(Single X, Single OMEGA);

// --- dynamic re-analysis (dynamic_analysis.cpp, dynamic_screens.cpp) -----------

enum class DynamicEnd { Done, OutputBoundReached, InputBoundReached };

// The searches with the inductors and the bias fixed (steps 1 to 6).
DynamicEnd fixed_component_analysis(Design& d);

// Sets the dynamic flag, asks the new PO and FO, recomputes the operating
// point and the fixed-component networks. Completed: draw the results page
// afresh. ToMenu: a warning screen ended it. Esc throws GoToMenu.
ComputeEnd run_dynamic_analysis(rf::Console& con, Design& d, const TubeData& tube);

}  // namespace triode
