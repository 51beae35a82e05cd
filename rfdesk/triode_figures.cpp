// SPDX-License-Identifier: MIT
// Each figure formatted from the design as its page shows it, with the same
// number forms; where a figure overflows its field the whole of it is given.
#include "triode_figures.h"

#include <cctype>
#include <array>
#include <cmath>
#include <cstdio>
#include <tuple>

#include "triode/page_texts.h"
#include "triode/ratings.h"

namespace rfdesk {

namespace {

// The ladder's words, apart from the triode program's own Place (its screens)
// and the operating point's Kind.
using Connection = rfdesk::Place;
using Component = rfdesk::Kind;

// A page's text as plain text: the ohm sign spelt out, other signs of the
// code page blanked, the blanks at either end cut.
std::string shown(const std::string& page_text) {
  std::string out;
  for (char ch : page_text) {
    const auto u = static_cast<unsigned char>(ch);
    if (u == 0xEA) {
      out += "ohm";
    } else if (u >= 32 && u < 127) {
      out += ch;
    } else {
      out += ' ';
    }
  }
  const auto a = out.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return out.substr(a, out.find_last_not_of(' ') - a + 1);
}

// "Plate Current DC   =" -> "Plate Current DC".
std::string label_of(const std::string& page_label) {
  std::string label = shown(page_label);
  if (!label.empty() && label.back() == '=') label = shown(label.substr(0, label.size() - 1));
  return label;
}

std::string key_of(const std::string& label) {
  std::string k;
  for (char ch : label) {
    if (std::isalnum(static_cast<unsigned char>(ch))) {
      k += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    } else if (!k.empty() && k.back() != '_') {
      k += '_';
    }
  }
  while (!k.empty() && k.back() == '_') k.pop_back();
  return k;
}

// "  600.0   V" -> 600.0 and V, the figure carried whole; an overflowed
// picture ("%1000000.0") is the table's text and still the figure's number.
// `unit` is the value's own unit; the page may show it in another.
void add_shown(Report& r, std::string key, std::string label, const std::string& shown, rf::Single value,
               const char* unit = nullptr) {
  const auto blank = shown.find(' ');
  const std::string digits = shown.substr(0, blank);
  const std::string page_unit = blank == std::string::npos ? "" : unit_name(shown.substr(shown.find_first_not_of(' ', blank)));
  const std::string value_unit = unit ? unit : page_unit;
  r.add(std::move(key), std::move(label), single_figure(value.value(), digits), value_unit);
  if (page_unit != value_unit) std::get<Item>(r.parts.back()).shown_unit = page_unit;
}

// The figures beyond a rating, by their rows' keys, top to bottom and left
// column first, as the page shows them in the warning colour.
std::string rating_warnings(Report& r, const triode::Design& d, const triode::TubeData& tube) {
  const triode::RatingChecks beyond = triode::rating_checks(d, tube);
  std::string warnings;
  for (const auto& [key, warn, what] :
       {std::tuple{"max_plate_voltage", beyond.plate_voltage_above_supply, "the peak plate voltage is above the supply's rating"},
        {"min_plate_voltage", beyond.min_plate_voltage_too_low, "the minimum plate voltage is below the tube's"},
        {"plate_diss", beyond.plate_dissipation, "the plate dissipation is beyond its rating"},
        {"grid_diss", beyond.grid_dissipation, "the grid dissipation is beyond its rating"},
        {"efficiency", beyond.efficiency, "the efficiency is beyond what the class gives"}}) {
    if (!warn) continue;
    warnings += (warnings.empty() ? "" : " ") + std::string(key);
    r.warn(key, what);
  }
  return warnings;
}

void add_results(Report& r, const triode::Design& d, const triode::ResultsFigures& f,
                 const triode::RatingChecks& beyond, const std::string& warnings) {
  using rf::Num;
  r.add("heading", "heading", text(shown(f.heading)));
  r.add("rated_for", "rating", text(shown(f.rating)));
  // The values the columns print, in their order.
  const std::array<rf::Single, 12> left = {d.VDC, d.VBmax, d.VSW, d.VBmin, d.IPK, d.IBdc,
                                           d.IG,  d.IKPK,  d.RLD, d.RL,    d.PD,  d.PG};
  const std::array<rf::Single, 12> right = {d.VBIAS, d.VGK, d.ZIN, d.PIN, d.PO, d.PL, d.PDC,
                                            rf::Single(Num(d.EFF) * 100), d.GAIN, d.CKGT, d.CPGT,
                                            rf::Single(Num(d.THETA) * triode::kDegreesPerRadian)};
  const std::array<rf::Single, 2> rated = {rf::Single(beyond.plate_dissipation_max),
                                           rf::Single(beyond.grid_dissipation_max)};
  for (const auto& [column, values] : {std::pair{&f.left, &left}, std::pair{&f.right, &right}}) {
    for (std::size_t i = 0; i < column->size(); ++i) {
      const std::string label = label_of((*column)[i].label);
      if (column == &f.left && i >= 10) {
        const std::string rating = shown(f.dissipation_max[i - 10]);
        add_shown(r, key_of(label) + "_max", label + " max", rating.substr(0, rating.find(" =")), rated[i - 10]);
      }
      add_shown(r, key_of(label), label, shown((*column)[i].value), (*values)[i]);
    }
  }
  r.add("warnings", "beyond a rating", text(warnings));
}

// What the network page's panels show, by row as network_figures gives
// them: each value and its own unit (inductances uH, capacitances pF).
struct PanelValue {
  rf::Single value;
  const char* unit;
};
using Panel = std::array<std::optional<PanelValue>, 9>;

const char* rfc_unit(rf::Single X) { return rf::Num(X) > 0 ? "pF" : "uH"; }

std::pair<Panel, Panel> panel_values(const triode::Design& d) {
  using rf::Num;
  Panel in, out;
  if (d.topology == triode::InputTopology::T) {
    in[1] = PanelValue{rf::abs(d.L2T), "uH"};
    in[2] = PanelValue{rf::abs(d.C1T), "pF"};
    in[3] = PanelValue{rf::abs(d.L1T), "uH"};
  } else {
    in[1] = PanelValue{rf::abs(d.C2PI), "pF"};
    in[2] = PanelValue{d.L1PI, "uH"};
    in[3] = PanelValue{d.C1PI, Num(d.XPB) > 0 ? "pF" : "uH"};
  }
  in[5] = PanelValue{triode::shown_input_q(d), ""};
  in[6] = PanelValue{d.FO, "MHz"};
  in[7] = PanelValue{rf::abs(d.RFCV), rfc_unit(d.XRFC)};
  in[8] = PanelValue{d.RS, "ohm"};
  out[0] = PanelValue{rf::abs(d.C1O), Num(d.XC1) > 0 ? "pF" : "uH"};
  out[1] = PanelValue{rf::abs(d.L1O), "uH"};
  out[2] = PanelValue{rf::abs(d.C2A), "pF"};
  out[3] = PanelValue{rf::abs(d.C2B), "pF"};
  out[4] = PanelValue{rf::abs(d.L2O), "uH"};
  out[5] = PanelValue{d.QLO, ""};
  out[6] = PanelValue{d.RX, "ohm"};
  out[7] = PanelValue{rf::abs(d.RFCO), rfc_unit(d.XRFCO)};
  out[8] = PanelValue{d.RLOAD, "ohm"};
  return {in, out};
}

void add_network(Report& r, const triode::Design& d, const triode::NetworkFigures& f) {
  r.add("input_network", "input network", text(shown(f.input_title)));
  const auto [in_values, out_values] = panel_values(d);
  for (const auto& [panel, values, prefix] :
       {std::tuple{&f.input, &in_values, "in"}, std::tuple{&f.output, &out_values, "out"}}) {
    for (std::size_t i = 0; i < panel->size(); ++i) {
      const std::optional<triode::Figure>& fig = (*panel)[i];
      if (!fig) continue;
      std::string label = shown(fig->label);
      // "1 QL" -> "QL": the item's number is the key it is edited with.
      if (label.size() > 2 && std::isdigit(static_cast<unsigned char>(label[0])) && label[1] == ' ')
        label = label.substr(2);
      const std::string key = std::string(prefix) + "_" + key_of(label);
      if (label == "Zin") {
        // "R -J X": the resistance and reactance, without the unit's sign.
        std::string value = fig->value;
        if (!value.empty() && static_cast<unsigned char>(value.back()) == 0xEA) value.pop_back();
        r.add(key, std::string(prefix) + " " + label, text(shown(value)));
        r.add_data(key + "_ohm", impedance(short_double(d.RSER.value()), short_double(d.XSER.value()), shown(value)),
                   "ohm");
        continue;
      }
      const PanelValue& v = *(*values)[i];
      add_shown(r, key, std::string(prefix) + " " + label, shown(fig->value), v.value, v.unit);
    }
  }
}

// An RFC value: negative uH (an inductor) or positive pF (a capacitor).
void add_rfc(std::vector<Element>& e, const std::string& label, double value, double X) {
  if (X < 0) e.push_back({label, Connection::Shunt, Component::L, std::fabs(value) * 1e-6});
  if (X > 0) e.push_back({label, Connection::Shunt, Component::C, value * 1e-12});
}

// A reactive element by its reactance at w (rad/s): positive an inductor.
Element by_reactance(const std::string& label, Connection p, double X, double w) {
  if (X >= 0) return {label, p, Component::L, X / w};
  return {label, p, Component::C, 1 / (w * -X)};
}

}  // namespace

std::vector<DesignedNetwork> triode_networks(const triode::Design& d) {
  const double FO = d.FO.dvalue(), w = d.OMEGA.dvalue() * 1e6;
  DesignedNetwork in;
  in.tag = "input";
  in.net.band_low_MHz = in.net.band_high_MHz = FO;
  in.net.source_ohm = d.RS.dvalue();
  in.net.load_ohm = d.RPAR.dvalue();  // the cathode as modelled: RPAR with CKGT across
  auto& ie = in.net.elements;
  if (d.topology == triode::InputTopology::T) {
    in.net.name = "triode T input network";
    ie.push_back({"L2", Connection::Series, Component::L, std::fabs(d.L2T.dvalue()) * 1e-6});
    ie.push_back({"C1", Connection::Shunt, Component::C, std::fabs(d.C1T.dvalue()) * 1e-12});
    ie.push_back({"L1", Connection::Series, Component::L, std::fabs(d.L1T.dvalue()) * 1e-6});
  } else {
    in.net.name = "triode PI input network";
    ie.push_back({"C2", Connection::Shunt, Component::C, std::fabs(d.C2PI.dvalue()) * 1e-12});
    ie.push_back(by_reactance("L1", Connection::Series, d.L1PI.dvalue() * d.OMEGA.dvalue(), w));
    if (rf::Num(d.XPB) > 0) {
      ie.push_back({"C1", Connection::Shunt, Component::C, std::fabs(d.C1PI.dvalue()) * 1e-12});
    } else {
      ie.push_back({"C1", Connection::Shunt, Component::L, std::fabs(d.C1PI.dvalue()) * 1e-6});
    }
  }
  ie.push_back({"CKG", Connection::Shunt, Component::C, d.CKGT.dvalue() * 1e-12});
  ie.back().given = true;  // the tube's own
  add_rfc(ie, "RFC", d.RFCV.dvalue(), d.XRFC.dvalue());
  in.default_sweep = {FO / 2, FO * 2, 151};

  DesignedNetwork out;
  out.tag = "output";
  out.net.name = "triode PI-L output network";
  out.net.band_low_MHz = out.net.band_high_MHz = FO;
  out.net.source_ohm = d.RL.dvalue();  // the plate load for matching
  out.net.load_ohm = d.RLOAD.dvalue();
  auto& oe = out.net.elements;
  oe.push_back({"CPG", Connection::Shunt, Component::C, d.CPGT.dvalue() * 1e-12});
  oe.back().given = true;  // the tube's own
  add_rfc(oe, "RFC", d.RFCO.dvalue(), d.XRFCO.dvalue());
  if (rf::Num(d.XC1) > 0) oe.push_back({"C1", Connection::Shunt, Component::C, std::fabs(d.C1O.dvalue()) * 1e-12});
  if (rf::Num(d.XC1) < 0) oe.push_back({"C1", Connection::Shunt, Component::L, std::fabs(d.C1O.dvalue()) * 1e-6});
  oe.push_back({"L1", Connection::Series, Component::L, std::fabs(d.L1O.dvalue()) * 1e-6});
  oe.push_back({"C2A", Connection::Shunt, Component::C, std::fabs(d.C2A.dvalue()) * 1e-12});
  oe.push_back({"C2B", Connection::Shunt, Component::C, std::fabs(d.C2B.dvalue()) * 1e-12});
  oe.push_back({"L2", Connection::Series, Component::L, std::fabs(d.L2O.dvalue()) * 1e-6});
  out.default_sweep = {FO / 2, FO * 4, 351};
  out.harmonics_of_MHz = FO;
  out.design_power_W = d.PL.dvalue();
  return {in, out};
}


List triode_components(const std::vector<DesignedNetwork>& nets) {
  List l{"components", "COMPONENTS, FROM EACH NETWORK'S SOURCE", {"network", "label", "kind", "place", "value", "unit"},
         {}, false};
  for (const DesignedNetwork& dn : nets)
    for (const Element& e : dn.net.elements) {
      const bool inductor = e.kind == Component::L;
      // The design's figures are floats: their shortest digits, not the tail of the conversion.
      const double v = short_double(static_cast<float>(e.value * (inductor ? 1e6 : 1e12)));
      char shown_digits[32];
      std::snprintf(shown_digits, sizeof shown_digits, "%.6g", v);
      l.rows.push_back({text(dn.tag), text(e.label), text(inductor ? "inductor" : "capacitor"),
                        text(e.place == Connection::Series ? "series" : "shunt"), figure(v, shown_digits),
                        text(inductor ? "uH" : "pF")});
    }
  return l;
}

void add_triode_figures(Report& r, const triode::Design& d, const triode::TubeData& tube) {
  const std::string warnings = rating_warnings(r, d, tube);
  add_results(r, d, triode::results_figures(d, tube), triode::rating_checks(d, tube), warnings);
  add_network(r, d, triode::network_figures(d));
}

}  // namespace rfdesk
