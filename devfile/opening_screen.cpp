// SPDX-License-Identifier: MIT
#include "rf/model/panel.h"
#include "screens.h"

namespace devfile {

bool opening_screen(rf::Console& con, Devfile& d) {
  con.color(1, 1);
  con.cls();
  rf::draw_panel(con, 10, 40, 6, 40, 0, 15, 3);
  con.color(14, 0);
  con.print_at(6, 32, " DATA FILE ENTRY ");
  con.color(0, 3);
  con.print_at(9, 28, "S Parameter Entry (S) ?");
  con.print_at(11, 28, "Y Parameter Entry (Y) ?");
  con.color(14, 0);
  con.print_at(14, 26, " <ESC> To Return to Program ");
  for (;;) {
    const int k = rf::upper_key(con.wait_key());
    if (k == rf::key::escape) return false;
    if (k == 'S' || k == 'Y') {
      d.kind = k == 'S' ? EntryKind::S : EntryKind::Y;
      return true;
    }
  }
}

}  // namespace devfile
