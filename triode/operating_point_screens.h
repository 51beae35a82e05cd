// SPDX-License-Identifier: MIT
// The screens of the operating-point computation: range warnings, the
// device-out-of-range screen and the search-bound screen.
#pragma once

#include <string>

#include "rf/model/console.h"
#include "triode/operating_point.h"

namespace triode {

enum class ComputeEnd { Completed, ToMenu };

// The computation with its warning screens (a typed value restarts it), the
// device-out-of-range screen and the search-bound screen; a re-analysis when
// `d.reanalysed`. Completed: show the results page. ToMenu: the screen was
// acknowledged, show the main menu. Esc in a warning's numeric field throws
// GoToMenu.
ComputeEnd run_operating_point(rf::Console& con, Design& d, const TubeData& tube);

// " *** WARNING *** " panel with a one-line reason and " <CR> for Menu ";
// reads one line and returns (the caller shows the main menu).
void show_bound_reached(rf::Console& con, const std::string& reason);

// Asks for a corrected value after a range warning; Esc throws GoToMenu.
Single ask_corrected_value(rf::Console& con, const RangeWarning& w);
void show_device_out_of_range(rf::Console& con);

}  // namespace triode
