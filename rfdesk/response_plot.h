// SPDX-License-Identifier: MIT
// The response plot: insertion loss and VSWR against frequency, with a grid,
// a legend, the designed band, and marks at FO, 2 FO and 3 FO.
#pragma once

#include <string>
#include <vector>

#include "network.h"

namespace rfdesk {

// How the VSWR axis is scaled for a sweep: logarithmic from 1 to `top` when
// the range calls for it (a greatest VSWR above 3), linear up to `top`
// otherwise. Values above `top` leave the axis and are shown as such.
struct VswrAxis {
  bool logarithmic = false;
  double top = 2;
};
VswrAxis vswr_axis(const std::vector<Response>& rs);

// The stretches of the sweep where a value lies above `top`, as frequency
// ranges (first and last point above it).
std::vector<std::pair<double, double>> off_the_axis(const std::vector<Response>& rs, double Response::*value,
                                                    double top);

// The loss axis's top: the sweep's greatest loss rounded up, at most 60 dB.
double loss_axis_top(const std::vector<Response>& rs);

// What the plot shows, as lines of text for a terminal that draws it in
// character cells.
std::vector<std::string> response_captions(const Network& net, const std::vector<Response>& rs, double fo_MHz);

// Draws on an initialised PLplot stream; FO, 2 FO and 3 FO are marked when
// fo_MHz is above 0.
void draw_response(const Network& net, const std::vector<Response>& rs, double fo_MHz);

}  // namespace rfdesk
