// SPDX-License-Identifier: MIT
#include "entry_screens.h"

#include <string>

#include "rf/model/format.h"
#include "rf/model/panel.h"
#include "rf/model/program.h"

namespace wideband {

namespace {

void clear_to_blue(rf::Console& con) {
  con.color(15, 1);
  con.cls();
}

void blanks(rf::Console& con, int row, int col, int count) {
  con.color(15, 1);
  con.print_at(row, col, std::string(static_cast<std::size_t>(count), ' '));
}

// One try of an entry field; 0 when the text does not start with a number.
double typed_value(rf::Console& con, int row, int col, std::string_view prompt = {}) {
  con.color(15, 1);
  con.locate(row, col);
  return rf::text_to_number(con.input_text(prompt));
}

// Polls until one of the accepted keys (upper-cased; "\x1b" for Escape).
int choice_key(rf::Console& con, std::string_view accepted) {
  for (;;) {
    const int k = rf::upper_key(con.wait_key());
    if (k != 0 && k < 128 && accepted.find(static_cast<char>(k)) != std::string_view::npos) return k;
  }
}

// Label and field, both written again at every try, until the value is not 0.
double labelled_entry(rf::Console& con, int blank_col, int blank_count, int label_col, std::string_view label,
                      int field_col) {
  for (;;) {
    blanks(con, 16, blank_col, blank_count);
    con.color(0, 7);
    con.print_at(11, label_col, label);
    const double v = typed_value(con, 16, field_col);
    if (v != 0) return v;
  }
}

}  // namespace

BandEdges band_screen(rf::Console& con) {
  clear_to_blue(con);
  rf::draw_panel(con, 11, 40, 2, 38, 0, 15, 6);
  con.color(10, 0);
  con.print_at(9, 26, " Enter Freq End Points [MHZ] ");
  con.color(15, 6);
  con.print_at(11, 26, " F1 |-------------------| F2 ");
  BandEdges b;
  double v = 0;
  while ((v = typed_value(con, 16, 36, "F1 = ")) == 0) blanks(con, 16, 36, 18);
  b.F1 = v;
  blanks(con, 16, 36, 18);
  while ((v = typed_value(con, 16, 36, "F2 = ")) == 0) blanks(con, 16, 36, 18);
  b.F2 = v;
  return b;
}

char load_screen(rf::Console& con) {
  clear_to_blue(con);
  rf::draw_panel(con, 11, 40, 2, 40, 0, 15, 6);
  con.color(0, 7);
  con.print_at(11, 23, " RESISTIVE [R] OR REACTIVE LOAD [X] ");
  con.color(15, 1);
  con.print_at(16, 33, " Enter R or X ");
  return static_cast<char>(choice_key(con, "RX"));
}

char reactive_component_screen(rf::Console& con) {
  con.color(1, 1);
  con.cls();
  rf::draw_panel(con, 11, 40, 4, 30, 0, 15, 6);
  con.color(15, 11);
  con.print_at(10, 33, " L ");
  con.color(0, 15);
  con.print_at(10, 36, " Inductive  ");
  con.color(15, 11);
  con.print_at(12, 33, " C ");
  con.color(0, 15);
  con.print_at(12, 36, " Capacitive ");
  con.color(15, 1);
  con.print_at(16, 24, " Enter Reactive Component L or C ");
  con.color(14, 1);
  con.print_at(23, 33, "<ESC> to Quit");
  const int k = choice_key(con, "LC\x1b");
  if (k == rf::key::escape) {
    con.cls();  // in the colours then current: the screen is left blue
    rf::end_program();
  }
  return static_cast<char>(k);
}

Single component_value_screen(rf::Console& con, char letter, char load_type) {
  clear_to_blue(con);
  rf::draw_panel(con, 11, 40, 2, 26, 0, 15, 6);
  const char* label = letter == 'L'
                          ? (load_type == 'S' ? " VALUE OF SERIES L [NH] " : " VALUE OF SHUNT  L [NH] ")
                          : (load_type == 'S' ? " VALUE OF SERIES C [PF] " : " VALUE OF SHUNT  C [PF] ");
  return labelled_entry(con, 38, 18, 29, label, 38);
}

Single high_impedance_screen(rf::Console& con) {
  clear_to_blue(con);
  rf::draw_panel(con, 11, 40, 2, 34, 0, 15, 6);
  return labelled_entry(con, 38, 30, 26, " HIGH IMPEDANCE PORT [OHMS] = ", 38);
}

Single low_impedance_screen(rf::Console& con) {
  clear_to_blue(con);
  rf::draw_panel(con, 11, 40, 2, 34, 0, 15, 6);
  return labelled_entry(con, 38, 30, 26, " LOW IMPEDANCE PORT [OHMS]  = ", 38);
}

Single order_screen(rf::Console& con) {
  clear_to_blue(con);
  rf::draw_panel(con, 11, 40, 2, 36, 0, 15, 6);
  return labelled_entry(con, 40, 32, 24, " NETWORK ORDER [4, 8, 12 OR 16] ", 40);
}

}  // namespace wideband
