// SPDX-License-Identifier: MIT
#include "component_screen.h"

#include "help_screen.h"
#include "result_screen.h"
#include "rf/model/panel.h"
#include "rf/model/program.h"

namespace wideband {

namespace {

[[noreturn]] void leave_on_escape(rf::Console& con) {
  con.color(7, 0);
  con.cls();
  rf::end_program();
}

}  // namespace

ComponentLayout component_layout(int order) {
  switch (order) {
    case 4:
      return {7, 8, 2, 12};
    case 8:
      return {9, 12, 2, 16};
    case 12:
      return {11, 16, 2, 20};
    default:
      return {13, 18, 3, 23};
  }
}

void draw_component_screen(rf::Console& con, const std::vector<ComponentRow>& table, int order) {
  const ComponentLayout layout = component_layout(order);
  con.color(1, 1);
  con.cls();
  rf::draw_panel(con, layout.centre_row, 40, layout.height, 36, 0, 15, 11);
  con.color(11, 0);
  con.print_at(layout.title_row, 31, " COMPONENT VALUES ");
  // RH on row 4, section k on rows 2k+1 .. 2k+4, RL on row order + 5.
  int row = 4;
  for (const ComponentRow& r : table) figure_row(con, row++, 30, 35, r.label, r.value, r.unit);
  con.print_line();
  con.print_line();
  con.color(11, 0);
  con.print_at(layout.prompt_row, 27, " SEND DATA TO PRINTER (N) ");
  con.color(14, 1);
  con.print_at(22, 1, " F1 for Help ");
}

bool printer_prompt(rf::Console& con) {
  for (;;) {
    const int k = rf::upper_key(con.wait_key());
    if (k == 'N' || k == rf::key::enter) return false;
    if (k == 'Y') return true;
    if (k == rf::key::f1) help_screen(con);
    if (k == rf::key::escape) leave_on_escape(con);
  }
}

void another_calculation_prompt(rf::Console& con, int order) {
  con.color(14, 0);
  con.print_at(component_layout(order).prompt_row, 28, " ANOTHER CALCULATION (Y) ");
  for (;;) {
    const int k = rf::upper_key(con.wait_key());
    if (k == 'Y' || k == rf::key::enter) {
      con.cls();
      return;
    }
    if (k == 'N') {
      con.color(15, 0);
      con.cls();
      rf::end_program();
    }
    if (k == rf::key::f1) help_screen(con);
    if (k == rf::key::escape) leave_on_escape(con);
  }
}

}  // namespace wideband
