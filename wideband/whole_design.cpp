// SPDX-License-Identifier: MIT
#include "whole_design.h"

namespace wideband {

void take_band(Design& d, const Band& b) {
  d.BW = b.BW;
  d.FO = b.FO;
  d.Q0 = b.Q0;
}

void take_ports(Design& d, const Band& b, Single RH, Single RL) {
  d.RH = RH;
  d.RL = RL;
  d.ratio = d.RH / d.RL;
  d.QL = load_Q(d.X, d.letter, d.load_type, b.FOk, d.RH, d.RL);
  if (load_Q_too_small(d.QL, d.Q0)) d.X = 0;
}

void take_order(Design& d, int order) {
  d.n = order / 2;
  d.qL = d.QL / d.Q0;
}

WholeDesign design_whole(const Entries& e) {
  Design d;
  d.load_type = e.load_type;
  d.letter = e.letter;
  d.X = e.X;
  const Band band = band_quantities(e.F1, e.F2);
  take_band(d, band);
  take_ports(d, band, e.RH, e.RL);
  const int order = order_from_typed(e.typed_order);
  take_order(d, order);
  // The search's result is made where it is kept, not copied there.
  WholeDesign w{d, band, order, false, search_source_decrement(d), {}, {}};
  w.converged = w.search.converged;
  if (!w.converged) return w;
  w.figures = result_figures(d, w.search);
  transformer_steps(d.n, w.search.net);
  w.table = component_table(w.search.net, d);
  return w;
}

}  // namespace wideband
