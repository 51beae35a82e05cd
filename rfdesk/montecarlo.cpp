// SPDX-License-Identifier: MIT
#include "montecarlo.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace rfdesk {

namespace {

// Parses part tolerances and runs repeated trials of a network whose parts vary within them.
// run_monte_carlo makes one Draws from the seed and passes it to perturbed in every trial, so all
// trials take their numbers from one sequence and the same seed gives the same run. Each varied
// copy goes through respond at FO and over the band, and meets judges its worst figures.
// percentile is separate and works on any list of figures.
double parse_percent(const std::string& text, const std::string& whole) {
  std::size_t used = 0;
  double v = 0;
  try {
    if (text.size() < 2 || text.back() != '%') throw std::invalid_argument("");
    v = std::stod(text.substr(0, text.size() - 1), &used);
    if (used != text.size() - 1) throw std::invalid_argument("");
  } catch (const std::exception&) {
    throw std::invalid_argument("wants a percentage such as 5% (got '" + whole + "')");
  }
  if (!(v >= 0) || !(v < 100)) throw std::invalid_argument("a tolerance must be from 0% to below 100% (got '" + whole + "')");
  return v / 100;
}

}  // namespace

Tolerances parse_tolerances(const std::string& text) {
  Tolerances t;
  std::size_t start = 0;
  if (text.empty()) throw std::invalid_argument("wants a percentage such as 5%, or L=2%,C=5%");
  // The test includes the end of the text so that a trailing comma is caught: "L=2%," leaves an
  // empty last item, which parse_percent refuses.
  while (start <= text.size()) {
    const auto comma = text.find(',', start);
    const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const auto eq = item.find('=');
    if (eq == std::string::npos) {
      if (t.all) throw std::invalid_argument("the figure for every part is given twice");
      t.all = parse_percent(item, item);
    } else {
      const std::string name = item.substr(0, eq);
      const double v = parse_percent(item.substr(eq + 1), item);
      if (name.empty()) throw std::invalid_argument("a part or kind before '=' (got '" + item + "')");
      // Only the exact names L, C and R are kinds. Any other name, a lower-case "l" too, is kept
      // as a part's label and is not compared with a network here.
      std::optional<double>* kind = name == "L" ? &t.l : name == "C" ? &t.c : name == "R" ? &t.r : nullptr;
      if (kind) {
        if (*kind) throw std::invalid_argument("the figure for " + name + " is given twice");
        *kind = v;
      } else {
        for (const auto& p : t.parts)
          if (p.first == name) throw std::invalid_argument("the figure for " + name + " is given twice");
        t.parts.emplace_back(name, v);
      }
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return t;
}

double tolerance_of(const Element& e, const Tolerances& t) {
  // With "5%,L=2%,L1=1%", L1 gets 0.01, L2 gets 0.02 and C1 gets 0.05. An explicit 0% counts as
  // given and still wins over the bare figure.
  for (const auto& [label, v] : t.parts)
    if (label == e.label) return v;
  const std::optional<double>& kind = e.kind == Kind::L ? t.l : e.kind == Kind::C ? t.c : t.r;
  return kind ? *kind : t.all.value_or(0);
}

Network perturbed(const Network& net, const Tolerances& t, Draws& d) {
  Network n = net;
  for (Element& e : n.elements) {
    const double tol = tolerance_of(e, t);
    const double u = 2 * d.uniform() - 1;  // drawn for every part, so a part's draw does not hang on the others' tolerances
    const double factor = 1 + tol * u;
    e.value *= factor;
    // With Q held, the loss follows the reactance, which grows with L but falls with C: at a
    // factor of 1.1 an inductor's loss is multiplied by 1.1 and a capacitor's divided by it.
    // Tolerances below 1 keep the factor above 0.
    if (e.kind == Kind::L) e.loss_ohm *= factor;
    if (e.kind == Kind::C) e.loss_ohm /= factor;
  }
  return n;
}

// A limit that is not set always passes, and a figure equal to its limit passes too.
bool meets(const TrialFigures& f, const Limits& s) {
  return (!s.vswr || f.max_vswr <= *s.vswr) && (!s.loss_dB || f.max_loss_dB <= *s.loss_dB);
}

MonteCarlo run_monte_carlo(const Network& net, const Tolerances& t, int trials, std::uint64_t seed, double fo_MHz,
                           const SweepSpec& band, const Limits& limits) {
  MonteCarlo mc;
  mc.trials = trials;
  // The count must not be negative, as the cast would turn it into a huge size.
  mc.figures.reserve(static_cast<std::size_t>(trials));
  Draws d(seed);
  for (int k = 0; k < trials; ++k) {
    const Network n = perturbed(net, t, d);
    const Response at = respond(n, fo_MHz);
    // The worst figures start from those at FO, so they cover FO even if the band's points miss
    // it.
    TrialFigures f{at.insertion_loss_dB, at.vswr, at.insertion_loss_dB, at.vswr};
    for (int i = 0; i < band.points; ++i) {
      const Response r = respond(n, band.at(i));
      f.max_loss_dB = std::max(f.max_loss_dB, r.insertion_loss_dB);
      f.max_vswr = std::max(f.max_vswr, r.vswr);
    }
    mc.passed += meets(f, limits) ? 1 : 0;
    mc.figures.push_back(f);
  }
  return mc;
}

double percentile(std::vector<double>& v, double p) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  // For 10, 20, 30, 40, 50 and p = 90, pos is 3.6, so the result lies 0.6 of the way from 40 to
  // 50, at 46. At p = 100 there is no upper neighbour and the last value is returned.
  const double pos = p / 100 * static_cast<double>(v.size() - 1);
  const std::size_t i = static_cast<std::size_t>(std::floor(pos));
  if (i + 1 >= v.size()) return v.back();
  const double frac = pos - static_cast<double>(i);
  // A VSWR or a loss can be infinite, and interpolating would then give NaN from inf - inf or 0 *
  // inf. The upper neighbour is taken instead as soon as pos is past the lower one.
  if (std::isinf(v[i]) || std::isinf(v[i + 1])) return frac > 0 ? v[i + 1] : v[i];
  return v[i] + frac * (v[i + 1] - v[i]);
}

}  // namespace rfdesk
