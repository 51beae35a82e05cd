// SPDX-License-Identifier: MIT
// The results page: the operating point on one framed screen.
#pragma once

#include "triode/design.h"
#include "rf/model/console.h"
#include "triode/triode_program.h"

namespace triode {

// Draws the page from the design values.
void draw_results_page(rf::Console& con, const Design& d, const TubeData& tube);
// Drawn afresh, then its key loop; an arrow key draws the network page afresh.
Place results_page(rf::Console& con, const Design& d, const TubeData& tube);
// Put back from its saved image; an arrow key puts the network page back.
Place restored_results_page(rf::Console& con);

}  // namespace triode
