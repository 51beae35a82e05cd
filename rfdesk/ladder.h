// SPDX-License-Identifier: MIT
// Wideband's Chebyshev band-pass ladder as a network rfdesk analyses, and the
// ladder `match --band` fits between a source and a load.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "network.h"
#include "wideband/whole_design.h"

namespace rfdesk {

// The ladder as wideband's component table lists it: from RH to RL, in nH
// and pF, labelled by kind, place and section ("LP1", "CS1", ...).
Network wideband_ladder(const wideband::WholeDesign& w, double f1, double f2);

// A ladder between a resistive source and a load that is a resistance with a
// series reactance (the load is wideband's low-impedance port, the reactance
// its last series part), a resistance with a shunt reactance (the load is the
// high-impedance port, the reactance its first shunt part), or a resistance.
struct BandLadder {
  std::string tag;   // ladder-series-load, ladder-shunt-load, ladder
  std::string form;  // series-load, shunt-load, resistive
  int order = 0;
  Network net;  // from the source; the load's part is the load's reactance, not an element
};
struct BandMatch {
  std::vector<BandLadder> ladders;
  std::vector<std::string> misfits;  // for each form that does not fit: why
};
// order: 4, 8, 12 or 16; absent: the lowest that fits. f1 < fo < f2.
BandMatch design_band_ladders(cplx source, cplx load, double fo_MHz, double f1_MHz, double f2_MHz,
                              std::optional<int> order);

}  // namespace rfdesk
