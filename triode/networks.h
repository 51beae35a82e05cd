// The T and PI input networks and the PI-plus-L output network.
#pragma once

#include "design_values.h"

namespace triode {

// Output C1 from the total plate shunt XC1A, less the tube's plate-to-grid
// capacitance and the plate RFC.
void output_c1(Design& d);

}  // namespace triode
