// SPDX-License-Identifier: MIT
#include <optional>

#include "rf/model/panel.h"
#include "triode/triode_program.h"

namespace triode {

namespace {

void menu_line(rf::Console& con, int row, std::string_view key, std::string_view text) {
  con.color(4, 15);
  con.print_at(row, 16, key);
  con.color(0, 11);
  con.print_at(row, 21, text);
}

}  // namespace

Place main_menu(rf::Console& con, Design& d) {
  d.reanalysed = false;
  d.edited_item = 0;
  d.IG = 0;
  con.set_text_mode();
  con.color(1, 1);
  con.cls();
  rf::draw_panel(con, 14, 40, 12, 56, 0, 15, 11);
  con.color(11, 0);
  con.print_at(7, 25, " Grounded Grid Cathode Drive ");
  menu_line(con, 10, " F1 ", " Find IBdc, RL, VBmin Given PO, VDC, Vmin ");
  menu_line(con, 12, " F2 ", " Find IBdc, VP, PO Given RL, VBmin, VDC ");
  menu_line(con, 14, " F3 ", " Find VBmax, PO Given IBdc, RL, VBmin, VDC ");
  menu_line(con, 16, " F4 ", " Find VBmin, PO Given RL, IBdc, VDC ");
  menu_line(con, 18, " F9 ", " Exit Program ");
  con.color(14, 0);
  con.print_at(21, 28, " Select Option Desired ");
  credit_line(con);
  for (;;) {
    const int k = con.wait_key();
    const std::optional<Mode> mode = k == rf::key::f1   ? Mode::Z
                                     : k == rf::key::f2 ? Mode::Y
                                     : k == rf::key::f3 ? Mode::WW
                                     : k == rf::key::f4 ? std::optional(Mode::W)
                                                        : std::nullopt;
    if (mode) {
      d.mode = *mode;
      return Place::Dialogue;
    }
    if (k == rf::key::f9) return Place::Quit;
    if (k == rf::key::escape) return Place::DataFile;
  }
}

}  // namespace triode
