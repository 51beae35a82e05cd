// SPDX-License-Identifier: MIT
#include "result_screen.h"

#include "rf/model/panel.h"

namespace wideband {

void figure_row(rf::Console& con, int row, int label_col, int value_col, std::string_view label, Single value,
                std::string_view unit) {
  con.color(0, 11);
  con.print_at(row, label_col, label);
  con.color(15, 11);
  con.locate(row, value_col);
  con.print_number(value);
  con.print_line(unit);
}

void result_screen(rf::Console& con, const ResultFigures& f) {
  con.color(1, 1);
  con.cls();
  rf::draw_panel(con, 12, 40, 10, 40, 0, 15, 11);
  int row = 8;
  for (const FigureLine& line : figure_lines(f)) figure_row(con, row++, 25, 40, line.label, line.value, line.unit);
  con.color(14, 1);
  con.print_at(21, 18, "Note - Losses do not include inductor losses!");
  con.color(11, 0);
  con.print_at(6, 32, f.reactive ? " REACTIVE LOAD " : " RESISTIVE LOAD ");
  con.print_line();
  con.print_at(18, 31, " <CR>  FOR VALUES ");
  while (con.wait_key() != rf::key::enter) {
  }
}

}  // namespace wideband
