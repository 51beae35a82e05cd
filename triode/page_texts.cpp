// SPDX-License-Identifier: MIT
#include "triode/page_texts.h"

#include <initializer_list>
#include <string_view>

#include "rf/model/format.h"
#include "triode/ratings.h"
#include "triode/triode_program.h"

namespace triode {

namespace {

using rf::Num;

constexpr const char* kOhm = "\xEA";
// The warning colour replaces the value colour 0 for a value beyond a rating.
constexpr int kValue = 0;
constexpr int kWarning = 20;

std::string pic(std::string_view p, std::initializer_list<rf::PictureValue> v) { return rf::picture(p, v); }

std::string with_unit(std::string_view p, Num v) { return rf::picture(p, {v}); }

}  // namespace

std::vector<PageText> results_page_texts(const Design& d, const TubeData& tube) {
  std::vector<PageText> t;
  auto row_value = [&](int row, int label_col, std::string_view label, int value_col, std::string value,
                       bool warn) {
    t.push_back({row, label_col, std::string(label), 15, 11});
    t.push_back({row, value_col, std::move(value), warn ? kWarning : kValue, 11});
  };
  auto left = [&](int row, std::string_view label, std::string value, bool warn = false) {
    row_value(row, 6, label, 27, std::move(value), warn);
  };
  auto right = [&](int row, std::string_view label, std::string value, bool warn = false) {
    row_value(row, 43, label, 64, std::move(value), warn);
  };

  t.push_back({3, 21, std::string(kResultsTitle), 14, 0});
  t.push_back({5, 21, pic("(#) & Biased & & ####.# Mhz", {d.NT, std::string(class_name(d.class_code)), tube.tube_name, "@", d.FO}), 4, 11});
  t.push_back({6, 26, pic("Rated for &", {tube.rating}), 1, 11});

  const RatingChecks beyond = rating_checks(d, tube);
  left(8, "DC Plate Voltage   =", pic("#####.#   V", {d.VDC}));
  left(9, "Max Plate Voltage  =", pic("#####.#   V", {d.VBmax}), beyond.plate_voltage_above_supply);
  left(10, "Peak Plate Swing   =", pic("#####.#   V", {d.VSW}));
  left(11, "Min Plate Voltage  =", pic(" ####.#   V", {d.VBmin}), beyond.min_plate_voltage_too_low);
  left(12, "Plate Current Peak =", pic("#####.### A", {d.IPK}));
  left(13, "Plate Current DC   =", pic("#####.### A", {d.IBdc}));
  left(14, "Grid Current  DC   =", pic("#####.### A", {d.IG}));
  left(15, "Cath Current Peak  =", pic("#####.### A", {d.IKPK}));
  left(16, "Design Plate RL    =", pic("#####.#   &", {d.RLD, kOhm}));
  left(17, "RL for Matching    =", pic("#####.#   &", {d.RL, kOhm}));
  left(18, "Plate Diss ", pic("#####.#   W", {d.PD}), beyond.plate_dissipation);
  left(19, "Grid  Diss ", pic("#####.#   W", {d.PG}), beyond.grid_dissipation);
  t.push_back({18, 17, pic("##### W =", {beyond.plate_dissipation_max}), 14, 11});
  t.push_back({19, 17, pic("##### W =", {beyond.grid_dissipation_max}), 14, 11});

  right(8, "Cathode Bias       =", pic("  ###.#   V", {d.VBIAS}));
  right(9, "Peak Grid Voltage  =", pic(" ####.#   V", {d.VGK}));
  right(10, "Zin @ Cathode      =", pic("#####.#   &", {d.ZIN, kOhm}));
  right(11, "Pin Drive  (PEP)   =", pic("#####.#   W", {d.PIN}));
  right(12, "Po @ Plate (PEP)   =", pic("#####.#   W", {d.PO}));
  right(13, "Po to Load (PEP)   =", pic("#####.#   W", {d.PL}));
  right(14, "DC Power Input     =", pic("#####.#   W", {d.PDC}));
  right(15, "Efficiency         =", pic("  ###.#   %", {Num(d.EFF) * 100}), beyond.efficiency);
  right(16, "Power Gain         =", pic("#####.#  dB", {d.GAIN}));
  right(17, "Cath  to Grid Cap  =", pic(" ####.## PF", {d.CKGT}));
  right(18, "Plate to Grid Cap  =", pic(" ####.## PF", {d.CPGT}));
  right(19, "Conduction Angle   =", pic("#####.#  Deg", {Num(d.THETA) * kDegreesPerRadian}));
  return t;
}

std::vector<PageText> network_page_values(const Design& d) {
  std::vector<PageText> t;
  const bool dynamic = d.reanalysed;
  const bool t_input = d.topology == InputTopology::T;
  auto label = [&](int row, int col, std::string_view text) { t.push_back({row, col, std::string(text), 0, 7}); };
  auto component = [&](int row, int col, std::string text) { t.push_back({row, col, std::move(text), 15, 1}); };
  t.push_back({3, 9, " TAB ", 15, 13});
  label(3, 14, "  Toggle INPUT ");
  t.push_back({1, 13, t_input ? "  T  INPUT " : "  PI INPUT ", 15, 13});
  t.push_back({1, 57, " PI OUTPUT ", 15, 2});

  if (t_input) {
    label(5, 9, " L2  ");
    component(5, 14, page_inductance(rf::abs(d.L2T), true));
    label(7, 9, " C1  ");
    component(7, 14, page_capacitance(rf::abs(d.C1T), true));
    label(9, 9, " L1  ");
    component(9, 14, page_inductance(rf::abs(d.L1T), true));
  } else {
    label(5, 9, " C2  ");
    component(5, 14, page_capacitance(rf::abs(d.C2PI), true));
    label(7, 9, " L1  ");
    component(7, 14, page_inductance(d.L1PI, true));
    label(9, 9, " C1  ");
    component(9, 14, Num(d.XPB) > 0 ? page_capacitance(d.C1PI, true) : page_inductance(d.C1PI, true));
  }
  label(11, 9, " Zin ");
  component(11, 14, rf::picture("###.# &###.# &", {d.RSER, std::string(cathode_sign(d)), rf::abs(d.XSER), kOhm}));

  const int vfg = dynamic ? 15 : 14, vbg = dynamic ? 1 : 11;
  auto item = [&](int row, int label_col, std::string_view text, std::string value) {
    label(row, label_col, text);
    t.push_back({row, label_col + 7, std::move(value), vfg, vbg});
  };
  item(13, 9, " 1 QL  ", rf::picture("  ###.#      ", {shown_input_q(d)}));
  item(15, 9, " 2 FO  ", rf::picture(" ####.## MHZ ", {d.FO}));
  if (std::string rfc = rfc_text(d.RFCV, d.XRFC); !rfc.empty()) item(17, 9, " 3 RFC ", std::move(rfc));
  item(19, 9, " 4 RS  ", rf::picture(" ####.# OHMS ", {d.RS}));

  if (Num(d.XC1) != 0) {
    label(3, 53, " C1  ");
    component(3, 60,
              Num(d.XC1) > 0 ? page_capacitance(rf::abs(d.C1O), false) : page_inductance(rf::abs(d.C1O), false));
  }
  label(5, 53, " L1  ");
  component(5, 60, page_inductance(rf::abs(d.L1O), false));
  label(7, 53, " C2A ");
  component(7, 60, page_capacitance(rf::abs(d.C2A), false));
  t.push_back({8, 55, "+", 11, 1});
  label(9, 53, " C2B ");
  component(9, 60, page_capacitance(rf::abs(d.C2B), false));
  label(11, 53, " L2  ");
  component(11, 60, page_inductance(rf::abs(d.L2O), false));

  item(13, 53, " 5 QL  ", rf::picture("  ###.#      ", {d.QLO}));
  item(15, 53, " 6 RX  ", rf::picture("#####.# OHMS ", {d.RX}));
  if (std::string rfc = rfc_text(d.RFCO, d.XRFCO); !rfc.empty()) item(17, 53, " 7 RFC ", std::move(rfc));
  item(19, 53, " 8 RL  ", rf::picture(" ####.# OHMS ", {d.RLOAD}));
  return t;
}

std::string page_inductance(rf::Single uH, bool leading_blank) {
  const std::string_view b = leading_blank ? " " : "";
  if (rf::abs(uH) < 1000) return with_unit(std::string(b) + "#####.### UH ", uH);
  return with_unit(std::string(b) + "#####.### MH ", Num(uH) / 1000);
}

std::string page_capacitance(rf::Single pF, bool leading_blank) {
  const std::string_view b = leading_blank ? " " : "";
  if (rf::abs(pF) < 100000) return with_unit(std::string(b) + "#####.### PF ", pF);
  return with_unit(std::string(b) + "#####.### UF ", Num(pF) / 1000000);
}

std::string rfc_text(rf::Single value, rf::Single X) {
  const Num v = rf::abs(value);
  if (Num(X) > 0) {
    return v < 1000 ? with_unit("#####.### PF ", v) : with_unit("#####.### UF ", v / 1000000);
  }
  if (Num(X) < 0) {
    return v < 1000 ? with_unit("#####.### UH ", v) : with_unit("#####.### MH ", v / 1000);
  }
  return {};
}

}  // namespace triode
