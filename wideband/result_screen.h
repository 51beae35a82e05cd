// The result screen: centre frequency, Q values, transformation and ripple.
#pragma once

#include "figures.h"
#include "rf/model/console.h"

namespace wideband {

// Draws the screen and waits for Enter; every other key is ignored.
void result_screen(rf::Console& con, const ResultFigures& f);

}  // namespace wideband
