// The network page: input network (T or PI), output network, eight items.
#pragma once

#include <string>

#include "triode/design.h"
#include "rf/model/console.h"
#include "triode/triode_program.h"

namespace triode {

// Drawn afresh (T input shown; networks computed outside the dynamic state),
// then its key loop.
Place network_page(rf::Console& con, Design& d, const TubeData& tube);
// The key loop on the page's restored image.
Place restored_network_page(rf::Console& con, Design& d, const TubeData& tube);

// Values as the page shows them, the unit chosen on the magnitude: network
// inductances in uH (mH from 1000 uH), network capacitances in pF (uF from
// 100000 pF). The input panel's values start with a blank.
std::string page_inductance(rf::Single uH, bool leading_blank);
std::string page_capacitance(rf::Single pF, bool leading_blank);
// The magnitude of an RFC value as a capacitor (positive reactance: pF, uF
// from 1000 pF) or an inductor (negative: uH, mH from 1000 uH); empty for a
// zero reactance.
std::string rfc_text(rf::Single value, rf::Single X);

}  // namespace triode
