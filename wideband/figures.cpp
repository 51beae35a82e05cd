// SPDX-License-Identifier: MIT
#include "figures.h"

namespace wideband {

ResultFigures result_figures(const Design& d, const SearchResult& r) {
  ResultFigures f;
  f.FO = round3(d.FO);
  f.Q0 = round3(d.Q0);
  f.source_Q = round3(r.qS * d.Q0);
  f.load_Q = round3(r.net.qL * d.Q0);
  f.ripple = ripple_figures(r.net.x, r.net.y, d.n, r.achieved);
  f.z_xformation = round3(f.ripple.z_xformation);
  f.reactive = !resistive(d.X);
  return f;
}

std::array<FigureLine, 9> figure_lines(const ResultFigures& f) {
  return {{
      {"GEOMETRIC FO  =", f.FO, "MHZ"},
      {"        FO/BW =", f.Q0, ""},
      {"     SOURCE Q =", f.source_Q, ""},
      {"       LOAD Q =", f.load_Q, ""},
      {"Z XFORMATION  =", f.z_xformation, ""},
      {"MAX LOSS [dB] =", f.ripple.max_loss_dB, ""},
      {"MIN LOSS [dB] =", f.ripple.min_loss_dB, ""},
      {"MAX LOSS VSWR =", f.ripple.max_vswr, ""},
      {"MIN LOSS VSWR =", f.ripple.min_vswr, ""},
  }};
}

}  // namespace wideband
