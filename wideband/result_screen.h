// SPDX-License-Identifier: MIT
// The result screen: centre frequency, Q values, transformation and ripple.
#pragma once

#include <string_view>

#include "figures.h"
#include "rf/model/console.h"

namespace wideband {

// One row of a figure panel: the label in 0 on 11, then the value and its
// unit in 15 on 11 from value_col. The component screen's rows too.
void figure_row(rf::Console& con, int row, int label_col, int value_col, std::string_view label, Single value,
                std::string_view unit);

// Draws the screen and waits for Enter; every other key is ignored.
void result_screen(rf::Console& con, const ResultFigures& f);

}  // namespace wideband
