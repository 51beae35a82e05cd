// SPDX-License-Identifier: MIT
// One pass from its entries to its result figures and component table, in the
// order the program forms them; the program's places call the same steps.
#pragma once

#include <vector>

#include "entries.h"
#include "figures.h"
#include "realisation.h"
#include "search.h"

namespace wideband {

// The band's quantities go into the design.
void take_band(Design& d, const Band& b);
// RH and RL: the ratio and the load Q; a load Q too small for the band makes
// the load resistive.
void take_ports(Design& d, const Band& b, Single RH, Single RL);
// The rounded order: n and qL.
void take_order(Design& d, int order);

// Everything typed in one pass.
struct Entries {
  char load_type = 'S';  // 'S' or 'P'
  char letter = 0;       // 'L', 'C', or 0 for none yet
  Single X;              // nH or pF; 0 for a resistive load
  Single F1, F2;         // MHz
  Single RH, RL;         // ohm
  Single typed_order;
};

struct WholeDesign {
  Design design;
  Band band;
  int order = 0;
  bool converged = false;  // false: the precision message
  SearchResult search;
  ResultFigures figures;
  std::vector<ComponentRow> table;
};

// A run-time failure raises its numbered error as on the screens.
WholeDesign design_whole(const Entries& e);

}  // namespace wideband
