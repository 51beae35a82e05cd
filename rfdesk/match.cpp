// SPDX-License-Identifier: MIT
#include "match.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <numbers>
#include <stdexcept>

namespace rfdesk {

namespace {

// Accepts a string only when std::stod consumes all of it and the value is finite, so "12x", "inf"
// and "nan" are refused. An overflow such as "1e999" leaves as std::out_of_range, which
// parse_impedance catches as well.
double parse_number(const std::string& s) {
  if (s.empty()) throw std::invalid_argument("");
  std::size_t used = 0;
  const double v = std::stod(s, &used);
  if (used != s.size() || !std::isfinite(v)) throw std::invalid_argument("");
  return v;
}

}  // namespace

cplx parse_impedance(const std::string& input) {
  std::string t;
  for (char ch : input)
    if (!std::isspace(static_cast<unsigned char>(ch))) t += ch;
  const std::string bad = "impedance wants R, R+jX, R-jX, R+Xj or R-Xj in ohm, e.g. 12.5-j30 (got '" + input + "')";
  if (t.empty()) throw std::invalid_argument(bad);
  try {
    const auto j = t.find_first_of("jJ");
    if (j == std::string::npos) return {parse_number(t), 0};
    if (t.find_first_of("jJ", j + 1) != std::string::npos) throw std::invalid_argument("");
    // The sign that starts the imaginary part: the last + or - not part of an exponent.
    std::size_t sign = std::string::npos;
    // Starts at 1 because a sign at index 0 belongs to the first number. In "1e-3+j5" the minus
    // follows an e and is passed over, so the split falls on the plus.
    for (std::size_t i = 1; i < t.size(); ++i)
      if ((t[i] == '+' || t[i] == '-') && t[i - 1] != 'e' && t[i - 1] != 'E') sign = i;
    // With no inner sign the text can still be purely imaginary, as "-j5" or "j5"; the real part
    // is then 0.
    if (sign == std::string::npos && (t[0] == '+' || t[0] == '-' || t[0] == 'j' || t[0] == 'J')) sign = 0;
    // A j before the split would sit in the real part, as in "j5+3".
    if (sign == std::string::npos || j < sign) throw std::invalid_argument("");
    const double re = sign == 0 ? 0 : parse_number(t.substr(0, sign));
    std::string im = t.substr(sign);  // "-j30", "-30j", "+j0"
    const double s = im[0] == '-' ? -1 : 1;
    if (im[0] == '+' || im[0] == '-') im.erase(0, 1);
    if (im.front() == 'j' || im.front() == 'J') {
      im.erase(0, 1);
    } else if (im.back() == 'j' || im.back() == 'J') {
      im.pop_back();
    } else {
      throw std::invalid_argument("");
    }
    // A bare "j" or "+j" has no digits left here and is refused, not read as 1 ohm.
    if (im.empty() || im[0] == '+' || im[0] == '-') throw std::invalid_argument("");
    return {re, s * parse_number(im)};
  } catch (const std::invalid_argument&) {
    throw std::invalid_argument(bad);
  } catch (const std::out_of_range&) {
    throw std::invalid_argument(bad);
  }
}

// Solves X = wL or X = -1/(wC) for the part. At 100 MHz, +50 ohm gives about 79.6 nH and -50 ohm
// about 31.8 pF.
std::optional<Element> reactance_at(double x_ohm, double fo_MHz, const std::string& label) {
  if (x_ohm == 0) return std::nullopt;
  const double w = 2 * std::numbers::pi * fo_MHz * 1e6;
  if (x_ohm > 0) return Element{label, Place::Series, Kind::L, x_ohm / w};
  return Element{label, Place::Series, Kind::C, -1 / (w * x_ohm)};
}

// Compares the parallel equivalent resistances, 1/Re(1/Z), because a PI has its shunt parts across
// the terminations. For 50 and 200 ohm the result is sqrt(4 - 1) = 1.732. Both real parts must be
// above 0.
double pi_lowest_q(cplx source, cplx load) {
  const double rs = 1 / (1.0 / source).real(), rl = 1 / (1.0 / load).real();
  return std::sqrt(std::max(rs, rl) / std::min(rs, rl) - 1);
}

// Same ratio, but of the series resistances, since a T's outer parts are in series with the
// terminations.
double t_lowest_q(cplx source, cplx load) {
  return std::sqrt(std::max(source.real(), load.real()) / std::min(source.real(), load.real()) - 1);
}

namespace {

// One element of a network, as a reactance (series) or a susceptance (shunt) at w.
struct Step {
  Place place;
  double x;  // ohm for a series element, siemens for a shunt one
};

struct Builder {
  double w;
  double series_floor, shunt_floor;  // below these an element is no element at all

