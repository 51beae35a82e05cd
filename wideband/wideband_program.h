// SPDX-License-Identifier: MIT
// The broadband matching-network designer.
#pragma once

#include "rf/model/console.h"

void wideband_main(rf::Console& con);

// The two lines of the precision message, kept in one place.
inline constexpr const char* kPrecisionMessage = "RL/RS RATIO OR RIPPLE IS TOO SMALL FOR AVAILABLE PRECISION";
inline constexpr const char* kPrecisionAdvice = "INCREASE BW OR CHANGE TRANSFORMATION SPECIFICATION";
