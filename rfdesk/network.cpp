// SPDX-License-Identifier: MIT
#include "network.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace rfdesk {

cplx element_impedance(const Element& e, double w) {
  switch (e.kind) {
    case Kind::R:
      return {e.value, 0};
    case Kind::L:
      return {e.loss_ohm, w * e.value};
    case Kind::C:
      return {e.loss_ohm, -1 / (w * e.value)};
  }
  return {};
}

Abcd chain_matrix(const Network& net, double f_MHz) {
  const double w = 2 * std::numbers::pi * f_MHz * 1e6;
  Abcd m;
  for (const Element& e : net.elements) {
    const cplx z = element_impedance(e, w);
    if (e.place == Place::Series) {
      // m * [1 z; 0 1]
      m = {m.A, m.A * z + m.B, m.C, m.C * z + m.D};
    } else {
      // m * [1 0; 1/z 1]
      const cplx y = 1.0 / z;
      m = {m.A + m.B * y, m.B, m.C + m.D * y, m.D};
    }
  }
  return m;
}

SMatrix s_parameters(const Abcd& m, double z1, double z2) {
  const cplx d = m.A * z2 + m.B + m.C * z1 * z2 + m.D * z1;
  const double root = std::sqrt(z1 * z2);
  return {(m.A * z2 + m.B - m.C * z1 * z2 - m.D * z1) / d, 2.0 * root / d,
          2.0 * (m.A * m.D - m.B * m.C) * root / d, (-m.A * z2 + m.B - m.C * z1 * z2 + m.D * z1) / d};
}

cplx source_impedance(const Network& net, double f_MHz) {
  const double w = 2 * std::numbers::pi * f_MHz * 1e6;
  return net.source_ohm + (net.source_reactance ? element_impedance(*net.source_reactance, w) : cplx{});
}

cplx load_impedance(const Network& net, double f_MHz) {
  const double w = 2 * std::numbers::pi * f_MHz * 1e6;
  if (!net.load_reactance) return net.load_ohm;
  const cplx x = element_impedance(*net.load_reactance, w);
  return net.load_reactance_shunt ? net.load_ohm * x / (net.load_ohm + x) : net.load_ohm + x;
}

SMatrix s_parameters(const Abcd& m, cplx z1, cplx z2) {
  const cplx d = m.A * z2 + m.B + m.C * z1 * z2 + m.D * z1;
  const double root = std::sqrt(z1.real() * z2.real());
  const cplx c1 = std::conj(z1), c2 = std::conj(z2);
  return {(m.A * z2 + m.B - m.C * c1 * z2 - m.D * c1) / d, 2.0 * root / d, 2.0 * (m.A * m.D - m.B * m.C) * root / d,
          (-m.A * c2 + m.B - m.C * z1 * c2 + m.D * z1) / d};
}

namespace {

// With a complex termination: power waves, and the mismatch at the source
// against the conjugate of its impedance.
Response respond_complex(const Network& net, double f_MHz) {
  const Abcd m = chain_matrix(net, f_MHz);
  const cplx zs = source_impedance(net, f_MHz), zl = load_impedance(net, f_MHz);
  Response r;
  r.f_MHz = f_MHz;
  r.s = s_parameters(m, zs, zl);
  r.z_in = (m.A * zl + m.B) / (m.C * zl + m.D);
  r.z_out = (m.D * zs + m.B) / (m.C * zs + m.A);
  const double gamma = std::min(std::abs((r.z_in - std::conj(zs)) / (r.z_in + zs)), 1.0);
  r.insertion_loss_dB = -10 * std::log10(std::norm(r.s.S21));
  r.return_loss_dB = -20 * std::log10(std::max(gamma, 1e-300));
  r.vswr = gamma >= 1 ? INFINITY : (1 + gamma) / (1 - gamma);
  return r;
}

}  // namespace

Response respond(const Network& net, double f_MHz) {
  if (net.complex_terminations()) return respond_complex(net, f_MHz);
  const Abcd m = chain_matrix(net, f_MHz);
  const double zs = net.source_ohm, zl = net.load_ohm;
  Response r;
  r.f_MHz = f_MHz;
  r.s = s_parameters(m, zs, zl);
  const double gain = std::norm(r.s.S21);
  const double gamma = std::min(std::abs(r.s.S11), 1.0);
  r.insertion_loss_dB = -10 * std::log10(gain);
  r.return_loss_dB = -20 * std::log10(std::max(gamma, 1e-300));
  r.vswr = gamma >= 1 ? INFINITY : (1 + gamma) / (1 - gamma);
  r.z_in = (m.A * zl + m.B) / (m.C * zl + m.D);
  r.z_out = (m.D * zs + m.B) / (m.C * zs + m.A);
  return r;
}

