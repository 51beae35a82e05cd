// SPDX-License-Identifier: MIT
#include "figure_text.h"
#include "screens.h"

namespace atten {

void warning_screen(rf::Console& con, const AttenuatorDesign& d) {
  con.color(4, 3);
  con.print_at(8, 31, "**** WARNING ****");
  con.color(0, 3);
  con.print_at(10, 29, "ZI/ZO Ratio too High!");
  con.print_at(12, 20, lowest_allowable_text(d.Amin));
  con.print_at(13, 20, "for this ZI / ZO Ratio");
  con.color(14, 3);
  con.print_at(16, 33, "<CR> Try Again");
  // Typed in cyan on cyan: the line is only a wait for Enter.
  con.color(3, 3);
  con.locate(17, 1);
  con.line_entry();
}

}  // namespace atten
