// SPDX-License-Identifier: MIT
#include "rf/files/chain.h"
#include "rf/model/format.h"
#include "rf/model/panel.h"
#include "samples.h"
#include "screens.h"
#include "suite.h"

namespace rfdesk4 {

namespace {

void draw_menu(rf::Console& con, const Rfdesk& r) {
  con.color(15, 1);
  con.cls();
  rf::draw_panel(con, 12, 40, 16, 56, 0, 15, 3);
  con.color(14, 0);
  con.print_at(3, 27, " RFDESK4  RF DESIGN SUITE ");
  int row = 6;
  for (const auto& p : kPrograms) {
    const bool there = rf::find_program(p.name).has_value();
    con.color(there ? 14 : 8, 3);
    con.print_at(row, 16, std::string(1, static_cast<char>(p.key)));
    con.color(there ? 0 : 8, 3);
    con.print_at(row, 19, padded(p.description, 37) + (there ? p.name : "(not built)"));
    row += 2;
  }
  con.color(14, 3);
  con.print_at(16, 16, "M");
  con.color(0, 3);
  con.print_at(16, 19, "Mode code for devfile: " + mode_code_text(r.block.text(rf::SharedBlock::mode_code)));
  if (!r.message.empty()) {
    con.color(4, 3);
    con.print_at(19, 16, r.message.substr(0, 52));
  }
  con.color(14, 0);
  con.print_at(21, 33, " <ESC> To Quit ");
  if (r.samples) {
    con.color(14, 1);
    con.print_at(24, 4, kSamplesOffer);
  }

  const std::string part = r.block.text(rf::SharedBlock::part_number);
  if (!part.empty()) {
    con.color(15, 1);
    // One row, whatever the device file held: the rows below stay the menu's.
    con.print_at(23, 3, fit("Last device: " + part + "   file: " + r.block.text(rf::SharedBlock::file_name) +
                                "   f =" + rf::plain_screen(r.block.single(rf::SharedBlock::frequency)) + "MHz",
                            rf::kCols - 2));
  }
}

}  // namespace

int menu_screen(rf::Console& con, Rfdesk& r) {
  draw_menu(con, r);
  for (;;) {
    const int k = rf::upper_key(con.wait_key());
    if (k == rf::key::escape) return k;
    if (k == 'C' && r.samples) return k;
    if (k == 'M') {
      r.block.set_text(rf::SharedBlock::mode_code, next_mode_code(r.block.text(rf::SharedBlock::mode_code)));
      draw_menu(con, r);
      continue;
    }
    for (const auto& p : kPrograms) {
      if (k != p.key) continue;
      if (rf::find_program(p.name)) return k;
      con.beep();
    }
  }
}

}  // namespace rfdesk4
