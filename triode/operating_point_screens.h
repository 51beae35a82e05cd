// The screens of the operating-point computation: range warnings, the
// device-out-of-range screen and the search-bound screen.
#pragma once

#include "design_values.h"

namespace triode {

// Asks for a corrected value after a range warning; Esc throws GoToMenu.
Single ask_corrected_value(rf::Console& con, const RangeWarning& w);
void show_device_out_of_range(rf::Console& con);

}  // namespace triode