  // The network of the steps from port 1, or nothing when a step is degenerate.
  Network build(const std::vector<Step>& steps, const std::string& name) const {
    Network net;
    net.name = name;
    std::map<char, int> count;
    for (const Step& s : steps) {
      const bool series = s.place == Place::Series;
      // Rounding can leave a tiny remainder where no part is needed; without this test it would
      // become an absurdly large or small component.
      if (std::fabs(s.x) <= (series ? series_floor : shunt_floor)) continue;
      Element e;
      e.place = s.place;
      if (series) {
        e.kind = s.x > 0 ? Kind::L : Kind::C;
        e.value = s.x > 0 ? s.x / w : -1 / (w * s.x);
      } else {
        // A positive susceptance is a capacitor and a negative one an inductor, the reverse of the
        // series case, though the value formulas come out the same.
        e.kind = s.x > 0 ? Kind::C : Kind::L;
        e.value = s.x > 0 ? s.x / w : -1 / (w * s.x);
      }
      const char letter = e.kind == Kind::L ? 'L' : 'C';
      e.label = std::string(1, letter) + std::to_string(++count[letter]);
      net.elements.push_back(std::move(e));
    }
    return net;
  }
};

// "lowpass" when every series part is an L and every shunt one a C,
// "highpass" the other way round, else the kinds from port 1.
std::string form_of(const Network& net) {
  bool low = true, high = true;
  std::string kinds;
  for (const Element& e : net.elements) {
    const bool l = e.kind == Kind::L;
    low = low && (e.place == Place::Series ? l : !l);
    high = high && (e.place == Place::Series ? !l : l);
    kinds += std::string(kinds.empty() ? "" : "-") + (l ? "L" : "C");
  }
  // A lone part would pass one of the two tests trivially, so it is named by its kind instead.
  if (net.elements.size() < 2) return kinds;
  return low ? "lowpass" : high ? "highpass" : kinds;
}

std::string lower(std::string s) {
  std::string o;
  for (char ch : s)
    if (ch != '-') o += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return o;
}

// Both roots of a square: +r and -r, one when r is 0, none when the square is negative.
std::vector<double> roots(double square) {
  if (square < 0) return {};
  const double r = std::sqrt(square);
  // One root, not two, keeps the callers from adding the same network twice.
  if (r == 0) return {0.0};
  return {r, -r};
}

}  // namespace

MatchResult design_match(const MatchRequest& req) {
  // Written as a negated comparison so that NaN is refused too.
  if (!(req.fo_MHz > 0) || !std::isfinite(req.fo_MHz)) throw std::domain_error("FO must be above 0 MHz");
  if (!(req.load.real() > 0)) throw std::domain_error("the load's resistance must be above 0 ohm");
  if (!(req.source.real() > 0)) throw std::domain_error("the source's resistance must be above 0 ohm");
  const cplx zs = req.source, zl = req.load;
  const cplx zt = std::conj(zs), yt = 1.0 / zt, ys = 1.0 / zs, yl = 1.0 / zl;
  const double w = 2 * std::numbers::pi * req.fo_MHz * 1e6;
  const double scale = std::abs(zs) + std::abs(zl);
  // The floors scale with the terminations, in ohm for series parts and siemens for shunt ones, so
  // the cut-off is relative at any impedance level.
  const Builder b{w, 1e-10 * scale, 1e-10 * (1 / std::abs(zs) + 1 / std::abs(zl))};

  MatchResult out;
  out.pi_min_q = pi_lowest_q(zs, zl);
  out.t_min_q = t_lowest_q(zs, zl);
  std::map<std::string, int> seen;
  // Builds one solution, names it and stores it. When all its steps fall below the floors, it only
  // sets already_matched.
  auto add = [&](Topology topo, const std::vector<Step>& steps, const std::string& prefix, const std::string& suffix,
                 double q) {
    MatchNetwork m;
    m.topology = topo;
    m.design_q = q;
    m.net = b.build(steps, "");
    if (m.net.elements.empty()) {
      out.already_matched = true;
      return;
    }
    m.form = form_of(m.net);
    std::string tag = prefix + "-" + (m.form == "lowpass" || m.form == "highpass" ? m.form : lower(m.form)) + suffix;
    // Different root choices can share a form; the second gets "-2", the third "-3", so tags stay
    // distinct.
    if (const int n = ++seen[tag]; n > 1) tag += "-" + std::to_string(n);
    m.tag = tag;
    m.net.name = "match " + tag;
    m.net.source_ohm = zs.real();
    m.net.load_ohm = zl.real();
    m.net.source_reactance = reactance_at(zs.imag(), req.fo_MHz, "XSOURCE");
    m.net.load_reactance = reactance_at(zl.imag(), req.fo_MHz, "XLOAD");
    m.net.band_low_MHz = m.net.band_high_MHz = req.fo_MHz;
    out.networks.push_back(std::move(m));
  };

  if (req.want_l) {
    // Series part at port 1, shunt part across the load.
    for (double bb : roots(yl.real() / zt.real() - yl.real() * yl.real())) {
      const double x1 = zt.imag() - (1.0 / cplx(yl.real(), bb)).imag();
      add(Topology::L, {{Place::Series, x1}, {Place::Shunt, bb - yl.imag()}}, "l", "-series-first", 0);
    }
    // Shunt part at port 1, series part next to the load.
    for (double x : roots(zl.real() / yt.real() - zl.real() * zl.real())) {
      const double b1 = yt.imag() - (1.0 / cplx(zl.real(), x)).imag();
      add(Topology::L, {{Place::Shunt, b1}, {Place::Series, x - zl.imag()}}, "l", "-shunt-first", 0);
    }
  }

  // Uses the lowest Q when none was asked for. The small tolerance admits a request that misses
  // the limit by rounding, and the final max lifts it to the limit.
  auto q_for = [&](double lowest, const char* name, std::string& refused) -> std::optional<double> {
    const double q = req.q.value_or(lowest);
    if (q < lowest * (1 - 1e-12)) {
      char buf[200];
      std::snprintf(buf, sizeof buf, "a %s network here needs a loaded Q of at least %.4g (asked for %g)", name,
                    std::ceil(lowest * 1e4) / 1e4, q);
      refused = buf;
      return std::nullopt;
    }
    return std::max(q, lowest);
  };

  if (req.want_pi) {
    if (const auto q = q_for(out.pi_min_q, "PI", out.pi_refused)) {
      const double rmax = std::max(1 / ys.real(), 1 / yl.real());
      // The virtual resistance lies below both terminations. With 50 and 200 ohm at Q 3 it is
      // 200/10 = 20 ohm.
      const double rv = rmax / (*q * *q + 1);
      const double gv = 1 / rv;
      // Each side's shunt part brings its conductance to the virtual resistance's.
      for (double bs : roots(ys.real() * (gv - ys.real())))
        for (double bl : roots(yl.real() * (gv - yl.real()))) {
          // Each shunt side seen in series form has reactance -xa or -xb, so a series part of xa +
          // xb cancels both.
          const double xa = bs / (ys.real() * ys.real() + bs * bs);
          const double xb = bl / (yl.real() * yl.real() + bl * bl);
          add(Topology::Pi, {{Place::Shunt, bs - ys.imag()}, {Place::Series, xa + xb}, {Place::Shunt, bl - yl.imag()}},
              "pi", "", *q);
        }
    }
  }
  if (req.want_t) {
    if (const auto q = q_for(out.t_min_q, "T", out.t_refused)) {
      // The dual of the PI: the virtual resistance lies above both terminations, 50 * 10 = 500 ohm
      // for 50 and 200 ohm at Q 3.
      const double rv = std::min(zs.real(), zl.real()) * (*q * *q + 1);
      for (double xs : roots(zs.real() * (rv - zs.real())))
        for (double xl : roots(zl.real() * (rv - zl.real()))) {
          const double ba = xs / (zs.real() * zs.real() + xs * xs);
          const double bb = xl / (zl.real() * zl.real() + xl * xl);
          add(Topology::T, {{Place::Series, xs - zs.imag()}, {Place::Shunt, ba + bb}, {Place::Series, xl - zl.imag()}},
              "t", "", *q);
        }
    }
  }
  return out;
}

// Walks from the load to port 1, folding each element into z. The value after the first element is
// the input port, not an inner node, so it counts only when there are fewer than two elements.
double loaded_q(const Network& net, double f_MHz) {
  const double w = 2 * std::numbers::pi * f_MHz * 1e6;
  auto q_of = [](cplx z) { return z.real() > 0 ? std::fabs(z.imag()) / z.real() : INFINITY; };
  cplx z = load_impedance(net, f_MHz);
  const double at_load = q_of(z);
  double q = 0;
  const std::size_t n = net.elements.size();
  for (std::size_t k = n; k-- > 0;) {
    const Element& e = net.elements[k];
    const cplx ze = element_impedance(e, w);
    z = e.place == Place::Series ? z + ze : 1.0 / (1.0 / z + 1.0 / ze);
    if (k > 0) q = std::max(q, q_of(z));
  }
  if (n < 2) q = std::max(at_load, q_of(z));
  return q;
}

// The edges are 3.0103 dB, half power, below the response at fo itself, so loss already present at
// fo does not shift them.
Bandwidth bandwidth_3db(const Network& net, double fo_MHz) {
  const double at_fo = respond(net, fo_MHz).insertion_loss_dB;
  auto over = [&](double f) { return respond(net, f).insertion_loss_dB >= at_fo + 3.0103; };
  auto edge = [&](double step) -> std::optional<double> {
    double inside = fo_MHz;
    // Steps by 1 % of frequency, downwards or upwards, keeping the last point still inside the
    // band.
    for (double f = fo_MHz * step; f / fo_MHz < 1000 && fo_MHz / f < 1000; f *= step) {
      if (over(f)) {
        double a = inside, b = f;
        for (int i = 0; i < 60; ++i) {
          // Bisects with the geometric mean, which suits a ratio scale and works whichever of a
          // and b is higher.
          const double m = std::sqrt(a * b);
          (over(m) ? b : a) = m;
        }
        return std::sqrt(a * b);
      }
      inside = f;
    }
    return std::nullopt;
  };
  return {edge(1 / 1.01), edge(1.01)};
}

}  // namespace rfdesk
