// SPDX-License-Identifier: MIT
#include "rf/model/panel.h"
#include "triode/triode_program.h"

namespace triode {

void credit_line(rf::Console& con) {
  con.color(7, 1);
  con.print_at(23, 26, kCreditLine);
}

Place opening_screen(rf::Console& con) {
  con.color(1, 1);
  con.cls();
  rf::draw_panel(con, 12, 40, 6, 44, 0, 15, 12);
  con.color(14, 12);
  con.print_at(10, 21, kTitleLine);
  con.color(15, 12);
  con.print_at(12, 30, " Design Program for ");
  con.print_at(13, 25, " Grounded Grid Cathode Driven ");
  con.print_at(14, 31, " Triode Amplifiers ");
  con.color(14, 0);
  con.print_at(16, 33, " <CR> to Start ");
  credit_line(con);
  for (;;) {
    const int k = con.wait_key();
    if (k == rf::key::enter) return Place::DataFile;
    if (k == 'Q' || k == 'q') return Place::Quit;
  }
}

}  // namespace triode
