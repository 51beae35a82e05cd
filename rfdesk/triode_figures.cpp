// SPDX-License-Identifier: MIT
// Each figure formatted from the design as its page shows it, with the same
// number forms; where a figure overflows its field the whole of it is given.
#include "triode_figures.h"

#include <cctype>
#include <cmath>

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

// "  600.0   V" -> 600.0 and V; an overflowed picture stays text.
void add_shown(Report& r, const std::string& key, const std::string& label, const std::string& shown) {
  const auto blank = shown.find(' ');
  const std::string digits = shown.substr(0, blank);
  const std::string unit = blank == std::string::npos ? "" : shown.substr(shown.find_first_not_of(' ', blank));
  const bool numeric = !digits.empty() && digits.find('%') == std::string::npos;
  r.add(key, label, numeric ? number(digits) : text(digits), unit);
}


// The figures beyond a rating, by their rows' keys, top to bottom and left
// column first, as the page shows them in the warning colour.
std::string rating_warnings(const triode::Design& d, const triode::TubeData& tube) {
  const triode::RatingChecks beyond = triode::rating_checks(d, tube);
  std::string warnings;
  for (const auto& [key, warn] : {std::pair{"max_plate_voltage", beyond.plate_voltage_above_supply},
                                  {"min_plate_voltage", beyond.min_plate_voltage_too_low},
                                  {"plate_diss", beyond.plate_dissipation},
                                  {"grid_diss", beyond.grid_dissipation},
                                  {"efficiency", beyond.efficiency}}) {
    if (warn) warnings += (warnings.empty() ? "" : " ") + std::string(key);
  }
  return warnings;
}


void add_results(Report& r, const triode::ResultsFigures& f, const std::string& warnings) {
  r.add("heading", "heading", text(shown(f.heading)));
  r.add("rated_for", "rating", text(shown(f.rating)));
  for (const auto* column : {&f.left, &f.right}) {
    for (std::size_t i = 0; i < column->size(); ++i) {
      const std::string label = label_of((*column)[i].label);
      if (column == &f.left && i >= 10) {
        const std::string rating = shown(f.dissipation_max[i - 10]);
        add_shown(r, key_of(label) + "_max", label + " max", rating.substr(0, rating.find(" =")));
      }
      add_shown(r, key_of(label), label, shown((*column)[i].value));
    }
  }
  r.add("warnings", "beyond a rating", text(warnings));
}

void add_network(Report& r, const triode::NetworkFigures& f) {
  r.add("input_network", "input network", text(shown(f.input_title)));
  for (const auto& [panel, prefix] : {std::pair{&f.input, "in"}, std::pair{&f.output, "out"}}) {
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
        continue;
      }
      add_shown(r, key, std::string(prefix) + " " + label, shown(fig->value));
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


void add_triode_figures(Report& r, const triode::Design& d, const triode::TubeData& tube) {
  add_results(r, triode::results_figures(d, tube), rating_warnings(d, tube));
  add_network(r, triode::network_figures(d));
}

}  // namespace rfdesk
