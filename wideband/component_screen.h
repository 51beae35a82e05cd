// SPDX-License-Identifier: MIT
// The component screen and its two prompts: printer, then another calculation.
#pragma once

#include <vector>

#include "realisation.h"
#include "rf/model/console.h"

namespace wideband {

// Panel, title row and prompt row for an order of 4, 8, 12 or 16.
struct ComponentLayout {
  int centre_row, height, title_row, prompt_row;
};
ComponentLayout component_layout(int order);

void draw_component_screen(rf::Console& con, const std::vector<ComponentRow>& table, int order);

// " SEND DATA TO PRINTER (N) ": true for "Y", false for "N" or Enter. F1 shows
// the help screen; Escape leaves the program.
bool printer_prompt(rf::Console& con);

// " ANOTHER CALCULATION (Y) ": returns on "Y" or Enter with the screen
// cleared; "N" and Escape leave the program. F1 shows the help screen.
void another_calculation_prompt(rf::Console& con, int order);

}  // namespace wideband
