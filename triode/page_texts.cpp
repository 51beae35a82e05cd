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

// The ohm sign in code page 437, handed over as a string value for an & field.
constexpr const char* kOhm = "\xEA";
// The warning colour replaces the value colour 0 for a value beyond a rating.
constexpr int kValue = 0;
constexpr int kWarning = 20;

// The values fill the picture's fields from left to right, so their order in the list has to
// follow the picture.
std::string pic(std::string_view p, std::initializer_list<rf::PictureValue> v) { return rf::picture(p, v); }

std::string with_unit(std::string_view p, Num v) { return rf::picture(p, {v}); }

}  // namespace

// Formats the values and takes the warning flags from rating_checks; it places nothing on the
// screen. The order of the entries in both columns matters, because results_page_texts turns an
// entry's index into its row.
ResultsFigures results_figures(const Design& d, const TubeData& tube) {
  ResultsFigures f;
  f.heading = pic("(#) & Biased & & ####.# Mhz", {d.NT, std::string(class_name(d.class_code)), tube.tube_name, "@", d.FO});
  f.rating = pic("Rated for &", {tube.rating});
  const RatingChecks beyond = rating_checks(d, tube);
  // The labels are 20 characters long except for the two dissipations, which have 11. Starting at
  // column 6, a short label ends at column 16 and leaves columns 17 to 25 for the nine characters
  // of dissipation_max, ahead of the value at column 27.
  f.left = {{
      {"DC Plate Voltage   =", pic("#####.#   V", {d.VDC})},
      {"Max Plate Voltage  =", pic("#####.#   V", {d.VBmax}), beyond.plate_voltage_above_supply},
      {"Peak Plate Swing   =", pic("#####.#   V", {d.VSW})},
      {"Min Plate Voltage  =", pic(" ####.#   V", {d.VBmin}), beyond.min_plate_voltage_too_low},
      {"Plate Current Peak =", pic("#####.### A", {d.IPK})},
      {"Plate Current DC   =", pic("#####.### A", {d.IBdc})},
      {"Grid Current  DC   =", pic("#####.### A", {d.IG})},
      {"Cath Current Peak  =", pic("#####.### A", {d.IKPK})},
      {"Design Plate RL    =", pic("#####.#   &", {d.RLD, kOhm})},
      {"RL for Matching    =", pic("#####.#   &", {d.RL, kOhm})},
      {"Plate Diss ", pic("#####.#   W", {d.PD}), beyond.plate_dissipation},
      {"Grid  Diss ", pic("#####.#   W", {d.PG}), beyond.grid_dissipation},
  }};
  // These belong to the last two entries of the left column, index 10 and 11, and have to keep the
  // same order: plate first, then grid.
  f.dissipation_max = {pic("##### W =", {beyond.plate_dissipation_max}),
                       pic("##### W =", {beyond.grid_dissipation_max})};
  // Efficiency is held as a fraction and the conduction angle in radians, so both are converted
  // for display: 0.65 shows as 65.0 %.
  f.right = {{
      {"Cathode Bias       =", pic("  ###.#   V", {d.VBIAS})},
      {"Peak Grid Voltage  =", pic(" ####.#   V", {d.VGK})},
      {"Zin @ Cathode      =", pic("#####.#   &", {d.ZIN, kOhm})},
      {"Pin Drive  (PEP)   =", pic("#####.#   W", {d.PIN})},
      {"Po @ Plate (PEP)   =", pic("#####.#   W", {d.PO})},
      {"Po to Load (PEP)   =", pic("#####.#   W", {d.PL})},
      {"DC Power Input     =", pic("#####.#   W", {d.PDC})},
      {"Efficiency         =", pic("  ###.#   %", {Num(d.EFF) * 100}), beyond.efficiency},
      {"Power Gain         =", pic("#####.#  dB", {d.GAIN})},
      {"Cath  to Grid Cap  =", pic(" ####.## PF", {d.CKGT})},
      {"Plate to Grid Cap  =", pic(" ####.## PF", {d.CPGT})},
      {"Conduction Angle   =", pic("#####.#  Deg", {Num(d.THETA) * kDegreesPerRadian})},
  }};
  return f;
}

