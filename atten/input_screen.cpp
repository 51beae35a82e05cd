// SPDX-License-Identifier: MIT
#include "screens.h"

namespace atten {

Entries input_screen(rf::Console& con) {
  Entries e;
  con.color(1, 1);
  con.cls();
  con.color(15, 1);
  con.print_at(2, 12, kBanner1);
  con.color(3, 1);
  con.print_at(4, 21, kBanner2);

  con.color(7, 1);
  con.locate(8, 20);
  e.A = con.input_number("LEVEL OF ATTENUATION IN dB IF KNOWN? ");
  if (rf::Num(e.A) != 0) {
    con.locate(10, 20);
    e.P = con.input_number("  MAX INPUT POWER IN WATTS?  ");
    e.P = entry_or_default(e.P, kDefaultPower);
  } else {
    con.locate(8, 20);
    e.P = con.input_number("ENTER INPUT POWER Watts?             ");
    con.locate(10, 20);
    e.Pout = con.input_number("ENTER OUTPUT POWER Watts?            ");
    e.A = derived_attenuation(e.P, e.Pout);
  }

  con.print_at(12, 20, "        Note ZI >= ZO");
  con.locate(14, 20);
  e.ZI = con.input_number("INPUT  IMPEDANCE IN OHMS?            ");
  e.ZI = entry_or_default(e.ZI, kDefaultImpedance);
  con.locate(16, 20);
  e.ZO = con.input_number("OUTPUT IMPEDANCE IN OHMS?            ");
  e.ZO = entry_or_default(e.ZO, kDefaultImpedance);
  return e;
}

}  // namespace atten
