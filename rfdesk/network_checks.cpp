// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

#include "commands.h"
#include "eseries.h"
#include "exporters.h"
#include "montecarlo.h"
#include "plot.h"
#include "smith.h"
#include "rf/model/panel.h"

namespace rfdesk {

std::string run_error_text(int number) {
  std::string t = rf::error_message(number);
  const auto a = t.find_first_not_of(' ');
  const auto b = t.find_last_not_of(' ');
  t = a == std::string::npos ? rf::standard_error_text(number) : t.substr(a, b - a + 1);
  return "error " + std::to_string(number) + ": " + t;
}

void add_network_options(CLI::App& app, NetworkOptions& o) {
  app.add_option("--sweep", o.sweep,
                 "response from F1 to F2 MHz in N points, as F1:F2:N: either order (listed and written ascending), "
                 "N from 2 to 1000000");
  app.add_option("--sweep-csv", o.sweep_csv,
                 "write the sweep's rows to FILE as CSV, at full precision and ascending in frequency (the default "
                 "sweep without --sweep), every network's rows in one file, its name in the network column. --format "
                 "csv itself "
                 "prints the design's figures as one header line and one row, and refuses --sweep without this");
  app.add_option("--spice", o.spice, "write a SPICE netlist (ngspice -b runs it as it is)");
  app.add_option("--s2p", o.s2p, "write the network's S-parameters (Touchstone, 50 ohm)");
  app.add_option("--e-series", o.e_series, "round every bought component to E12, E24 or E96 and analyse that network (a tube's own "
                 "capacitance and a reactive load's own part keep their values)")
      ->check(CLI::IsMember({"E12", "E24", "E96", "e12", "e24", "e96"}));
  app.add_option("--plot", o.plot,
                 "plot loss and VSWR: FILE.png, FILE.svg, or - for the terminal; smith:FILE.png, smith:FILE.svg or "
                 "smith:- for a Smith chart of the input impedance and each part's step; may be repeated");
  app.add_option("--q-inductor", o.q_inductor, "unloaded Q of every inductor at FO (a series resistance of X/Q)");
  app.add_option("--q-capacitor", o.q_capacitor, "unloaded Q of every capacitor at FO (a series resistance of X/Q)");
  app.add_option("--part-q", o.part_q, "unloaded Q of one part at FO, as LABEL=Q (e.g. L1=80); may be repeated");
  app.add_option("--tolerance", o.tolerance,
                 "run a Monte Carlo over the parts' tolerances: 5% for every part, L=2%,C=5%,R=1% per kind, "
                 "L1=1% per part, or mixed (5%,L1=1%); a part's own figure wins over its kind's. Each value is "
                 "drawn uniformly within +-tolerance: a tolerance is a bound the maker guarantees, not a standard "
                 "deviation, and parts are often sorted into grades, so flat is the honest assumption and the "
                 "more pessimistic one. On the E-series values with --e-series");
  app.add_option("--trials", o.trials, "Monte Carlo trials (default 1000)");
  app.add_option("--seed", o.seed, "Monte Carlo seed (default 1); the same seed gives the same figures everywhere");
  app.add_option("--limit-vswr", o.limit_vswr, "Monte Carlo yield: the greatest VSWR allowed in the band");
  app.add_option("--limit-loss", o.limit_loss, "Monte Carlo yield: the greatest insertion loss allowed in the band, dB");
}

namespace {

struct PartQ {
  std::string label;
  double q;
};

std::vector<PartQ> parse_part_q(const std::vector<std::string>& texts) {
  std::vector<PartQ> out;
  for (const std::string& t : texts) {
    const auto eq = t.find('=');
    std::size_t used = 0;
    double q = 0;
    try {
      if (eq == std::string::npos || eq == 0) throw std::invalid_argument("");
      q = std::stod(t.substr(eq + 1), &used);
      if (used != t.size() - eq - 1) throw std::invalid_argument("");
    } catch (const std::exception&) {
      throw UsageError("--part-q wants LABEL=Q, e.g. L1=80 (got '" + t + "')");
    }
    if (!(q > 0)) throw UsageError("--part-q: the Q of " + t.substr(0, eq) + " must be above 0");
    out.push_back({t.substr(0, eq), q});
  }
  return out;
}

// The Q each part gets, 0 for an ideal one.
double q_of(const Element& e, const NetworkOptions& o, const std::vector<PartQ>& parts) {
  for (const PartQ& p : parts)
    if (p.label == e.label) return p.q;
  return e.kind == Kind::L ? o.q_inductor : e.kind == Kind::C ? o.q_capacitor : 0;
}

}  // namespace

Network with_losses(const Network& net, const NetworkOptions& o, double fo_MHz) {
  const std::vector<PartQ> parts = parse_part_q(o.part_q);
  Network lossy = net;
  const double w = 2 * M_PI * fo_MHz * 1e6;
  for (Element& e : lossy.elements) {
    if (e.kind == Kind::R) continue;
    const double q = q_of(e, o, parts);
    e.loss_ohm = q > 0 ? std::fabs(element_impedance(Element{e.label, e.place, e.kind, e.value}, w).imag()) / q : 0;
  }
  return lossy;
}

std::string tagged_path(const std::string& path, const std::string& tag, bool several) {
  if (!several) return path;
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + "-" + tag;
  return path.substr(0, dot) + "-" + tag + path.substr(dot);
}

namespace {

// Engineering units for the tables: nH, pF, ohm.
std::pair<double, const char*> shown(const Element& e) {
  switch (e.kind) {
    case Kind::L:
      return {in_unit(e.value, 1e9), "nH"};
    case Kind::C:
      return {in_unit(e.value, 1e12), "pF"};
    case Kind::R:
      break;
  }
  return {e.value, "ohm"};
}

Cell engineering(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return figure(v, buf);
}

// The frequencies with the fewest significant digits (6 at least) that tell
// neighbouring rows apart.
std::vector<std::string> frequency_texts(const std::vector<Response>& rs) {
  std::vector<std::string> t(rs.size());
  for (int digits = 6; digits <= 17; ++digits) {
    bool apart = true;
    for (std::size_t i = 0; i < rs.size(); ++i) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.*g", digits, rs[i].f_MHz);
      t[i] = buf;
      if (i > 0 && t[i] == t[i - 1] && rs[i].f_MHz != rs[i - 1].f_MHz) apart = false;
    }
    if (apart) break;
  }
  return t;
}

List sweep_list(const std::string& key, const Network& net, const std::vector<Response>& rs) {
  List l{key,
         "SWEEP: " + net.name,
         {"network", "f_mhz", "insertion_loss_db", "return_loss_db", "vswr", "zin_re", "zin_im", "zout_re", "zout_im",
          "group_delay_ns"},
         {},
         true};
  const std::vector<std::string> f = frequency_texts(rs);
  for (std::size_t i = 0; i < rs.size(); ++i) {
    const Response& r = rs[i];
    l.rows.push_back({text(net.name), figure(r.f_MHz, f[i]), fixed(r.insertion_loss_dB, 6), fixed(r.return_loss_dB, 6),
                      fixed(r.vswr, 6), fixed(r.z_in.real(), 4), fixed(r.z_in.imag(), 4), fixed(r.z_out.real(), 4),
                      fixed(r.z_out.imag(), 4), fixed(r.group_delay_s * 1e9, 6)});
  }
  return l;
}

// The band the Monte Carlo looks across: the sweep's range when one is asked
// for, else the designed band, else FO alone.
void monte_carlo_report(Report& r, const std::string& prefix, const Network& net, const Tolerances& t,
                        const NetworkOptions& o, const std::optional<SweepSpec>& asked) {
  const double fo = std::sqrt(net.band_low_MHz * net.band_high_MHz);
  SweepSpec band{fo, fo, 1};
  std::string where = "at FO";
  if (asked) {
    band = *asked;
    where = "over the sweep";
  } else if (net.band_high_MHz > net.band_low_MHz) {
    band = {net.band_low_MHz, net.band_high_MHz, 201};
    where = "over the designed band";
  }
  Limits limits;
  if (!std::isnan(o.limit_vswr)) limits.vswr = o.limit_vswr;
  if (!std::isnan(o.limit_loss)) limits.loss_dB = o.limit_loss;
  const int trials = o.trials > 0 ? o.trials : 1000;
  const MonteCarlo mc = run_monte_carlo(net, t, trials, o.seed, fo, band, limits);

  List tol{prefix + "tolerances", "TOLERANCES: " + net.name, {"label", "tolerance_percent"}, {}, false};
  for (const Element& e : net.elements) tol.rows.push_back({text(e.label), fixed(100 * tolerance_of(e, t), 3)});
  r.add(std::move(tol));
  const std::string band_text =
      band.points == 1 ? "at " + engineering(band.f1).text + " MHz"
                       : "worst " + where + ", " + engineering(band.f1).text + " to " + engineering(band.f2).text + " MHz";
  List pct{prefix + "monte_carlo",
           "MONTE CARLO, " + std::to_string(trials) + " TRIALS, SEED " + std::to_string(o.seed) + ", UNIFORM: " +
               net.name + " (" + band_text + ")",
           {"figure", "p5", "p50", "p95"},
           {},
           false};
  auto row = [&](const char* name, double TrialFigures::*field, int decimals) {
    std::vector<double> v;
    v.reserve(mc.figures.size());
    for (const TrialFigures& f : mc.figures) v.push_back(f.*field);
    const double p5 = percentile(v, 5), p50 = percentile(v, 50), p95 = percentile(v, 95);
    pct.rows.push_back({text(name), fixed(p5, decimals), fixed(p50, decimals), fixed(p95, decimals)});
  };
  row("loss_fo_db", &TrialFigures::loss_fo_dB, 6);
  row("vswr_fo", &TrialFigures::vswr_fo, 4);
  row("max_loss_band_db", &TrialFigures::max_loss_dB, 6);
  row("max_vswr_band", &TrialFigures::max_vswr, 4);
  r.add(std::move(pct));
  if (limits.vswr || limits.loss_dB) {
    std::string what;
    if (limits.vswr) what = "VSWR <= " + engineering(*limits.vswr).text;
    if (limits.loss_dB) what += std::string(what.empty() ? "" : " and ") + "loss <= " + engineering(*limits.loss_dB).text + " dB";
    r.add(prefix + "yield_percent", "YIELD (" + what + " " + where + ") (" + net.name + ")",
          fixed(100.0 * mc.passed / trials, 2), "%");
  }
}

}  // namespace

