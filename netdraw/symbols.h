// SPDX-License-Identifier: MIT
// The component symbols of the schematic pages, drawn from lines and arcs
// around one anchor point. An orientation code the symbol does not know
// (compared exactly, case included) draws nothing.
#pragma once

#include <string_view>

#include "rf/graphics/graphics.h"

namespace netdraw {

// Plates in the colour, leads in colour 15. "h": plates upright at X and X+7;
// "v": plates level at Y and Y+6.
void capacitor(rf::Graphics& g, rf::Num X, rf::Num Y, std::string_view code, rf::Num colour);
// Four half turns in the colour, leads in colour 15. "hd" turns above the
// line, "hu" below; "vr" turns bulging left, "vl" right.
void inductor(rf::Graphics& g, rf::Num X, rf::Num Y, std::string_view code, rf::Num colour);
// A zig-zag between two leads, all in the colour. "h" or "v".
void resistor(rf::Graphics& g, rf::Num X, rf::Num Y, std::string_view code, rf::Num colour);
// Four shrinking bars; (X, Y) is the middle of the top bar.
void ground(rf::Graphics& g, rf::Num X, rf::Num Y, rf::Num colour);
// Two windings in the colour, core and wires in colour 15.
void transformer(rf::Graphics& g, rf::Num X, rf::Num Y, std::string_view code, rf::Num colour);

}  // namespace netdraw
