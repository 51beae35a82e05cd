// SPDX-License-Identifier: MIT
#include "figures.h"

namespace wideband {

// Turns a converged search into the numbers the user reads. The search's decrements become Qs by
// multiplying them by FO / BW, and the ripple is worked out from the x and y the last evaluation
// left in the network. figure_lines then lays the same results out in one fixed order.
ResultFigures result_figures(const Design& d, const SearchResult& r) {
  ResultFigures f;
  f.FO = round3(d.FO);
  f.Q0 = round3(d.Q0);
  f.source_Q = round3(r.qS * d.Q0);
  f.load_Q = round3(r.net.qL * d.Q0);
  f.ripple = ripple_figures(r.net.x, r.net.y, d.n, r.achieved);
  // The ripple's value is already cut to four decimals, so a 3.9999 becomes 4 here.
  f.z_xformation = round3(f.ripple.z_xformation);
  f.reactive = !resistive(d.X);
  f.whole = {d.FO.value(), d.Q0.value(), Single(r.qS * d.Q0).value(), Single(r.net.qL * d.Q0).value()};
  return f;
}

std::array<FigureLine, 9> figure_lines(const ResultFigures& f) {
  return {{
      {"GEOMETRIC FO  =", f.FO, "MHZ", f.whole.FO, true},
      {"        FO/BW =", f.Q0, "", f.whole.Q0, true},
      {"     SOURCE Q =", f.source_Q, "", f.whole.source_Q, true},
      {"       LOAD Q =", f.load_Q, "", f.whole.load_Q, true},
      {"Z XFORMATION  =", f.z_xformation, "", f.ripple.whole.z_xformation, true},
      {"MAX LOSS [dB] =", f.ripple.max_loss_dB, "", f.ripple.whole.max_loss_dB, false},
      {"MIN LOSS [dB] =", f.ripple.min_loss_dB, "", f.ripple.whole.min_loss_dB, false},
      {"MAX LOSS VSWR =", f.ripple.max_vswr, "", f.ripple.whole.max_vswr, false},
      {"MIN LOSS VSWR =", f.ripple.min_vswr, "", f.ripple.whole.min_vswr, false},
  }};
}

}  // namespace wideband