bool asks_nothing(const NetworkOptions& o) {
  // Each default as network_checks reads it; a NaN Q is not 0 and takes the
  // checks. The seed matters to a Monte Carlo only.
  return o.sweep.empty() && o.sweep_csv.empty() && o.spice.empty() && o.s2p.empty() && o.e_series.empty() &&
         o.plot.empty() && o.q_inductor == 0 && o.q_capacitor == 0 && o.part_q.empty() && o.tolerance.empty() &&
         o.trials == 0 && std::isnan(o.limit_vswr) && std::isnan(o.limit_loss);
}

void network_checks(Report& r, const std::vector<DesignedNetwork>& nets, const NetworkOptions& o) {
  const bool several = nets.size() > 1;
  if (o.q_inductor < 0 || o.q_capacitor < 0) throw UsageError("--q-inductor and --q-capacitor must not be negative");
  for (const PartQ& p : parse_part_q(o.part_q)) {
    bool found = false;
    for (const DesignedNetwork& dn : nets)
      for (const Element& e : dn.net.elements) found = found || (e.label == p.label && e.kind != Kind::R);
    if (!found) throw UsageError("--part-q: no inductor or capacitor is labelled " + p.label);
  }
  std::optional<Tolerances> tolerances;
  if (!o.tolerance.empty()) {
    try {
      tolerances = parse_tolerances(o.tolerance);
    } catch (const std::invalid_argument& e) {
      throw UsageError(std::string("--tolerance: ") + e.what());
    }
    for (const auto& [label, v] : tolerances->parts) {
      bool found = false;
      for (const DesignedNetwork& dn : nets)
        for (const Element& e : dn.net.elements) found = found || e.label == label;
      if (!found) throw UsageError("--tolerance: no part is labelled " + label);
    }
  } else if (o.trials != 0 || !std::isnan(o.limit_vswr) || !std::isnan(o.limit_loss)) {
    throw UsageError("--trials, --limit-vswr and --limit-loss need --tolerance");
  }
  if (o.trials < 0 || o.trials > 10000000) throw UsageError("--trials wants 1 to 10000000");
  if (!std::isnan(o.limit_vswr) && !(o.limit_vswr >= 1)) throw UsageError("--limit-vswr must be 1 or more");
  if (!std::isnan(o.limit_loss) && !(o.limit_loss >= 0)) throw UsageError("--limit-loss must not be negative");
  const bool lossy = o.q_inductor > 0 || o.q_capacitor > 0 || !o.part_q.empty();
  std::optional<SweepSpec> asked;
  if (!o.sweep.empty()) {
    try {
      asked = parse_sweep(o.sweep);
    } catch (const std::invalid_argument& e) {
      throw UsageError(std::string("--sweep: ") + e.what());
    }
  }
  List sweep_file;
  for (const DesignedNetwork& dn : nets) {
    const std::string prefix = several ? dn.tag + "_" : "";
    Network used = dn.net;
    if (!o.e_series.empty()) {
      const auto& series = e_series_values(o.e_series);
      used = rounded_network(dn.net, series);
      used.name = dn.net.name + " (" + o.e_series + ")";
      List values{prefix + "e_series", "E-SERIES " + o.e_series + ": " + dn.net.name,
                  {"label", "designed", "rounded", "unit"}, {}, false};
      for (std::size_t i = 0; i < used.elements.size(); ++i) {
        const auto [d, unit] = shown(dn.net.elements[i]);
        values.rows.push_back({text(dn.net.elements[i].label), engineering(d),
                               engineering(shown(used.elements[i]).first), text(unit)});
      }
      r.add(std::move(values));
      const BandFigures before = band_figures(dn.net), after = band_figures(used);
      List figures{prefix + "e_series_figures", "IN THE BAND: designed and rounded", {"figure", "designed", "rounded"},
                   {}, false};
      figures.rows.push_back({text("max_loss_db"), fixed(before.max_loss_dB, 6), fixed(after.max_loss_dB, 6)});
      figures.rows.push_back({text("min_loss_db"), fixed(before.min_loss_dB, 6), fixed(after.min_loss_dB, 6)});
      figures.rows.push_back({text("max_vswr"), fixed(before.max_vswr, 4), fixed(after.max_vswr, 4)});
      r.add(std::move(figures));
    }
    if (lossy) {
      const double fo = std::sqrt(dn.net.band_low_MHz * dn.net.band_high_MHz);
      used = with_losses(used, o, fo);
      const double p = dn.design_power_W > 0 ? dn.design_power_W : 1;
      const std::vector<Stress> st = element_stress(used, fo, p);
      List parts{prefix + "losses", "REAL PARTS AT " + engineering(fo).text + " MHZ, " + engineering(p).text +
                                        " W TO THE LOAD: " + dn.net.name,
                 {"label", "q", "loss_ohm", "dissipated_w"}, {}, false};
      const std::vector<PartQ> pq = parse_part_q(o.part_q);
      for (std::size_t i = 0; i < used.elements.size(); ++i) {
        const Element& e = used.elements[i];
        if (e.kind == Kind::R) continue;
        const double q = q_of(e, o, pq);
        parts.rows.push_back({text(e.label), q > 0 ? engineering(q) : text("ideal"), fixed(e.loss_ohm, 6),
                              fixed(0.5 * st[i].amps_peak * st[i].amps_peak * e.loss_ohm, 6)});
      }
      r.add(std::move(parts));
      const Response at = respond(used, fo);
      r.add(prefix + "lossy_insertion_loss_db", "INSERTION LOSS AT FO (" + dn.net.name + ")",
            fixed(at.insertion_loss_dB, 6), "dB");
      r.add(prefix + "lossy_vswr", "VSWR AT FO (" + dn.net.name + ")", fixed(at.vswr, 6));
    }
    const SweepSpec range = asked ? *asked : dn.default_sweep;
    if (tolerances) monte_carlo_report(r, prefix, used, *tolerances, o, asked);
    std::vector<Response> responses;
    const bool swept = asked || !o.sweep_csv.empty();
    if (swept || !o.plot.empty()) responses = sweep(used, range);
    if (swept) {
      List rows = sweep_list(prefix + "sweep", used, responses);
      if (!o.sweep_csv.empty()) {
        // One file for every network, each network's rows ascending.
        std::vector<std::vector<Cell>> ascending = rows.rows;
        std::stable_sort(ascending.begin(), ascending.end(),
                         [](const std::vector<Cell>& a, const std::vector<Cell>& b) { return a[1].value < b[1].value; });
        if (sweep_file.columns.empty()) sweep_file.columns = rows.columns;
        sweep_file.rows.insert(sweep_file.rows.end(), ascending.begin(), ascending.end());
        rows.saved_to = o.sweep_csv;
      }
      r.add(std::move(rows));
      if (dn.harmonics_of_MHz > 0) {
        for (int h : {2, 3}) {
          const Response at = respond(used, h * dn.harmonics_of_MHz);
          r.add(prefix + "loss_" + std::to_string(h) + "fo_db",
                "attenuation at " + std::to_string(h) + " FO (" + dn.net.name + ")", fixed(at.insertion_loss_dB, 2), "dB");
        }
      }
      if (dn.design_power_W > 0) {
        List stress{prefix + "stress", "RF STRESS AT " + engineering(dn.design_power_W).text + " W: " + dn.net.name,
                    {"label", "volts_peak", "amps_peak"}, {}, false};
        for (const Stress& s : element_stress(used, std::sqrt(dn.net.band_low_MHz * dn.net.band_high_MHz),
                                              dn.design_power_W))
          stress.rows.push_back({text(s.label), fixed(s.volts_peak, 1), fixed(s.amps_peak, 3)});
        r.add(std::move(stress));
      }
    }
    if (!o.spice.empty()) {
      std::ostringstream s;
      write_spice(s, used, range);
      const std::string path = tagged_path(o.spice, dn.tag, several);
      write_file(path, s.str());
      r.add(prefix + "spice", "netlist written", text(path));
    }
    if (!o.s2p.empty()) {
      std::ostringstream s;
      write_network_s2p(s, used, range);
      const std::string path = tagged_path(o.s2p, dn.tag, several);
      write_file(path, s.str());
      r.add(prefix + "s2p", "S-parameters written", text(path));
    }
    for (std::size_t k = 0; k < o.plot.size(); ++k) {
      const bool smith = o.plot[k].starts_with("smith:");
      const std::string asked_path = smith ? o.plot[k].substr(6) : o.plot[k];
      const std::string path = asked_path == "-" ? asked_path : tagged_path(asked_path, dn.tag, several);
      if (smith)
        plot_smith(path, used, responses);
      else
        // A band-pass design's centre is its FO too.
        plot_response(path, used, responses,
                      dn.harmonics_of_MHz > 0                           ? dn.harmonics_of_MHz
                      : dn.net.band_high_MHz > dn.net.band_low_MHz ? std::sqrt(dn.net.band_low_MHz * dn.net.band_high_MHz)
                                                                        : 0);
      const std::string key = std::string(smith ? "smith" : "plot") + (k > 0 ? "_" + std::to_string(k + 1) : "");
      if (path != "-") r.add(prefix + key, smith ? "Smith chart written" : "plot written", text(path));
    }
  }
  if (!o.sweep_csv.empty()) {
    std::ostringstream s;
    write_csv_rows(s, sweep_file);
    write_file(o.sweep_csv, s.str());
    r.add("sweep_csv", "sweep written", text(o.sweep_csv));
  }
}

}  // namespace rfdesk
