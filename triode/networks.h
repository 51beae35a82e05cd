// SPDX-License-Identifier: MIT
// The T and PI input networks and the PI-plus-L output network.
#pragma once

#include <optional>

#include "triode/design.h"
#include "triode/operating_point.h"

namespace triode {

// The network page's input items, each given or not: the loaded Q (0 or none:
// 5), the cathode RFC (negative uH or positive pF; 0: the designed one; none:
// the one the amplifier has) and the source resistance (0 or none: 50).
struct InputItems {
  std::optional<Single> QL, cathode_rfc, RS;
};

// The T and PI input networks for the cathode of an operating point. QLI and RS
// are the items as used; XRFC and RFCV the cathode RFC.
struct InputNetworks {
  Single QLI, RS;
  Single XRFC, RFCV;
  Single RS2, XS2;
  Single XT1, XT2, XTC, RVT, QT2;
  Single L1T, L2T, C1T;
  Single XPA, XPB, XPD, XPE;
  Single C1PI, C2PI, L1PI;
};
InputNetworks input_networks(const OperatingPoint& p, const InputItems& items);

// The cathode RFC the input networks are built with: the one in the design
// (designed or typed before), or the value just typed in RFCV (0: the
// designed one).
enum class CathodeRfc { Kept, Typed };

// The plate RFC: designed for the output Q (and kept as the fallback for a
// typed 0), designed at a new frequency (the fallback stays), typed in RFCO
// (0: the fallback) and shown as the component it gives, or kept.
enum class PlateRfc { Designed, Redesigned, Typed, Kept };

// The output L section's intermediate resistance: as it is (0: sqrt(RL RLOAD)),
// or derived afresh from RL and RLOAD.
enum class Rx { Kept, FromLoads };

// The input networks of the design stored into it: with the RFC typed in
// RFCV, or the one it has.
void input_network(Design& d, CathodeRfc rfc);

// The networks after the network page's item `item` was typed (0: none since
// the design), the input too when `input_too`: typing the cathode RFC builds
// the input with it; a new FO designs the plate RFC afresh, the plate RFC
// typed is shown as the component it gives, any other item keeps it; a new
// load derives RX afresh.
void networks_after_edit(Design& d, int item, bool input_too);
// RS2 and XS2: the series equivalent of RPAR with XCK and the cathode RFC
// across it, the load the T input network is built for.
void t_network_load(Design& d);
void output_network(Design& d, PlateRfc rfc, Rx rx);

// The plate RFC the output is built with: its rule, the value typed (Typed)
// or the one the amplifier has (Kept), and the one a typed 0 returns to.
struct PlateRfcItem {
  PlateRfc rule = PlateRfc::Designed;
  Single value, fallback;
};

// The network page's output items, each given or not: the loaded Q (0 or
// none: 12), the intermediate resistance (0: sqrt(RL RLOAD); none: the
// operating point's) and the load (0 or none: 50); and the plate RFC.
struct OutputItems {
  std::optional<Single> QL, RX, RLOAD;
  PlateRfcItem plate_rfc;
};

// The PI-plus-L output network for the plate load RL of an operating point.
// QLO, RX and RLOAD as used; RFCO0 is the plate RFC a typed 0 returns to next.
struct OutputNetworks {
  Single QLO, RX, RLOAD;
  Single XL2O, XC2B, XC1A, XC2A, XL1O, XC1;
  Single C1O;  // 0 where XC1 is 0
  Single L1O, C2A, C2B, L2O;
  Single RFCO, XRFCO, RFCO0;
};
OutputNetworks output_networks(const OperatingPoint& p, const OutputItems& items);

// The design's networks, and the networks stored into the design.
InputNetworks input_networks_of(const Design& d);
OutputNetworks output_networks_of(const Design& d);
void store(Design& d, const InputNetworks& n);
void store(Design& d, const OutputNetworks& n);

// Output C1 from the total plate shunt XC1A, less the tube's plate-to-grid
// capacitance and the plate RFC.
void output_c1(Design& d);

// The PI input's capacitors from XPD (the source-side shunt reactance) and
// XPA (the cathode-side shunt, RPAR / QL when designed): C1 takes what the
// cathode's CKGT and RFC leave of XPA; a negative XPB makes C1 an inductor (uH).
void pi_input_capacitors(Design& d, Single XPA);

// RFC sign rule: negative uH -> negative reactance, positive pF -> positive.
Single rfc_reactance(Single value, Single OMEGA);
// Its inverse: reactance -> negative uH or positive pF.
Single rfc_value(Single X, Single OMEGA);

}  // namespace triode
