// SPDX-License-Identifier: MIT
// The key-by-key numeric field used by every numeric question of the program.
#pragma once

#include "rf/model/console.h"
#include "rf/model/numeric.h"

namespace triode {

// Thrown by the numeric field (and the dialogue's choice screens) on Esc: the
// activity is abandoned and the program loop shows the main menu.
struct GoToMenu {};

// Echoes at (row, col) in the caller's colours; returns a non-zero value typed
// by the user. Esc throws GoToMenu.
rf::Single numeric_field(rf::Console& con, int row, int col);

}  // namespace triode
