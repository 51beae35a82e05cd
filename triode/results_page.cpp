#include "triode/results_page.h"

#include <initializer_list>
#include <string>

#include "rf/model/format.h"
#include "rf/model/panel.h"
#include "triode/ratings.h"

namespace triode {

namespace {

using rf::Num;

// The warning colour replaces the value colour 0 for a value beyond a rating.
constexpr int kValue = 0;
constexpr int kWarning = 20;
constexpr const char* kOhm = "\xEA";

void row_value(rf::Console& con, int row, int label_col, std::string_view label, int value_col,
               const std::string& value, bool warn = false) {
  con.color(15, 11);
  con.print_at(row, label_col, label);
  con.color(warn ? kWarning : kValue, 11);
  con.print_at(row, value_col, value);
}

void left(rf::Console& con, int row, std::string_view label, const std::string& value, bool warn = false) {
  row_value(con, row, 6, label, 27, value, warn);
}

void right(rf::Console& con, int row, std::string_view label, const std::string& value, bool warn = false) {
  row_value(con, row, 43, label, 64, value, warn);
}

std::string pic(std::string_view p, std::initializer_list<rf::PictureValue> v) { return rf::picture(p, v); }

// The key line follows each key as it followed each poll; nothing else on the
// page changes between keys, so after the first poll the loop sleeps until
// the next key.
Place results_keys(rf::Console& con, bool restored) {
  for (int k = con.poll_key();; k = con.wait_key()) {
    con.color(14, 0);
    con.print_at(21, 20, rf::picture(" && TOG DATA  (M) MENU  (F) FILE  (Q) QUIT ", {"\x18", "\x19"}));
    switch (k) {
      case 'M':
      case 'm':
        return Place::Menu;
      case 'F':
      case 'f':
        return Place::DataFile;
      case 'Q':
      case 'q':
        return Place::Quit;
      case rf::key::up:
      case rf::key::down:
        if (restored) {
          con.restore_page(kNetworkImage);
          return Place::NetworkRestored;
        }
        con.save_page(kResultsImage);
        return Place::Network;
      default:
        break;
    }
  }
}

}  // namespace

void draw_results_page(rf::Console& con, const Design& d, const TubeData& tube) {
  con.color(1, 1);
  con.cls();
  rf::draw_panel(con, 12, 40, 16, 72, 0, 15, 11);
  con.color(14, 0);
  con.print_at(3, 21, kResultsTitle);
  con.color(4, 11);
  con.print_at(5, 21, pic("(#) & Biased & & ####.# Mhz", {d.NT, std::string(class_name(d.class_code)), tube.tube_name, "@", d.FO}));
  con.color(1, 11);
  con.print_at(6, 26, pic("Rated for &", {tube.rating}));

  const RatingChecks beyond = rating_checks(d, tube);
  const Num pd_rating = beyond.plate_dissipation_max;
  const Num pg_rating = beyond.grid_dissipation_max;
  left(con, 8, "DC Plate Voltage   =", pic("#####.#   V", {d.VDC}));
  left(con, 9, "Max Plate Voltage  =", pic("#####.#   V", {d.VBmax}), beyond.plate_voltage_above_supply);
  left(con, 10, "Peak Plate Swing   =", pic("#####.#   V", {d.VSW}));
  left(con, 11, "Min Plate Voltage  =", pic(" ####.#   V", {d.VBmin}), beyond.min_plate_voltage_too_low);
  left(con, 12, "Plate Current Peak =", pic("#####.### A", {d.IPK}));
  left(con, 13, "Plate Current DC   =", pic("#####.### A", {d.IBdc}));
  left(con, 14, "Grid Current  DC   =", pic("#####.### A", {d.IG}));
  left(con, 15, "Cath Current Peak  =", pic("#####.### A", {d.IKPK}));
  left(con, 16, "Design Plate RL    =", pic("#####.#   &", {d.RLD, kOhm}));
  left(con, 17, "RL for Matching    =", pic("#####.#   &", {d.RL, kOhm}));
  left(con, 18, "Plate Diss ", pic("#####.#   W", {d.PD}), beyond.plate_dissipation);
  left(con, 19, "Grid  Diss ", pic("#####.#   W", {d.PG}), beyond.grid_dissipation);
  con.color(14, 11);
  con.print_at(18, 17, pic("##### W =", {pd_rating}));
  con.print_at(19, 17, pic("##### W =", {pg_rating}));

  right(con, 8, "Cathode Bias       =", pic("  ###.#   V", {d.VBIAS}));
  right(con, 9, "Peak Grid Voltage  =", pic(" ####.#   V", {d.VGK}));
  right(con, 10, "Zin @ Cathode      =", pic("#####.#   &", {d.ZIN, kOhm}));
  right(con, 11, "Pin Drive  (PEP)   =", pic("#####.#   W", {d.PIN}));
  right(con, 12, "Po @ Plate (PEP)   =", pic("#####.#   W", {d.PO}));
  right(con, 13, "Po to Load (PEP)   =", pic("#####.#   W", {d.PL}));
  right(con, 14, "DC Power Input     =", pic("#####.#   W", {d.PDC}));
  right(con, 15, "Efficiency         =", pic("  ###.#   %", {Num(d.EFF) * 100}), beyond.efficiency);
  right(con, 16, "Power Gain         =", pic("#####.#  dB", {d.GAIN}));
  right(con, 17, "Cath  to Grid Cap  =", pic(" ####.## PF", {d.CKGT}));
  right(con, 18, "Plate to Grid Cap  =", pic(" ####.## PF", {d.CPGT}));
  right(con, 19, "Conduction Angle   =", pic("#####.#  Deg", {Num(d.THETA) * kDegreesPerRadian}));
  credit_line(con);
}

Place results_page(rf::Console& con, const Design& d, const TubeData& tube) {
  draw_results_page(con, d, tube);
  return results_keys(con, false);
}

Place restored_results_page(rf::Console& con) {
  con.color(1, 1);
  con.cls();
  con.restore_page(kResultsImage);
  return results_keys(con, true);
}

}  // namespace triode