// The texts are listed in printing order. The dissipation ratings come after the left column and
// before the right one, at fixed rows that match entries 10 and 11 of the left column (8 + 10 =
// 18).
std::vector<PageText> results_page_texts(const Design& d, const TubeData& tube) {
  const ResultsFigures f = results_figures(d, tube);
  std::vector<PageText> t;
  auto column = [&](const std::array<Figure, 12>& figures, int label_col, int value_col) {
    for (std::size_t i = 0; i < figures.size(); ++i) {
      const int row = 8 + static_cast<int>(i);
      t.push_back({row, label_col, figures[i].label, 15, 11});
      t.push_back({row, value_col, figures[i].value, figures[i].warning ? kWarning : kValue, 11});
    }
  };
  t.push_back({3, 21, std::string(kResultsTitle), 14, 0});
  t.push_back({5, 21, f.heading, 4, 11});
  t.push_back({6, 26, f.rating, 1, 11});
  column(f.left, 6, 27);
  t.push_back({18, 17, f.dissipation_max[0], 14, 11});
  t.push_back({19, 17, f.dissipation_max[1], 14, 11});
  column(f.right, 43, 64);
  return t;
}

// The index in each panel stands for a screen row, 3 + 2 * index, so a figure moved to another
// index moves on the page. Entries that are not assigned stay empty and their row is left out;
// input[0] is one of them for both topologies.
NetworkFigures network_figures(const Design& d) {
  NetworkFigures f;
  const bool t_input = d.topology == InputTopology::T;
  f.input_title = t_input ? "  T  INPUT " : "  PI INPUT ";
  auto& in = f.input;
  if (t_input) {
    in[1] = Figure{" L2  ", page_inductance(rf::abs(d.L2T), true)};
    in[2] = Figure{" C1  ", page_capacitance(rf::abs(d.C1T), true)};
    in[3] = Figure{" L1  ", page_inductance(rf::abs(d.L1T), true)};
  } else {
    in[1] = Figure{" C2  ", page_capacitance(rf::abs(d.C2PI), true)};
    in[2] = Figure{" L1  ", page_inductance(d.L1PI, true)};
    // C1PI holds picofarads or microhenries depending on the sign of XPB, so the sign has to be
    // tested before a unit is chosen. The label stays C1 in both cases, and a zero XPB takes the
    // inductance form.
    in[3] = Figure{" C1  ", Num(d.XPB) > 0 ? page_capacitance(d.C1PI, true) : page_inductance(d.C1PI, true)};
  }
  // The sign of the reactance is printed by cathode_sign as a text of its own, which is why XSER
  // goes in as a magnitude.
  in[4] = Figure{" Zin ", rf::picture("###.# &###.# &", {d.RSER, std::string(cathode_sign(d)), rf::abs(d.XSER), kOhm})};
  in[5] = Figure{" 1 QL  ", rf::picture("  ###.#      ", {shown_input_q(d)})};
  in[6] = Figure{" 2 FO  ", rf::picture(" ####.## MHZ ", {d.FO})};
  // rfc_text gives an empty string for a zero reactance; the entry then stays unset and the page
  // shows neither label nor value.
  if (std::string rfc = rfc_text(d.RFCV, d.XRFC); !rfc.empty()) in[7] = Figure{" 3 RFC ", std::move(rfc)};
  in[8] = Figure{" 4 RS  ", rf::picture(" ####.# OHMS ", {d.RS})};

  auto& out = f.output;
  // Without a reactance there is no C1 to show. Otherwise the sign of XC1 decides whether C1O is
  // read as a capacitance or an inductance.
  if (Num(d.XC1) != 0) {
    out[0] = Figure{" C1  ", Num(d.XC1) > 0 ? page_capacitance(rf::abs(d.C1O), false)
                                            : page_inductance(rf::abs(d.C1O), false)};
  }
  out[1] = Figure{" L1  ", page_inductance(rf::abs(d.L1O), false)};
  out[2] = Figure{" C2A ", page_capacitance(rf::abs(d.C2A), false)};
  out[3] = Figure{" C2B ", page_capacitance(rf::abs(d.C2B), false)};
  out[4] = Figure{" L2  ", page_inductance(rf::abs(d.L2O), false)};
  out[5] = Figure{" 5 QL  ", rf::picture("  ###.#      ", {d.QLO})};
  out[6] = Figure{" 6 RX  ", rf::picture("#####.# OHMS ", {d.RX})};
  if (std::string rfc = rfc_text(d.RFCO, d.XRFCO); !rfc.empty()) out[7] = Figure{" 7 RFC ", std::move(rfc)};
  out[8] = Figure{" 8 RL  ", rf::picture(" ####.# OHMS ", {d.RLOAD})};
  return f;
}

