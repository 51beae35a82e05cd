// SPDX-License-Identifier: MIT
#pragma once

#include "rf/model/console.h"

// The attenuator calculator: input, warning or result screen, again or quit.
void atten_main(rf::Console& con);
