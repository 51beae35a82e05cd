// SPDX-License-Identifier: MIT
#include "rf/files/chain.h"
#include "screens.h"

namespace devfile {

void leaving_screen(rf::Console& con, Devfile& d) {
  // On the way back, and should the main program be missing, Ctrl-C ends the program.
  con.hand_back_on_interrupt(false);
  con.color(0, 0);
  con.cls();
  con.color(14, 0);
  con.print_at(12, 30, "LOADING MAIN PROGRAM");
  con.present();
  rf::chain_to(kMainProgram, d.block);
}

}  // namespace devfile
