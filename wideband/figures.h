// SPDX-License-Identifier: MIT
// The figures of a converged design as the result screen, the printout and
// the command line show them.
#pragma once

#include <array>

#include "design.h"
#include "ripple.h"
#include "search.h"

namespace wideband {

struct ResultFigures {
  Single FO, Q0;            // MHz and FO / BW, rounded to three decimals
  Single source_Q, load_Q;  // qS and qL times FO / BW, rounded likewise
  Single z_xformation;      // the ripple's, rounded again to three decimals
  Ripple ripple;
  bool reactive = false;    // the load kept its reactive component
  // FO, FO / BW and the Qs before they are rounded (singles).
  struct {
    double FO, Q0, source_Q, load_Q;
  } whole{};
};

// What the result screen shows of a converged search.
ResultFigures result_figures(const Design& d, const SearchResult& r);

// Label and value of each figure, in screen order.
struct FigureLine {
  const char* label;  // as on the screen; the printout indents it
  Single value;
  const char* unit;
  double whole;               // the figure before it is rounded or cut
  bool whole_is_single;       // a single as the program holds it, or worked out in double
};
std::array<FigureLine, 9> figure_lines(const ResultFigures& f);

}  // namespace wideband
