// SPDX-License-Identifier: MIT
#include "atten/attenuator.h"
#include "commands.h"
#include "atten/figure_text.h"

namespace rfdesk {

namespace {

// The digits of a picture's text, without blanks and the unit that follows.
std::string digits(const std::string& shown, const std::string& unit = "") {
  std::string s = shown;
  if (!unit.empty() && s.size() >= unit.size() && s.compare(s.size() - unit.size(), unit.size(), unit) == 0)
    s.resize(s.size() - unit.size());
  const auto a = s.find_first_not_of(' ');
  const auto b = s.find_last_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// After the picture's literal text ("Attn = ") and before its unit.
std::string after(const std::string& shown, const std::string& head, const std::string& unit) {
  return digits(shown.substr(head.size()), unit);
}

Cell shown_figure(rf::Single v, const std::string& shown, const std::string& unit = "") {
  return single_figure(v.value(), digits(shown, unit));
}

List resistors(const std::string& key, const std::string& title, const atten::Resistors& n, bool tee) {
  List l{key, title, {"label", "ohm", "watts", "kind", "place"}, {}, false};
  l.csv_columns = 3;
  const std::pair<rf::Single, rf::Single> rows[] = {{n.R1, n.P1}, {n.R2, n.P2}, {n.R3, n.P3}};
  int i = 1;
  for (const auto& [R, P] : rows) {
    const bool series = tee ? i != 3 : i == 3;
    l.rows.push_back({text("R" + std::to_string(i++)), shown_figure(R, atten::resistance_text(R), atten::kOhmSign),
                      shown_figure(P, atten::dissipation_text(P), "W"), text("resistor"),
                      text(series ? "series" : "shunt")});
  }
  return l;
}

}  // namespace

void atten_options(CLI::App& app, AttenOptions& o) {
  auto* db = app.add_option("--db", o.db, "attenuation, dB");
  auto* pin = app.add_option("--pin", o.pin, "input power, W (with --pout: the attenuation is derived)");
  auto* pout = app.add_option("--pout", o.pout, "output power, W");
  auto* power = app.add_option("--power", o.power, "maximum input power with --db, W (default 1)");
  app.add_option("--zi", o.zi, "input impedance ZI, ohm (default 50; ZI >= ZO)");
  app.add_option("--zo", o.zo, "output impedance ZO, ohm (default 50)");
  db->excludes(pin)->excludes(pout);
  pin->needs(pout);
  pout->needs(pin);
  power->excludes(pin);
  add_network_options(app, o.net);
  app.footer("Without --sweep, --spice, --s2p and --plot span 1 to 1000 MHz in 4 points.");
}

Report run_atten(const AttenOptions& o) {
  struct {
    rf::Single A, P, Pout, ZI, ZO;
  } e;
  try {
    if (o.db != 0) {
      e.A = o.db;
      e.P = atten::entry_or_default(o.power, atten::kDefaultPower);
    } else if (o.pin != 0 || o.pout != 0) {
      e.P = o.pin;
      e.Pout = o.pout;
      e.A = atten::derived_attenuation(e.P, e.Pout);
    } else {
      throw UsageError("give --db, or --pin and --pout");
    }
    e.ZI = atten::entry_or_default(o.zi, atten::kDefaultImpedance);
    e.ZO = atten::entry_or_default(o.zo, atten::kDefaultImpedance);
  } catch (const rf::RunError& err) {
    throw DesignError(err.number(), run_error_text(err.number()));
  }
  atten::AttenuatorDesign d;
  try {
    d = atten::design_attenuators(e.A, e.P, e.ZI, e.ZO);
  } catch (const rf::RunError& err) {
    throw DesignError(err.number(), run_error_text(err.number()));
  }
  if (d.refused)
    throw DesignError(0, "ZI/ZO Ratio too High! " + atten::lowest_allowable_text(d.Amin) + " for this ZI / ZO Ratio");

  Report r;
  r.add("zi", "ZI", shown_figure(e.ZI, atten::resistance_text(e.ZI), atten::kOhmSign), "ohm");
  r.add("zo", "ZO", shown_figure(e.ZO, atten::resistance_text(e.ZO), atten::kOhmSign), "ohm");
  const std::string pin = atten::input_power_text(e.P);
  const bool mw = pin.ends_with("mW");
  r.add("pin", "Pin", single_figure(mw ? e.P.value() * 1000 : e.P.value(), after(pin, "Pin  = ", mw ? "mW" : "W")),
        mw ? "mW" : "W");
  r.add("pin_unit", "Pin unit", text(mw ? "mW" : "W"));
  r.add_data("pin_w", single_figure(e.P.value(), ""), "W");
  r.add("attenuation_db", "Attn", single_figure(e.A.value(), after(atten::attenuation_text(e.A), "Attn = ", "dB")),
        "dB");
  r.add("min_db", "Min", single_figure(d.Amin.value(), after(atten::minimum_text(d.Amin), "Min  = ", "dB")), "dB");
  r.add(resistors("t", "T Attenuator Values (R1 input arm, R2 output arm, R3 shunt)", d.T, true));
  r.add(resistors("pi", "PI Attenuator Values (R1 input shunt, R2 output shunt, R3 series arm)", d.PI, false));

  auto net = [&](const std::string& name, const atten::Resistors& n, bool tee) {
    DesignedNetwork dn;
    dn.tag = tee ? "t" : "pi";
    dn.net.name = name;
    dn.net.source_ohm = e.ZI.value();
    dn.net.load_ohm = e.ZO.value();
    dn.net.band_low_MHz = dn.net.band_high_MHz = 1;
    if (tee) {
      dn.net.elements = {{"R1", Place::Series, Kind::R, n.R1.value()},
                         {"R3", Place::Shunt, Kind::R, n.R3.value()},
                         {"R2", Place::Series, Kind::R, n.R2.value()}};
    } else {
      dn.net.elements = {{"R1", Place::Shunt, Kind::R, n.R1.value()},
                         {"R3", Place::Series, Kind::R, n.R3.value()},
                         {"R2", Place::Shunt, Kind::R, n.R2.value()}};
    }
    dn.default_sweep = {1, 1000, 4};
    return dn;
  };
  network_checks(r, {net("T attenuator", d.T, true), net("PI attenuator", d.PI, false)}, o.net);
  return r;
}

}  // namespace rfdesk