std::vector<PageText> network_page_values(const Design& d) {
  const NetworkFigures f = network_figures(d);
  std::vector<PageText> t;
  // Components (rows 3 to 11) sit two columns past their labels' end, the
  // network items (rows 13 to 19) in fields of the items' own colours.
  const int vfg = d.reanalysed ? 15 : 14, vbg = d.reanalysed ? 1 : 11;
  // Index 4 lands on row 11, the last component row, and index 5 on row 13, the first network
  // item. Item labels are seven characters wide, so their values start at label_col + 7.
  auto panel_row = [&](const std::optional<Figure>& fig, std::size_t i, int label_col, int component_col) {
    if (!fig) return;
    const int row = 3 + 2 * static_cast<int>(i);
    t.push_back({row, label_col, fig->label, 0, 7});
    if (row <= 11) {
      t.push_back({row, component_col, fig->value, 15, 1});
    } else {
      t.push_back({row, label_col + 7, fig->value, vfg, vbg});
    }
  };
  t.push_back({3, 9, " TAB ", 15, 13});
  t.push_back({3, 14, "  Toggle INPUT ", 0, 7});
  t.push_back({1, 13, f.input_title, 15, 13});
  t.push_back({1, 57, " PI OUTPUT ", 15, 2});
  for (std::size_t i = 0; i < f.input.size(); ++i) panel_row(f.input[i], i, 9, 14);
  for (std::size_t i = 0; i < f.output.size(); ++i) {
    panel_row(f.output[i], i, 53, 60);
    // Index 2 is C2A on row 7 and index 3 is C2B on row 9, which leaves row 8 free for the plus
    // sign.
    if (i == 2) t.push_back({8, 55, "+", 11, 1});  // between C2A and C2B
  }
  return t;
}

// The unit is chosen on the magnitude but the value is printed with its sign, so callers wanting
// no sign pass rf::abs. 1500 uH comes out as 1.500 MH.
std::string page_inductance(rf::Single uH, bool leading_blank) {
  const std::string_view b = leading_blank ? " " : "";
  if (rf::abs(uH) < 1000) return with_unit(std::string(b) + "#####.### UH ", uH);
  return with_unit(std::string(b) + "#####.### MH ", Num(uH) / 1000);
}

// Works like page_inductance but with a far higher limit: 99999 pF is still shown in PF, while
// 250000 pF becomes 0.250 UF.
std::string page_capacitance(rf::Single pF, bool leading_blank) {
  const std::string_view b = leading_blank ? " " : "";
  if (rf::abs(pF) < 100000) return with_unit(std::string(b) + "#####.### PF ", pF);
  return with_unit(std::string(b) + "#####.### UF ", Num(pF) / 1000000);
}

// The sign of X alone picks the kind of part; the sign of value is dropped. With X positive, 47000
// becomes 0.047 UF, and with X negative the same number becomes 47.000 MH. Callers rely on the
// empty result to leave out the row.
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
