// SPDX-License-Identifier: MIT
#include "opening_menu.h"

#include "rf/model/panel.h"
#include "rf/model/program.h"

namespace wideband {

char opening_menu(rf::Console& con) {
  con.color(1, 1);
  con.cls();
  rf::draw_panel(con, 11, 40, 4, 30, 0, 15, 6);
  con.color(15, 1);
  con.print_at(2, 23, "RF DESIGN SUITE - BROADBAND MATCHING");
  con.color(14, 0);
  con.print_at(8, 27, " BROADBAND MATCHING MENU ");
  con.color(15, 11);
  con.print_at(10, 34, " S ");
  con.color(0, 15);
  con.print_at(10, 37, " Series   ");
  con.color(15, 11);
  con.print_at(12, 34, " P ");
  con.color(0, 15);
  con.print_at(12, 37, " Parallel ");
  con.color(10, 0);
  con.print_at(14, 28, " Terminating Impedance ");
  con.color(15, 1);
  con.print_at(16, 31, " Enter Type S or P ");
  con.print_at(19, 16, "Equal-ripple band-pass ladder of order 4, 8, 12 or 16");
  con.print_at(20, 19, "between a high and a low impedance port,");
  con.print_at(21, 18, "absorbing one series or shunt load reactance");
  con.color(14, 1);
  con.print_at(23, 33, "<ESC> to Quit");
  for (;;) {
    const int k = rf::upper_key(con.wait_key());
    if (k == 'S' || k == 'P') return static_cast<char>(k);
    if (k == rf::key::escape) {
      con.color(7, 0);
      con.cls();
      rf::end_program();
    }
  }
}

}  // namespace wideband
