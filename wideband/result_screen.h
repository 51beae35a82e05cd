// The result screen: centre frequency, Q values, transformation and ripple.
#pragma once

#include <array>

#include "design.h"
#include "rf/model/console.h"
#include "ripple.h"

namespace wideband {

// What the result screen and the printout show of a converged design.
struct ResultFigures {
  Single FO, Q0, qS, qL;
  Ripple ripple;
  bool reactive = false;  // the load kept its reactive component
};

// Label and value of each figure, in screen order; values rounded where the
// screen rounds them.
struct FigureLine {
  const char* label;  // as on the screen; the printout indents it
  Single value;
  const char* unit;
};
std::array<FigureLine, 9> figure_lines(const ResultFigures& f);

// Draws the screen and waits for Enter; every other key is ignored.
void result_screen(rf::Console& con, const ResultFigures& f);

}  // namespace wideband
