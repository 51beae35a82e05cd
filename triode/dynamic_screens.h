// SPDX-License-Identifier: MIT
// The dynamic re-analysis as the network page's D starts it.
#pragma once

#include "rf/model/console.h"
#include "triode/operating_point_screens.h"

namespace triode {

// Marks the design re-analysed, asks the new PO and FO, recomputes the
// operating point and the fixed-component networks. Completed: draw the
// results page afresh. ToMenu: a warning screen ended it. Esc throws GoToMenu.
ComputeEnd run_dynamic_analysis(rf::Console& con, Design& d, const TubeData& tube);

}  // namespace triode
