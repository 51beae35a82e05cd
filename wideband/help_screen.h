// SPDX-License-Identifier: MIT
// The help screen over the component screen: what the row labels mean.
#pragma once

#include "rf/model/console.h"

namespace wideband {

// Saves the visible page, shows the symbol definitions until Enter, and puts
// the saved page back exactly as it was.
void help_screen(rf::Console& con);

}  // namespace wideband
