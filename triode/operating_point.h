// The amplifier's operating point: plate, drive, bias, powers and the cathode
// input that the matching networks start from.
#pragma once

#include "design_values.h"