SweepSpec parse_sweep(const std::string& text) {
  constexpr int kMostPoints = 1000000;
  constexpr double kHighest_MHz = 1e12;
  SweepSpec s;
  const auto a = text.find(':');
  const auto b = a == std::string::npos ? a : text.find(':', a + 1);
  if (b == std::string::npos) throw std::invalid_argument("sweep wants F1:F2:N");
  std::size_t used = 0;
  try {
    s.f1 = std::stod(text.substr(0, a), &used);
    if (used != a) throw std::invalid_argument("");
    s.f2 = std::stod(text.substr(a + 1, b - a - 1), &used);
    if (used != b - a - 1) throw std::invalid_argument("");
  } catch (const std::exception&) {
    throw std::invalid_argument("sweep wants F1:F2:N, two frequencies in MHz and a count");
  }
  try {
    const long n = std::stol(text.substr(b + 1), &used);
    if (used != text.size() - b - 1) throw std::invalid_argument("");
    s.points = n < 2 || n > kMostPoints ? -1 : static_cast<int>(n);
  } catch (const std::out_of_range&) {
    s.points = -1;
  } catch (const std::exception&) {
    throw std::invalid_argument("sweep wants F1:F2:N, two frequencies in MHz and a whole count of points");
  }
  for (double f : {s.f1, s.f2})
    if (!(f > 0) || !(f <= kHighest_MHz))
      throw std::invalid_argument("sweep frequencies must be above 0 and at most 1e12 MHz");
  if (s.points < 0)
    throw std::invalid_argument("sweep wants 2 to 1000000 points (N is " + text.substr(b + 1) + ")");
  if (s.f1 == s.f2) throw std::invalid_argument("sweep wants two different frequencies (F1 and F2 are equal)");
  s = s.ascending();
  // Adjacent points must stay apart in the files' twelve digits.
  if ((s.f2 - s.f1) / (s.points - 1) < 1e-10 * s.f2)
    throw std::invalid_argument("sweep points closer than 1e-10 of F2 cannot be told apart; take fewer points");
  return s;
}

std::vector<Response> sweep(const Network& net, const SweepSpec& asked) {
  const SweepSpec range = asked.ascending();
  std::vector<Response> out;
  out.reserve(range.points);
  for (int i = 0; i < range.points; ++i) {
    out.push_back(respond(net, range.at(i)));
    out.back().group_delay_s = group_delay(net, range.at(i));
  }
  return out;
}

double group_delay(const Network& net, double f_MHz) {
  // The derivative of log S21 needs no unwrapping of its phase.
  const double h = 1e-5 * f_MHz;
  const cplx zs = source_impedance(net, f_MHz), zl = load_impedance(net, f_MHz);
  auto s21 = [&](double f) { return s_parameters(chain_matrix(net, f), zs, zl).S21; };
  const cplx mid = s21(f_MHz);
  const cplx d = (s21(f_MHz + h) - s21(f_MHz - h)) / mid;
  return -d.imag() / (2 * 2 * std::numbers::pi * h * 1e6);
}

BandFigures band_figures(const Network& net, int samples) {
  BandFigures b{-INFINITY, INFINITY, 1};
  const SweepSpec range{net.band_low_MHz, net.band_high_MHz,
                       net.band_low_MHz == net.band_high_MHz ? 1 : samples};
  for (int i = 0; i < range.points; ++i) {
    const Response r = respond(net, range.at(i));
    b.max_loss_dB = std::max(b.max_loss_dB, r.insertion_loss_dB);
    b.min_loss_dB = std::min(b.min_loss_dB, r.insertion_loss_dB);
    b.max_vswr = std::max(b.max_vswr, r.vswr);
  }
  return b;
}

std::vector<Stress> element_stress(const Network& net, double f_MHz, double p_load_W) {
  const double w = 2 * std::numbers::pi * f_MHz * 1e6;
  // Walk back from the load, whose voltage sets the power.
  cplx v = std::sqrt(2 * p_load_W * net.load_ohm);
  cplx i = v / net.load_ohm;
  if (net.load_reactance && net.load_reactance_shunt) {
    i = v / load_impedance(net, f_MHz);
  } else if (net.load_reactance) {
    i = std::sqrt(2 * p_load_W / net.load_ohm);
    v = i * load_impedance(net, f_MHz);
  }
  std::vector<Stress> out(net.elements.size());
  for (std::size_t k = net.elements.size(); k-- > 0;) {
    const Element& e = net.elements[k];
    const cplx z = element_impedance(e, w);
    out[k].label = e.label;
    if (e.place == Place::Series) {
      const cplx across = i * z;
      out[k].volts_peak = std::abs(across);
      out[k].amps_peak = std::abs(i);
      v += across;
    } else {
      const cplx through = v / z;
      out[k].volts_peak = std::abs(v);
      out[k].amps_peak = std::abs(through);
      i += through;
    }
  }
  return out;
}

}  // namespace rfdesk
