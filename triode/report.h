// SPDX-License-Identifier: MIT
// The printed report of a design.
#pragma once

#include "triode/design.h"
#include "rf/model/console.h"

namespace triode {

// Prints the heading, the operating point, the input network in the topology
// shown on the network page, and the output network; ends with a form feed.
// Printer faults raise their run-time errors.
void print_report(rf::Console& con, const Design& d, const TubeData& tube);

}  // namespace triode
