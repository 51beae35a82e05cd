// The built amplifier at another power and frequency: inductors and bias fixed,
// the loaded Qs found that still match, the capacitors re-tuned.
#pragma once

#include "design_values.h"
