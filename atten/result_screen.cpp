// SPDX-License-Identifier: MIT
#include <string>

#include "figure_text.h"
#include "rf/model/format.h"
#include "rf/model/program.h"
#include "screens.h"

namespace atten {

namespace {

void put(rf::Console& con, int row, int col, int fg, int bg, const std::string& text) {
  con.color(fg, bg);
  con.print_at(row, col, text);
}

std::string ohms(Single v) { return resistance_text(v); }
std::string watts(Single v) { return dissipation_text(v); }

void draw_schematic(rf::Console& con) {
  const std::string body(6, '\xDB');
  for (int col : {16, 51, 27}) put(con, 9, col, 1, 3, body);
  put(con, 9, 14, 0, 3, std::string(2, '\xC4'));
  put(con, 9, 22, 0, 3, std::string(5, '\xC4'));
  put(con, 9, 33, 0, 3, std::string(2, '\xC4'));
  put(con, 9, 47, 0, 3, std::string(4, '\xC4'));
  put(con, 9, 57, 0, 3, std::string(5, '\xC4'));
  for (int col : {24, 48, 60}) put(con, 9, col, 0, 3, "\xC2");
  for (int row : {10, 11})
    for (int col : {24, 48, 60}) put(con, row, col, 0, 3, "\xB3");
  for (int row : {12, 13})
    for (int col : {23, 47, 59}) put(con, row, col, 1, 3, "\xDE\xDB\xDD");
  put(con, 9, 18, 15, 1, "R1");
  put(con, 9, 29, 15, 1, "R2");
  put(con, 12, 24, 15, 1, "R");
  put(con, 13, 24, 15, 1, "3");
  put(con, 12, 48, 15, 1, "R");
  put(con, 13, 48, 15, 1, "1");
  put(con, 12, 60, 15, 1, "R");
  put(con, 13, 60, 15, 1, "2");
  put(con, 9, 53, 15, 1, "R3");
}

}  // namespace

void result_screen(rf::Console& con, const Entries& e, const AttenuatorDesign& d) {
  put(con, 2, 12, 15, 3, kBanner1);
  put(con, 4, 21, 8, 3, kBanner2);
  put(con, 7, 15, 4, 3, "T Attenuator Values");
  put(con, 7, 45, 4, 3, "PI Attenuator Values");
  draw_schematic(con);

  put(con, 10, 14, 0, 3, ohms(d.T.R1));
  put(con, 10, 50, 0, 3, ohms(d.PI.R3));
  put(con, 11, 14, 0, 3, watts(d.T.P1));
  put(con, 11, 50, 0, 3, watts(d.PI.P3));
  put(con, 10, 25, 0, 3, ohms(d.T.R2));
  put(con, 11, 25, 0, 3, watts(d.T.P2));
  put(con, 13, 14, 0, 3, ohms(d.T.R3));
  put(con, 13, 39, 0, 3, ohms(d.PI.R1));
  put(con, 14, 14, 0, 3, watts(d.T.P3));
  put(con, 14, 39, 0, 3, watts(d.PI.P1));
  put(con, 13, 62, 0, 3, ohms(d.PI.R2));
  put(con, 14, 62, 0, 3, watts(d.PI.P2));
  for (int row : {14, 15})
    for (int col : {24, 48, 60}) put(con, row, col, 0, 3, "\xB3");

  put(con, 18, 33, 4, 3, input_power_text(e.P));
  put(con, 19, 33, 15, 3, attenuation_text(e.A));
  put(con, 20, 33, 0, 3, minimum_text(d.Amin));
  put(con, 9, 3, 14, 3, rf::picture("#####.#& ZI", {e.ZI, kOhmSign}));
  put(con, 9, 35, 14, 3, "ZO");
  put(con, 9, 45, 14, 3, "ZI");
  put(con, 9, 62, 14, 3, rf::picture("ZO #####.#&", {e.ZO, kOhmSign}));
  put(con, 23, 29, 15, 4, " <ESC> QUIT  <CR> AGAIN ");

  for (;;) {
    const int k = con.wait_key();
    if (k == rf::key::enter) return;
    if (k == rf::key::escape) {
      con.color(15, 0);
      con.cls();
      rf::end_program();
    }
  }
}

}  // namespace atten
