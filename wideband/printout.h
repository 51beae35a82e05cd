// SPDX-License-Identifier: MIT
// The printed design: the figures, then the component table.
#pragma once

#include <vector>

#include "realisation.h"
#include "figures.h"
#include "rf/model/console.h"

namespace wideband {

// Prints one job with no page feed; a printer fault raises its error.
void print_design(rf::Printer& printer, const ResultFigures& f, const std::vector<ComponentRow>& table);

}  // namespace wideband
