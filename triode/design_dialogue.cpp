// SPDX-License-Identifier: MIT
#include "triode/design_dialogue.h"

#include <string>

#include "triode/numeric_field.h"
#include "rf/model/format.h"
#include "rf/model/panel.h"
#include "triode/triode_program.h"

namespace triode {

void entry_panel(rf::Console& con) {
  con.color(1, 1);
  con.cls();
  rf::draw_panel(con, 13, 40, 4, 36, 0, 15, 11);
  con.color(11, 0);
  con.print_at(10, 37, " ENTER ");
  credit_line(con);
}

void clear_prompt_area(rf::Console& con) {
  con.color(11, 11);
  for (int row = 12; row <= 15; ++row) con.print_at(row, 25, std::string(31, ' '));
}

namespace {

void question(rf::Console& con, int row, int col, std::string_view text) {
  con.color(15, 11);
  con.print_at(row, col, text);
}

rf::Single answer(rf::Console& con, int row, int col) {
  con.color(14, 11);
  return numeric_field(con, row, col);
}

// Polls until one of the screen's keys arrives (upper-cased); Esc leaves for
// the main menu.
int choice_key(rf::Console& con, std::string_view keys) {
  for (;;) {
    const int k = rf::upper_key(con.wait_key());
    if (k == rf::key::escape) throw GoToMenu{};
    if (k > 0 && k < 256 && keys.find(static_cast<char>(k)) != std::string_view::npos) return k;
  }
}

OperatingClass class_of_operation(rf::Console& con) {
  con.color(1, 1);
  con.cls();
  rf::draw_panel(con, 12, 40, 6, 26, 0, 15, 11);
  con.color(11, 0);
  con.print_at(8, 30, " Class of Operation ");
  con.color(14, 11);
  con.print_at(10, 38, " C ");
  con.print_at(11, 38, " B ");
  for (int row : {12, 13}) {
    con.color(15, 11);
    con.print_at(row, 38, " AB");
    con.color(14, 11);
    con.print_at(row, 41, row == 12 ? "1 " : "2 ");
  }
  con.color(14, 11);
  con.print_at(14, 38, " U");
  con.color(15, 11);
  con.print_at(14, 40, "SER ");
  con.color(11, 0);
  con.print_at(16, 32, " Make Selection ");
  credit_line(con);
  switch (choice_key(con, "CB12U")) {
    case 'C': return OperatingClass::C;
    case 'B': return OperatingClass::B;
    case '1': return OperatingClass::AB1;
    case '2': return OperatingClass::AB2;
    default: return OperatingClass::User;
  }
}

void angle_or_bias(rf::Console& con, Design& d) {
  con.color(14, 11);
  con.print_at(12, 31, "A");
  con.color(15, 11);
  con.print_at(12, 32, "ngle of Conduction");
  con.color(14, 11);
  con.print_at(13, 31, "B");
  con.color(15, 11);
  con.print_at(13, 32, "ias Voltage");
  if (choice_key(con, "AB") == 'A') {
    d.user_choice = UserGiven::Angle;
    question(con, 12, 25, " Enter Conduction Angle (Deg) ");
    con.color(0, 11);
    con.print_at(13, 25, std::string(30, ' '));
    d.THETA = rf::Num(answer(con, 14, 38)) / kDegreesPerRadian;
  } else {
    d.user_choice = UserGiven::Bias;
    question(con, 12, 26, " Enter Cathode Bias (Volts) ");
    con.color(0, 11);
    con.print_at(13, 25, std::string(28, ' '));
    d.VBUSER = answer(con, 14, 38);
  }
  con.color(0, 11);
  con.print_at(14, 25, std::string(24, ' '));
}

}  // namespace

void design_dialogue(rf::Console& con, Design& d, const TubeData& tube) {
  const Mode mode = d.mode;
  const bool asks_vbmin = mode != Mode::W;
  const bool asks_ibdc = mode == Mode::WW || mode == Mode::W;
  const bool asks_rl = mode != Mode::Z;

  d.VDC = 0;
  d.VBmax = 0;
  entry_panel(con);

  question(con, 12, 31, " DC PLATE VOLTAGE ");
  con.color(0, 11);
  con.print_at(13, 27, "(Limit to ~.95 of VDC MAX)");
  con.color(1, 11);
  con.print_at(14, 29, rf::picture(".95 * #####V = #####V", {tube.vdc_max, rf::Num(tube.vdc_max) * 0.95}));
  const rf::Single vdc = answer(con, 15, 38);
  clear_prompt_area(con);
  d.VDC = vdc;

  if (asks_vbmin) {
    question(con, 12, 30, " VM MIN PLATE VOLTAGE ");
    con.color(0, 11);
    con.print_at(13, 26, rf::picture("#### TO #### Volts Suggested", {tube.vmin_low, tube.vmin_high}));
    const rf::Single vbmin = answer(con, 14, 38);
    clear_prompt_area(con);
    d.VBmin = vbmin;
  }
  if (mode == Mode::Z) {
    question(con, 12, 29, " PO POWER OUTPUT (Watts) ");
    d.PO = answer(con, 14, 38);
    clear_prompt_area(con);
  }
  if (asks_ibdc) {
    question(con, 12, 33, " IB (DC) (Amps) ");
    d.IBdc = answer(con, 14, 38);
  }

  d.class_code = class_of_operation(con);
  entry_panel(con);
  if (d.class_code == OperatingClass::User) angle_or_bias(con, d);

  clear_prompt_area(con);
  question(con, 12, 27, " NUMBER OF TUBES IN PARALLEL ");
  d.NT = answer(con, 14, 38);
  d.CKGT = rf::Num(tube.c_kg) * d.NT;
  d.CPGT = rf::Num(tube.c_pg) * d.NT;
  clear_prompt_area(con);

  if (asks_rl) {
    question(con, 12, 29, " PLATE LOAD (RL in Ohms) ");
    d.RL = answer(con, 14, 38);
  }
  clear_prompt_area(con);

  question(con, 12, 34, " Enter FO (MHZ) ");
  d.FO = answer(con, 14, 38);
  new_design_defaults(d);

  if (d.class_code == OperatingClass::User) {
    con.color(15, 1);
    con.print_at(18, 22, d.user_choice == UserGiven::Angle ? " Adjusting Bias for Conduction Angle "
                                              : " Adjusting Conduction Angle for Bias ");
  }
}

}  // namespace triode
