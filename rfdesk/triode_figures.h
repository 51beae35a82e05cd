// SPDX-License-Identifier: MIT
// rfdesk triode's report: the figures of the results page and the network
// page, each formatted as its page shows it, and the designed networks.
#pragma once

#include "commands.h"
#include "triode/design.h"

namespace rfdesk {

// The results page's figures, the figures beyond a rating, and the network
// page's figures for the input network the design shows.
void add_triode_figures(Report& r, const triode::Design& d, const triode::TubeData& tube);

// The input network shown and the output network, as ladders for the checks.
std::vector<DesignedNetwork> triode_networks(const triode::Design& d);

// Every part of those networks with its kind and place: inductances in uH,
// capacitances in pF.
List triode_components(const std::vector<DesignedNetwork>& nets);

}  // namespace rfdesk
