// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "commands.h"
#include "ladder.h"
#include "match.h"
#include "rf/model/numeric.h"
#include "wideband/wideband_program.h"

namespace rfdesk {

namespace {

// Fits wideband's band-pass ladder to a source and a load, and collects a reason for each form of
// the load that does not work. design_band_ladders writes the load as a plain resistance, or as a
// resistance with a series or a shunt reactance, and passes each usable Form to try_order at
// rising orders until one succeeds. try_order runs the design, turns the ladder so that it ends at
// the load, and moves the load's own reactance out of the parts into the termination. A failed
// design comes back as text in `why` and ends up in the misfits.
std::string g(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.5g", v);
  return buf;
}

struct Form {
  std::string name;
  double r = 0, x = 0;  // the load's resistance and its reactance in this form, at FO
  bool shunt = false;   // the reactance is across r
};

// One form tried at one order: the ladder, or why not.
std::optional<BandLadder> try_order(const Form& f, double rs, double fo, double f1, double f2, int order,
                                    std::string& why) {
  const double w = 2 * std::numbers::pi * fo * 1e6;
  const std::optional<Element> part = reactance_at(f.x, fo, "XLOAD");
  wideband::Entries e;
  // The load is the low-impedance port for a series reactance, the high one
  // for a shunt reactance; a resistive load is whichever it is.
  const bool load_high = f.shunt || (!part && f.r > rs);
  e.load_type = f.shunt ? 'P' : 'S';
  e.letter = part ? (part->kind == Kind::L ? 'L' : 'C') : 0;
  // X goes in as nH for an inductor and pF for a capacitor, while Element holds henries and
  // farads. A resistive load is marked by letter 0 and X 0.
  e.X = part ? (part->kind == Kind::L ? part->value * 1e9 : part->value * 1e12) : 0;
  e.F1 = f1;
  e.F2 = f2;
  e.RH = load_high ? f.r : rs;
  e.RL = load_high ? rs : f.r;
  e.typed_order = order;
  wideband::WholeDesign d;
  // Catching the run error here lets the caller go on to the next order.
  try {
    d = wideband::design_whole(e);
  } catch (const rf::RunError& err) {
    why = "wideband's design fails (" + run_error_text(err.number()) + ")";
    return std::nullopt;
  }
  if (!d.converged) {
    why = std::string("wideband's search does not converge (") + kPrecisionMessage + ")";
    return std::nullopt;
  }
  if (part && !d.figures.reactive) {
    why = "the load's Q at the band centre (" + g(std::fabs(f.x) / f.r) + " for the " + f.name +
          " form) is at most a quarter of FO/BW (" + g(std::sqrt(f1 * f2) / (f2 - f1)) +
          "): wideband designs such a load as resistive and would not absorb its reactance";
    return std::nullopt;
  }
  BandLadder b;
  b.order = d.order;
  b.form = f.name;
  b.tag = part ? "ladder-" + f.name : "ladder";
  b.net = wideband_ladder(d, f1, f2);
  // The elements have to run from source to load: the code below takes the last one as the load's
  // neighbour, and chain_matrix multiplies them in that order.
  if (load_high) std::reverse(b.net.elements.begin(), b.net.elements.end());
  if (part) {
    // The ladder's part next to the load is the load's own reactance.
    const Element& end = b.net.elements.back();
    const double x_end = element_impedance(end, w).imag(), x_load = element_impedance(*part, w).imag();
    const bool same_place = end.place == (f.shunt ? Place::Shunt : Place::Series);
    // The ratio is taken at FO and may be off by 0.1 %: for a 50 ohm reactance, 49.95 to 50.05 ohm
    // passes.
    if (!same_place || end.kind != part->kind || std::fabs(x_end / x_load - 1) > 1e-3) {
      why = "wideband's ladder does not end in the load's reactance";
      return std::nullopt;
    }
    // The reactance now belongs to the termination. Left among the elements as well, it would be
    // counted twice.
    b.net.elements.pop_back();
    b.net.load_reactance = part;
    b.net.load_reactance_shunt = f.shunt;
  }
  b.net.name = "match " + b.tag;
  b.net.source_ohm = rs;
  b.net.load_ohm = f.r;
  return b;
}

}  // namespace

// Both resistances must be above 0, which run_match checks before it calls. Each form gives at
// most one ladder, so a reactive load can return two, and a misfit of one form does not stop the
// other.
BandMatch design_band_ladders(cplx source, cplx load, double fo, double f1, double f2, std::optional<int> order) {
  BandMatch m;
  if (source.imag() != 0) {
    m.misfits.push_back("the source is complex (" + g(source.real()) + (source.imag() < 0 ? "-j" : "+j") +
                        g(std::fabs(source.imag())) + " ohm): wideband's ladder needs a resistive source");
    return m;
  }
  const double rs = source.real();
  std::vector<Form> forms;
  if (load.imag() == 0) {
    if (load.real() == rs) {
      m.misfits.push_back("the load equals the source: there is nothing to transform");
      return m;
    }
    forms.push_back({"resistive", load.real(), 0, false});
  } else {
    // Parallel equivalents, |Z|^2/R and |Z|^2/X: 30+j40 ohm becomes 83.3 ohm across j62.5 ohm.
    // Against a 50 ohm source both forms are tried, as 30 < 50 and 83.3 > 50. At least one form
    // always qualifies, because rp = R + X^2/R is above R.
    const double rp = std::norm(load) / load.real(), xp = std::norm(load) / load.imag();
    if (load.real() < rs)
      forms.push_back({"series-load", load.real(), load.imag(), false});
    else
      m.misfits.push_back("series-load form: the load's resistance (" + g(load.real()) +
                          " ohm) is not below the source's (" + g(rs) +
                          " ohm); wideband puts a series reactance at its low-impedance port");
    if (rp > rs)
      forms.push_back({"shunt-load", rp, xp, true});
    else
      m.misfits.push_back("shunt-load form: the load's parallel resistance (" + g(rp) +
                          " ohm) is not above the source's (" + g(rs) +
                          " ohm); wideband puts a shunt reactance at its high-impedance port");
  }
  const std::vector<int> orders = order ? std::vector<int>{*order} : std::vector<int>{4, 8, 12, 16};
  for (const Form& f : forms) {
    std::string why, tried;
    std::optional<BandLadder> found;
    for (int n : orders) {
      tried += (tried.empty() ? "" : ", ") + std::to_string(n);
      // The assignment is meant: the first order that works ends the search. `why` is overwritten
      // by each failure, so a misfit gives the last order's reason beside the list of all orders
      // tried.
      if ((found = try_order(f, rs, fo, f1, f2, n, why))) break;
    }
    if (found)
      m.ladders.push_back(std::move(*found));
    else
      m.misfits.push_back(f.name + " form: " + why + " (order " + tried + ")");
  }
  return m;
}

}  // namespace rfdesk
