// The broadband matching-network designer.
#pragma once

#include "rf/console.h"

void wideband_main(rf::Console& con);

// The second line of the precision message, the program's own screen text
// kept in one place.
inline constexpr const char* kPrecisionAdvice = "INCREASE BW OR CHANGE TRANSFORMATION SPECIFICATION";
