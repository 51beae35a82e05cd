// SPDX-License-Identifier: MIT
// Standard component values: the E12, E24 and E96 series.
#pragma once

#include <string>
#include <vector>

#include "network.h"

namespace rfdesk {

// The series' values in one decade, from 1.00 up; empty for an unknown name.
const std::vector<double>& e_series_values(const std::string& name);

// The series value nearest to v (nearest by ratio, so in E12 1.09 goes to 1.0
// and 1.1 to 1.2), in v's own decade or the next. v must be above 0.
double nearest_standard(double v, const std::vector<double>& series);

// Every bought element of the network rounded to the series; the given
// ones (the device's and the load's own) as they are.
Network rounded_network(const Network& net, const std::vector<double>& series);

}  // namespace rfdesk
