// SPDX-License-Identifier: MIT
#include "atten_program.h"

#include "screens.h"

void atten_main(rf::Console& con) {
  // Every pass starts from cleared values; the loop is the restart.
  for (;;) {
    const atten::Entries e = atten::input_screen(con);
    con.color(3, 3);
    con.cls();
    const atten::AttenuatorDesign d = atten::design_attenuators(e.A, e.P, e.ZI, e.ZO);
    if (d.refused) {
      atten::warning_screen(con, d);
    } else {
      atten::result_screen(con, e, d);
    }
  }
}
