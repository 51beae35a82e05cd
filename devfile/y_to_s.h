// SPDX-License-Identifier: MIT
// Conversion of a transistor's two-port admittance parameters to the
// scattering parameters stored in a device file (50 ohm system).
#pragma once

#include <array>
#include <cstdint>

#include "rf/model/numeric.h"

namespace devfile {

// Eight values in the order of the parameter screen and of record items 11 to
// 18: parameter 11, 21, 12, 22, each magnitude then angle in degrees.
using TwoPort = std::array<rf::Single, 8>;
enum TwoPortIndex { M11 = 0, P11, M21, P21, M12, P12, M22, P22 };

inline constexpr double kPi = 3.141592654;
inline constexpr double kDegreesPerRadian = 57.29577950560105;  // 180 / kPi

// S-parameters from Y-parameters (siemens, degrees) in polar arithmetic with
// every intermediate stored as a single. Magnitudes are floored to five
// decimals and angles to 0.1 degree; S21 and S12 keep the factor -2 in their
// magnitude. The argument of 0 is 0 and that of a negative real number pi;
// |delta| = 0 has no S-parameters and raises division by zero (11).
TwoPort y_to_s(const TwoPort& Y);
// The same conversion done directly, with the library's sine, cosine and
// arctangent and the console's checks; what y_to_s must give digit for digit
// and error for error.
TwoPort y_to_s_direct(const TwoPort& Y);

// What y_to_s's shortcut rests on: the arctangent of n / d (d > 0) within
// 2^-46 of its value (relative); and whether every double within err of v,
// or within `ulps` units in its last place, rounds to the same single as v.
double quick_atan(double n, double d = 1);
bool settled(double v, double err);
bool settled_ulps(double v, std::int64_t ulps);

// A magnitude floored to five decimals (toward minus infinity).
rf::Single floor_magnitude(rf::Single M);
// An angle in radians as degrees floored to 0.1 degree.
rf::Single floor_angle(rf::Single radians);
// Degrees floored to 0.1 degree.
rf::Single floor_tenth(rf::Single degrees);

}  // namespace devfile
