// The broadband matching-network designer.
#pragma once

#include "rf/console.h"

void wideband_main(rf::Console& con);
