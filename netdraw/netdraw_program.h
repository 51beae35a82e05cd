// SPDX-License-Identifier: MIT
// netdraw: two fixed pages of matching-circuit schematics on the graphics
// screen. Started by the main program through a chain, and chains back to it.
#pragma once

#include "rf/model/console.h"

// The main program netdraw hands control back to.
inline constexpr const char* kMainProgram = "rfdesk4";
// The font file of the captions, looked for in the current folder, then in
// the suite's data folder.
inline constexpr const char* kFontFile = "helva.fon";

void netdraw_main(rf::Console& con);
