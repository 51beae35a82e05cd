// SPDX-License-Identifier: MIT
#include <cmath>
#include <cstdio>
#include <numbers>

#include "commands.h"
#include "ladder.h"
#include "match.h"

namespace rfdesk {

namespace {

// Turns the match command's options into a design request, runs the designs and lays out the
// report. match_options binds the options to MatchOptions; run_match checks them, calls
// design_band_ladders if a band is given and then design_match, and fills the tables of networks,
// ladders and parts. Wrong option text ends in a UsageError, a load or request that cannot be met
// in a DesignError. Every designed network is also put in one list with its own default sweep,
// which network_checks receives once the tables are in the report.
std::string g(double v, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*g", digits, v);
  return buf;
}

// The sign is written apart from the magnitude, so 12.5-30j comes out as 12.5-j30.
std::string impedance_text(cplx z) {
  const double x = z.imag() == 0 ? 0.0 : z.imag();  // no "-j0"
  return g(z.real(), 6) + (x < 0 ? "-j" : "+j") + g(std::fabs(x), 6);
}

// The value in the unit parts are sold in.
std::pair<double, const char*> buyable(const Element& e) {
  // The value is in henries or farads and the limits are strict: 4.7e-7 H is shown as 470 nH,
  // while exactly 1e-6 H moves up to uH.
  if (e.kind == Kind::L) {
    if (e.value < 1e-6) return {in_unit(e.value, 1e9), "nH"};
    if (e.value < 1e-3) return {in_unit(e.value, 1e6), "uH"};
    return {in_unit(e.value, 1e3), "mH"};
  }
  if (e.kind == Kind::C) {
    if (e.value < 1e-9) return {in_unit(e.value, 1e12), "pF"};
    if (e.value < 1e-6) return {in_unit(e.value, 1e9), "nF"};
    return {in_unit(e.value, 1e6), "uF"};
  }
  return {e.value, "ohm"};
}

const char* topology_name(Topology t) { return t == Topology::L ? "L" : t == Topology::Pi ? "PI" : "T"; }

}  // namespace

// Only the fixed choices are checked here; ranges, the impedance syntax and the F1:F2 text are
// left to run_match.
void match_options(CLI::App& app, MatchOptions& o) {
  app.add_option("--fo", o.fo, "design frequency, MHz")->required();
  app.add_option("--source", o.source, "source impedance, ohm: 50, 12.5-30j, 12.5-j30, 75+j0")->required();
  app.add_option("--load", o.load, "load impedance, ohm, written as the source")->required();
  app.add_option("--q", o.q, "loaded Q of the PI and T networks (default: the lowest each can have)");
  // The list is matched exactly, so "Pi" and "ALL" are refused. run_match lowers the case of
  // whatever passes.
  app.add_option("--topology", o.topology, "l, pi, t or all (default l)")
      ->check(CLI::IsMember({"l", "pi", "t", "all", "L", "PI", "T"}));
  app.add_option("--band", o.band,
                 "F1:F2 MHz: also a Chebyshev band-pass ladder across the band, by wideband's design, where the "
                 "load fits one of its forms (a resistance with a series or a shunt reactance; the source resistive)");
  app.add_option("--order", o.order, "the --band ladder's order, 4, 8, 12 or 16 (default: the lowest that fits)")
      ->check(CLI::IsMember({4, 8, 12, 16}));
  app.add_option("--power", o.power, "power to the load, W: each part's RF voltage, current and dissipation");
  add_network_options(app, o.net);
  app.footer("Without --sweep, --spice, --s2p and --plot span FO/2 to 2 FO in 301 points for the L, PI and T\n"
             "networks and F1/2 to 2 F2 in 301 points for a --band ladder.");
}

// The steps depend on their order: the options are checked first, then the ladders are designed,
// then the L, PI and T networks. A band that no ladder fits ends the command even where an L
// network would exist.
Report run_match(const MatchOptions& o) {
  MatchRequest req;
  // The parser's message does not know which option it was reading, so it is caught and thrown
  // again with the option's name in front.
  try {
    req.source = parse_impedance(o.source);
  } catch (const std::invalid_argument& e) {
    throw UsageError(std::string("--source: ") + e.what());
  }
  try {
    req.load = parse_impedance(o.load);
  } catch (const std::invalid_argument& e) {
    throw UsageError(std::string("--load: ") + e.what());
  }
  // Written as a negated comparison so that NaN is refused along with 0 and negative values.
  if (!(o.fo > 0)) throw UsageError("--fo must be above 0 MHz");
  // NaN in o.q stands for "not given"; it skips this test and later leaves req.q unset.
  if (!std::isnan(o.q) && !(o.q >= 0)) throw UsageError("--q must not be negative");
  if (o.power < 0) throw UsageError("--power must not be negative");
  std::string topo;
  // std::tolower is undefined for negative values, which a plain char can hold, hence the cast to
  // unsigned char first.
  for (char ch : o.topology) topo += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  req.want_l = topo == "l" || topo == "all";
  req.want_pi = topo == "pi" || topo == "all";
  req.want_t = topo == "t" || topo == "all";
  req.fo_MHz = o.fo;
  if (!std::isnan(o.q)) req.q = o.q;
  // This has to come before design_band_ladders, which divides by the load's resistance.
  if (!(req.load.real() > 0))
    throw DesignError(0, "the load's resistance is " + g(req.load.real(), 6) +
                             " ohm: a lossless network can match only a load whose resistance is above 0");
  if (!(req.source.real() > 0))
    throw DesignError(0, "the source's resistance is " + g(req.source.real(), 6) +
                             " ohm: a lossless network can match only a source whose resistance is above 0");
  std::optional<std::pair<double, double>> band;
  if (!o.band.empty()) {
    const auto colon = o.band.find(':');
    double f1 = 0, f2 = 0;
    try {
      std::size_t u1 = 0, u2 = 0;
      // Thrown inside the try so that a missing colon gets the same message as a bad number.
      if (colon == std::string::npos) throw std::invalid_argument("");
      f1 = std::stod(o.band.substr(0, colon), &u1);
      f2 = std::stod(o.band.substr(colon + 1), &u2);
      // std::stod stops quietly at the first character it cannot use, so each count must cover its
      // whole side of the colon: "88:108x" reads 3 of 4 characters and is refused.
      if (u1 != colon || u2 != o.band.size() - colon - 1) throw std::invalid_argument("");
    } catch (const std::exception&) {
      throw UsageError("--band wants F1:F2, two frequencies in MHz");
    }
    // F1 and F2 must differ, since the ladder design divides by their difference.
    if (!(f1 > 0) || !(f2 > f1)) throw UsageError("--band wants 0 < F1 < F2");
    // The edges themselves are refused: with 88:108, an FO of 108 is not inside.
    if (!(o.fo > f1 && o.fo < f2)) throw UsageError("--fo must lie inside --band");
    band = {f1, f2};
  } else if (o.order != 0) {
    throw UsageError("--order is for the --band ladder");
  }
  BandMatch ladders;
  if (band) {
    // An order of 0 means that --order was not given, and the empty optional lets the search
    // choose the lowest that fits.
    ladders = design_band_ladders(req.source, req.load, o.fo, band->first, band->second,
                                  o.order ? std::optional<int>(o.order) : std::nullopt);
    // A misfit is fatal only when no form gave a ladder. Otherwise the reasons go into the report
    // as LADDER DOES NOT FIT rows.
    if (ladders.ladders.empty()) {
      std::string why;
      for (const std::string& w : ladders.misfits) why += (why.empty() ? "" : "; ") + w;
      throw DesignError(0, "no Chebyshev ladder fits this load across the band: " + why);
    }
  }
  MatchResult m;
  try {
    m = design_match(req);
  } catch (const std::domain_error& e) {
    throw DesignError(0, e.what());
  }
  // A refused PI or T ends the command only if nothing else was designed. With one of the two
  // asked for, its reason is the error; with both refused, the two reasons are joined.
  if (m.networks.empty() && !m.already_matched) {
    if (!m.pi_refused.empty() && !req.want_t) throw DesignError(0, m.pi_refused);
    if (!m.t_refused.empty() && !req.want_pi) throw DesignError(0, m.t_refused);
    if (!m.pi_refused.empty() && !m.t_refused.empty()) throw DesignError(0, m.pi_refused + "; " + m.t_refused);
  }

  Report r;
  r.add("fo", "FO", figure(o.fo, g(o.fo, 10)), "MHz");
  r.add("source", "SOURCE", text(impedance_text(req.source)), "ohm");
  r.add("load", "LOAD", text(impedance_text(req.load)), "ohm");
  // For a conjugate match the network must show the source the conjugate of its impedance: a
  // 12.5-j30 source wants 12.5+j30.
  r.add("input", "PRESENTED AT THE INPUT", text(impedance_text(std::conj(req.source))), "ohm");
  for (const auto& [key, z] : {std::pair{"source_ohm", req.source}, {"load_ohm", req.load}, {"input_ohm", std::conj(req.source)}})
    r.add_data(key, impedance(z.real(), z.imag(), impedance_text(z)), "ohm");
  if (req.want_pi) r.add("pi_lowest_q", "PI LOWEST Q", fixed(m.pi_min_q, 4));
  if (req.want_t) r.add("t_lowest_q", "T LOWEST Q", fixed(m.t_min_q, 4));
  if (!m.pi_refused.empty()) r.add("pi_refused", "PI", text(m.pi_refused));
  if (!m.t_refused.empty()) r.add("t_refused", "T", text(m.t_refused));
  if (m.already_matched && !m.networks.empty())
    r.add("already_matched", "ALREADY MATCHED", text("the load is the conjugate of the source; these networks keep it"));
  // With nothing to list, the report ends here, without the tables and without network_checks.
  if (m.networks.empty() && ladders.ladders.empty()) {
    r.add("network", "NETWORK", text("none needed: the load is already the conjugate of the source"));
    return r;
  }
  for (std::size_t i = 0; i < ladders.misfits.size(); ++i)
    r.add("ladder_misfit_" + std::to_string(i + 1), "LADDER DOES NOT FIT", text(ladders.misfits[i]));

  // Cells are matched to columns by position, so the rows pushed below must keep the order of
  // these names.
  List nets{"networks", "NETWORKS", {"network", "topology", "form", "loaded_q", "f3db_low_mhz", "f3db_high_mhz", "bw_3db_mhz"}, {},
            false};
  List parts{"components", "COMPONENT VALUES, FROM THE SOURCE", {"network", "label", "place", "value", "unit", "x_ohm", "kind"}, {},
             false};
  // Counts the columns up to x_ohm; the seventh, kind, is beyond it.
  parts.csv_columns = 6;
  std::vector<DesignedNetwork> designed;
  const double w = 2 * std::numbers::pi * o.fo * 1e6;
  for (const MatchNetwork& n : m.networks) {
    // Either 3 dB edge may be missing and is then shown as "none". The bandwidth needs both: edges
    // at 95 and 105 MHz give 10.
    const Bandwidth bw = bandwidth_3db(n.net, o.fo);
    auto edge = [](const std::optional<double>& f) { return f ? figure(*f, g(*f, 6)) : text("none"); };
    nets.rows.push_back({text(n.tag), text(topology_name(n.topology)), text(n.form), fixed(loaded_q(n.net, o.fo), 4),
                         edge(bw.low_MHz), edge(bw.high_MHz),
                         bw.low_MHz && bw.high_MHz ? figure(*bw.high_MHz - *bw.low_MHz, g(*bw.high_MHz - *bw.low_MHz, 6))
                                                    : text("none")});
    // x_ohm is the reactance of the part itself at FO, also for a shunt part: positive for an
    // inductor, negative for a capacitor. 100 nH at 100 MHz gives 62.832.
    for (const Element& e : n.net.elements) {
      const auto [v, unit] = buyable(e);
      parts.rows.push_back({text(n.tag), text(e.label), text(e.place == Place::Series ? "series" : "shunt"),
                            figure(v, g(v, 4)), text(unit), fixed(element_impedance(e, w).imag(), 3),
                            text(kind_name(e.kind))});
    }
    DesignedNetwork d;
    d.tag = n.tag;
    d.net = n.net;
    // The footer in match_options states this span and the ladders' span below, so the text and
    // the numbers have to change together.
    d.default_sweep = {o.fo / 2, o.fo * 2, 301};
    d.harmonics_of_MHz = o.fo;
    d.design_power_W = o.power;
    designed.push_back(std::move(d));
  }
  // With a band there is at least one ladder here, since an empty result has already thrown.
  if (band) {
    List lad{"ladders", "CHEBYSHEV LADDERS, " + g(band->first, 6) + " TO " + g(band->second, 6) + " MHZ",
             {"network", "load_form", "order", "max_loss_db", "min_loss_db", "max_vswr"}, {}, false};
    for (const BandLadder& b : ladders.ladders) {
      const BandFigures f = band_figures(b.net);
      lad.rows.push_back({text(b.tag), text(b.form), number(std::to_string(b.order)), fixed(f.max_loss_dB, 4),
                          fixed(f.min_loss_dB, 4), fixed(f.max_vswr, 4)});
      // The load's own reactance was taken out of these elements, so the table lists only parts to
      // be fitted. They share the parts list with the networks above and are told apart by tag.
      for (const Element& e : b.net.elements) {
        const auto [v, unit] = buyable(e);
        parts.rows.push_back({text(b.tag), text(e.label), text(e.place == Place::Series ? "series" : "shunt"),
                              figure(v, g(v, 4)), text(unit), fixed(element_impedance(e, w).imag(), 3),
                            text(kind_name(e.kind))});
      }
      DesignedNetwork d;
      d.tag = b.tag;
      d.net = b.net;
      d.default_sweep = {band->first / 2, band->second * 2, 301};
      d.harmonics_of_MHz = o.fo;
      d.design_power_W = o.power;
      designed.push_back(std::move(d));
    }
    // The lists are moved into the report, so all rows must be in place by now.
    r.add(std::move(lad));
  }
  r.add(std::move(nets));
  r.add(std::move(parts));
  network_checks(r, designed, o.net);
  return r;
}

}  // namespace rfdesk
