// SPDX-License-Identifier: MIT
#include "wideband_program.h"

#include <vector>

#include "component_screen.h"
#include "entries.h"
#include "entry_screens.h"
#include "opening_menu.h"
#include "printout.h"
#include "realisation.h"
#include "result_screen.h"
#include "rf/model/panel.h"
#include "rf/model/places.h"
#include "rf/files/printer_spool.h"
#include "ripple.h"
#include "search.h"
#include "whole_design.h"

namespace wideband {

namespace {

// The program-wide values. Only the component letter outlives a pass.
struct Program {
  Design design;
  BandEdges edges;
  Band band;
  int order = 0;
  SearchResult search;
  ResultFigures figures;
  std::vector<ComponentRow> table;
};

enum class Place {
  NewPass,
  Menu,
  Band,
  Load,
  ReactiveComponent,
  ComponentValue,
  HighImpedance,
  LowImpedance,
  Order,
  Calculate,
  PrecisionMessage,
  Results,
  Components,
};

Place new_pass(Program& p) {
  const char letter = p.design.letter;
  p = Program{};
  p.design.letter = letter;
  return Place::Menu;
}

Place menu(rf::Console& con, Program& p) {
  p.design.load_type = opening_menu(con);
  return Place::Band;
}

Place band(rf::Console& con, Program& p) {
  p.edges = band_screen(con);
  p.band = band_quantities(p.edges.F1, p.edges.F2);
  take_band(p.design, p.band);
  return Place::Load;
}

Place load(rf::Console& con, Program& p) {
  if (load_screen(con) == 'R') {
    p.design.X = 0;
    return Place::HighImpedance;
  }
  return Place::ReactiveComponent;
}

Place reactive_component(rf::Console& con, Program& p) {
  p.design.letter = reactive_component_screen(con);
  return Place::ComponentValue;
}

Place component_value(rf::Console& con, Program& p) {
  p.design.X = component_value_screen(con, p.design.letter, p.design.load_type);
  return Place::HighImpedance;
}

Place high_impedance(rf::Console& con, Program& p) {
  p.design.RH = high_impedance_screen(con);
  return Place::LowImpedance;
}

Place low_impedance(rf::Console& con, Program& p) {
  const Single RL = low_impedance_screen(con);
  take_ports(p.design, p.band, p.design.RH, RL);
  return Place::Order;
}

Place order(rf::Console& con, Program& p) {
  p.order = order_from_typed(order_screen(con));
  take_order(p.design, p.order);
  con.color(15, 1);
  con.cls();
  return Place::Calculate;
}

Place calculate(rf::Console& con, Program& p) {
  con.color(14, 1);
  con.print_at(10, 30, "*** CALCULATING ***");
  p.search = search_source_decrement(p.design);
  if (!p.search.converged) return Place::PrecisionMessage;
  p.figures = result_figures(p.design, p.search);
  return Place::Results;
}

Place precision_message(rf::Console& con) {
  con.color(14, 1);
  con.print_at(10, 11, kPrecisionMessage);
  con.print_at(12, 15, kPrecisionAdvice);
  // Long enough to be read; no key is taken meanwhile.
  con.pause(3.0);
  return Place::NewPass;
}

Place results(rf::Console& con, Program& p) {
  transformer_steps(p.design.n, p.search.net);
  result_screen(con, p.figures);
  p.table = component_table(p.search.net, p.design);
  return Place::Components;
}

Place components(rf::Console& con, Program& p) {
  draw_component_screen(con, p.table, p.order);
  // A printer that fails costs no design: back to the component screen.
  if (printer_prompt(con)) rf::print_or_report(con, [&] { print_design(con.printer(), p.figures, p.table); });
  another_calculation_prompt(con, p.order);
  return Place::NewPass;
}

Place run_place(Place place, rf::Console& con, Program& p) {
  switch (place) {
    case Place::NewPass:
      return new_pass(p);
    case Place::Menu:
      return menu(con, p);
    case Place::Band:
      return band(con, p);
    case Place::Load:
      return load(con, p);
    case Place::ReactiveComponent:
      return reactive_component(con, p);
    case Place::ComponentValue:
      return component_value(con, p);
    case Place::HighImpedance:
      return high_impedance(con, p);
    case Place::LowImpedance:
      return low_impedance(con, p);
    case Place::Order:
      return order(con, p);
    case Place::Calculate:
      return calculate(con, p);
    case Place::PrecisionMessage:
      return precision_message(con);
    case Place::Results:
      return results(con, p);
    case Place::Components:
      return components(con, p);
  }
  return Place::NewPass;
}

}  // namespace

}  // namespace wideband

void wideband_main(rf::Console& con) {
  using wideband::Place;
  wideband::Program p;
  // The trap is armed for every pass: a failure anywhere abandons the pass
  // and, on "Y", the next one starts at the opening menu.
  rf::run_places(
      con, Place::NewPass, [&](Place place) { return wideband::run_place(place, con, p); },
      rf::PlaceTrap<Place>{.after_error = Place::NewPass});
}
