// SPDX-License-Identifier: MIT
// The built amplifier at another power and frequency: inductors and bias fixed,
// the loaded Qs found that still match, the capacitors re-tuned.
#pragma once

#include "triode/design.h"
#include "triode/networks.h"
#include "triode/operating_point.h"

namespace triode {

// Longest run of the dynamic output and input Q searches before they give up.
inline constexpr int kSearchStepLimit = 20000;

enum class DynamicEnd { Done, OutputBoundReached, InputBoundReached };

// With the operating point re-analysed: the output L section and PI at the
// fixed inductors, the output Q found, then the T's Q and capacitor and the
// PI input's Q and capacitors.
DynamicEnd fixed_component_analysis(Design& d);

// The same as a record: the networks as built (their inductors, RFCs, RS and
// RLOAD) at the re-analysed operating point `p`, with the Qs found for the
// output, the T (QIT) and the PI input (QIP).
struct Reanalysis {
  DynamicEnd end = DynamicEnd::Done;
  InputNetworks input;
  OutputNetworks output;
  Single QIT, QIP;
};
Reanalysis reanalysed_networks(const OperatingPoint& p, const InputNetworks& built_input,
                               const OutputNetworks& built_output);

}  // namespace triode
