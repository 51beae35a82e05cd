// SPDX-License-Identifier: MIT
// The questions of a design mode, from the DC plate voltage to the frequency.
#pragma once

#include "triode/design.h"
#include "rf/model/console.h"

namespace triode {

// Asks the values of `d.mode` and sets them in `d`, with the network defaults
// of a new design. Esc at any question throws GoToMenu.
void design_dialogue(rf::Console& con, Design& d, const TubeData& tube);

// The shared question panel, and the clearing of its prompt area.
void entry_panel(rf::Console& con);
void clear_prompt_area(rf::Console& con);

}  // namespace triode
