// SPDX-License-Identifier: MIT
#include "help_screen.h"

#include "rf/model/panel.h"

namespace wideband {

void help_screen(rf::Console& con) {
  con.save_page(1);
  con.color(1, 1);
  con.cls();
  rf::draw_panel(con, 12, 40, 10, 40, 0, 15, 6);
  con.color(14, 0);
  con.print_at(6, 30, " Symbol Definitions ");
  con.color(15, 6);
  con.print_at(9, 28, " RH = High Impedance End ");
  con.print_at(10, 28, " LP = Parallel Inductance ");
  con.print_at(11, 28, " LS = Series Inductance ");
  con.print_at(12, 28, " CP = Parallel Capacitance ");
  con.print_at(13, 28, " CS = Series Capacitance ");
  con.print_at(14, 28, " RL = Low Impedance End ");
  con.color(10, 0);
  con.print_at(18, 31, " <CR> to Continue ");
  (void)con.input_text();  // whatever is typed is discarded
  con.restore_page(1);
}

}  // namespace wideband
