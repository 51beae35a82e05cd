// SPDX-License-Identifier: MIT
// The display module: the framed panel and the error panel (from rfcommon),
// and twelve routines that show the component values of two matching
// networks side by side, the left network's values from row 11 at columns
// 15/25, the right network's at columns 43/53.
//
// Units: capacitances pF, inductances nH, N a plain ratio. A ladder's L1 is
// negative for an inductor (nH) and positive for a capacitor (value / 1000 is
// pF); XO is positive for a capacitor (pF) and negative for an inductor (nH).
// A ladder takes C1, L1, one value that is not shown, C2, L2.
#pragma once

#include "rf/model/console.h"
#include "rf/model/numeric.h"
#include "rf/model/panel.h"

namespace plot4lib {

using rf::draw_panel;
using rf::show_error_panel;
using S = const rf::Single&;

void show_tapped_tapped(rf::Console& con, S CT1, S Cc1, S LT1, S CT2, S Cc2, S LT2);
void show_tapped_transformer(rf::Console& con, S CT, S Cc, S LT, S N, S XO);
void show_tank_transformer(rf::Console& con, S CT, S LT, S N, S XO);
void show_ladder_ladder(rf::Console& con, S C1a, S L1a, S Xa, S C2a, S L2a, S C1b, S L1b, S Xb, S C2b, S L2b);
void show_tapped_tank_one_decimal(rf::Console& con, S CT1, S Cc1, S LT1, S CT2, S LT2);
void show_tank_tank(rf::Console& con, S CT1, S LT1, S CT2, S LT2);
void show_tank_tapped(rf::Console& con, S CT1, S LT1, S CT2, S Cc2, S LT2);
void show_tapped_ladder(rf::Console& con, S CT, S Cc, S LT, S C1, S L1, S X, S C2, S L2);
void show_tank_ladder(rf::Console& con, S CT, S LT, S C1, S L1, S X, S C2, S L2);
void show_ladder_tapped(rf::Console& con, S C1, S L1, S X, S C2, S L2, S CT, S Cc, S LT);
void show_ladder_tank(rf::Console& con, S C1, S L1, S X, S C2, S L2, S CT, S LT);
void show_ladder_transformer(rf::Console& con, S C1, S L1, S X, S C2, S L2, S N, S XO);

}  // namespace plot4lib
