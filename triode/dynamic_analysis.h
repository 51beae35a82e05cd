// The built amplifier at another power and frequency: inductors and bias fixed,
// the loaded Qs found that still match, the capacitors re-tuned.
#pragma once

#include "triode/design.h"

namespace triode {

// Longest run of the dynamic output and input Q searches before they give up.
inline constexpr int kSearchStepLimit = 20000;

enum class DynamicEnd { Done, OutputBoundReached, InputBoundReached };

// With the operating point re-analysed: the output L section and PI at the
// fixed inductors, the output Q found, then the T's Q and capacitor and the
// PI input's Q and capacitors.
DynamicEnd fixed_component_analysis(Design& d);

}  // namespace triode
