// SPDX-License-Identifier: MIT
// The opening menu: series or parallel terminating impedance.
#pragma once

#include "rf/model/console.h"

namespace wideband {

// Returns 'S' or 'P'; Escape leaves the program on a black screen.
char opening_menu(rf::Console& con);

}  // namespace wideband
