// SPDX-License-Identifier: MIT
#include "twoport.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <stdexcept>

namespace rfdesk {

namespace {

// Moves network data between parameter forms, chains networks and prints Touchstone text, with S
// as the hub: a two-port conversion goes to S at the old references, is renormalised to the new
// ones, then goes to the wanted form. Chaining takes each network through S to ABCD, multiplies in
// order and returns to S. A form that does not exist shows up as a zero determinant or a
// non-finite element, both raised as std::domain_error; s_to and to_s reword it with the form's
// name, and convert adds the frequency. References must be positive, since their roots and ratios
// are taken.
Mat2 inverse(const Mat2& m) {
  const cplx det = m[0] * m[3] - m[1] * m[2];
  if (det == cplx{}) throw std::domain_error("singular matrix");
  return {m[3] / det, -m[1] / det, -m[2] / det, m[0] / det};
}

const Mat2 kI{cplx{1}, cplx{}, cplx{}, cplx{1}};

// With sign = -1 this subtracts b from a, so add(kI, s, -1) is I - S and the order of the operands
// matters.
Mat2 add(const Mat2& a, const Mat2& b, double sign = 1) {
  return {a[0] + sign * b[0], a[1] + sign * b[1], a[2] + sign * b[2], a[3] + sign * b[3]};
}

// The hybrid and ABCD formulas divide without testing the divisor, so a zero divisor surfaces here
// as an infinity or a NaN.
void finite(const Mat2& m, const char* what) {
  for (const cplx& x : m)
    if (!std::isfinite(x.real()) || !std::isfinite(x.imag()))
      throw std::domain_error(std::string("the network has no ") + what + " form");
}

// Normalised hybrid from S; the swapped network gives G.
Mat2 s_to_h_normalised(const Mat2& s) {
  const cplx s12s21 = s[1] * s[2];
  // A through (S11 = S22 = 0, S12 = S21 = 1) has d = 2, giving h11 = 0, h12 = 1, h21 = -1 and h22
  // = 0; h21 is negative because both port currents count as flowing inward.
  const cplx d = (1.0 - s[0]) * (1.0 + s[3]) + s12s21;
  return {((1.0 + s[0]) * (1.0 + s[3]) - s12s21) / d, 2.0 * s[1] / d, -2.0 * s[2] / d,
          ((1.0 - s[0]) * (1.0 - s[3]) - s12s21) / d};
}

// Undoes s_to_h_normalised: the through's h = {0, 1, -1, 0} has h12h21 = -1 and d = 2, so S11 =
// (-1 + 1) / 2 = 0 and S21 = 2 / 2 = 1.
Mat2 h_normalised_to_s(const Mat2& h) {
  const cplx h12h21 = h[1] * h[2];
  const cplx d = (h[0] + 1.0) * (h[3] + 1.0) - h12h21;
  return {((h[0] - 1.0) * (h[3] + 1.0) - h12h21) / d, 2.0 * h[1] / d, -2.0 * h[2] / d,
          ((1.0 + h[0]) * (1.0 - h[3]) + h12h21) / d};
}

// Puts the units back: h11 is an impedance at port 1, h22 an admittance at port 2, and the ratios
// h12 and h21 both scale by sqrt(r1 / r2), which is 2 for 200 and 50 ohm. h_to_s must divide out
// the same factors.
Mat2 s_to_h(const Mat2& s, double r1, double r2) {
  const Mat2 h = s_to_h_normalised(s);
  const double k = std::sqrt(r1 / r2);
  return {h[0] * r1, h[1] * k, h[2] * k, h[3] / r2};
}

Mat2 h_to_s(const Mat2& h, double r1, double r2) {
  const double k = std::sqrt(r2 / r1);
  return h_normalised_to_s({h[0] / r1, h[1] * k, h[2] * k, h[3] * r2});
}

// Reversing the array exchanges rows and columns at once: 11 trades with 22 and 12 with 21. A
// second call restores the matrix.
Mat2 swap_ports(const Mat2& m) { return {m[3], m[2], m[1], m[0]}; }

}  // namespace

Mat2 multiply(const Mat2& a, const Mat2& b) {
  return {a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2],
          a[2] * b[1] + a[3] * b[3]};
}

Param param_from_text(const std::string& text) {
  std::string t;
  // Without the cast, a byte above 127 could reach std::tolower as a negative int, which is
  // undefined behaviour.
  for (char c : text) t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (t == "s") return Param::S;
  if (t == "y") return Param::Y;
  if (t == "z") return Param::Z;
  if (t == "h") return Param::H;
  if (t == "g") return Param::G;
  if (t == "abcd") return Param::ABCD;
  throw std::invalid_argument("'" + text + "' is not s, y, z, h, g or abcd");
}

const char* param_name(Param p) {
  switch (p) {
    case Param::S: return "S";
    case Param::Y: return "Y";
    case Param::Z: return "Z";
    case Param::H: return "H";
    case Param::G: return "G";
    case Param::ABCD: return "ABCD";
  }
  return "";
}

namespace {
// Declared ahead for s_to and to_s; the unnamed namespace reopened below is the same one, so the
// definitions there match.
Mat2 s_to_form(Param to, const Mat2& s, double r1, double r2);
Mat2 form_to_s(Param from, const Mat2& m, double r1, double r2);
}  // namespace

// A singular matrix on the way means the form does not exist.
Mat2 s_to(Param to, const Mat2& s, double r1, double r2) {
  try {
    return s_to_form(to, s, r1, r2);
  } catch (const std::domain_error&) {
    throw std::domain_error(std::string("the network has no ") + param_name(to) + " form");
  }
}

// The inner text, "singular matrix" or the one from finite, is replaced, so the caller reads which
// form failed.
Mat2 to_s(Param from, const Mat2& m, double r1, double r2) {
  try {
    return form_to_s(from, m, r1, r2);
  } catch (const std::domain_error&) {
    throw std::domain_error(std::string("the ") + param_name(from) + "-parameters have no S form");
  }
}

namespace {

Mat2 s_to_form(Param to, const Mat2& s, double r1, double r2) {
  const double r[2] = {r1, r2};
  Mat2 out;
  switch (to) {
    case Param::S:
      return s;
    case Param::Z: {
      // The product is Z normalised to the references. Element i lies in row i / 2 and column i %
      // 2, so i = 1 scales by sqrt(r1 * r2) and i = 3 by r2.
      const Mat2 z = multiply(add(kI, s), inverse(add(kI, s, -1)));
      for (int i = 0; i < 4; ++i) out[i] = z[i] * std::sqrt(r[i / 2] * r[i % 2]);
      break;
    }
    case Param::Y: {
      const Mat2 y = multiply(add(kI, s, -1), inverse(add(kI, s)));
      for (int i = 0; i < 4; ++i) out[i] = y[i] / std::sqrt(r[i / 2] * r[i % 2]);
      break;
    }
    case Param::ABCD: {
      const cplx s12s21 = s[1] * s[2];
      // With S21 = 0 nothing reaches port 2, d is zero and the elements come out non-finite, which
      // the check after the switch turns into an exception.
      const cplx d = 2.0 * s[2];
      out = {std::sqrt(r1 / r2) * ((1.0 + s[0]) * (1.0 - s[3]) + s12s21) / d,
             std::sqrt(r1 * r2) * ((1.0 + s[0]) * (1.0 + s[3]) - s12s21) / d,
             ((1.0 - s[0]) * (1.0 - s[3]) - s12s21) / d / std::sqrt(r1 * r2),
             std::sqrt(r2 / r1) * ((1.0 - s[0]) * (1.0 + s[3]) + s12s21) / d};
      break;
    }
    case Param::H:
      out = s_to_h(s, r1, r2);
      break;
    case Param::G:
      // G is H seen from the other side, so the ports are swapped before and after, and the
      // references must be passed swapped as well.
      out = swap_ports(s_to_h(swap_ports(s), r2, r1));
      break;
  }
  finite(out, param_name(to));
  return out;
}

Mat2 form_to_s(Param from, const Mat2& m, double r1, double r2) {
  const double r[2] = {r1, r2};
  Mat2 out;
  switch (from) {
    case Param::S:
      return m;
    case Param::Z: {
      Mat2 z;
      for (int i = 0; i < 4; ++i) z[i] = m[i] / std::sqrt(r[i / 2] * r[i % 2]);
      out = multiply(add(z, kI, -1), inverse(add(z, kI)));
      break;
    }
    case Param::Y: {
      Mat2 y;
      for (int i = 0; i < 4; ++i) y[i] = m[i] * std::sqrt(r[i / 2] * r[i % 2]);
      out = multiply(add(kI, y, -1), inverse(add(kI, y)));
      break;
    }
    case Param::ABCD: {
      const cplx A = m[0], B = m[1], C = m[2], D = m[3];
      // For a 50 ohm series resistor between 50 ohm ports (A = D = 1, B = 50, C = 0), d = 50 + 50
      // + 0 + 50 = 150, so S11 = 50 / 150 = 1/3 and S21 = 100 / 150 = 2/3. A reciprocal network
      // has AD - BC = 1, which makes S12 equal S21.
      const cplx d = A * r2 + B + C * r1 * r2 + D * r1;
      const double root = std::sqrt(r1 * r2);
      out = {(A * r2 + B - C * r1 * r2 - D * r1) / d, 2.0 * (A * D - B * C) * root / d, 2.0 * root / d,
             (-A * r2 + B - C * r1 * r2 + D * r1) / d};
      break;
    }
    case Param::H:
      out = h_to_s(m, r1, r2);
      break;
    case Param::G:
      out = swap_ports(h_to_s(swap_ports(m), r2, r1));
      break;
  }
  finite(out, "S");
  return out;
}

}  // namespace

// Equal old and new references give G = 0 and k = 1, leaving S as it was. Going from 50 to 75 ohm,
// g = 25 / 125 = 0.2, so a port with S11 = 0 and no transmission becomes -0.2, the mismatch of 50
// ohm seen from 75. A singular I - G S throws std::domain_error.
Mat2 renormalise(const Mat2& s, double r1, double r2, double n1, double n2) {
  // New waves from old: a' = k (a - G b), b' = k (b - G a), so
  // S' = k (S - G)(I - G S)^-1 k^-1 with diagonal k and G.
  const double g[2] = {(n1 - r1) / (n1 + r1), (n2 - r2) / (n2 + r2)};
  const double k[2] = {(r1 + n1) / (2 * std::sqrt(r1 * n1)), (r2 + n2) / (2 * std::sqrt(r2 * n2))};
  const Mat2 G{cplx{g[0]}, cplx{}, cplx{}, cplx{g[1]}};
  const Mat2 t = multiply(add(s, G, -1), inverse(add(kI, multiply(G, s), -1)));
  Mat2 out;
  for (int i = 0; i < 4; ++i) out[i] = k[i / 2] * t[i] / k[i % 2];
  return out;
}

namespace {

std::string mhz(double f_Hz) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g", f_Hz / 1e6);
  return buf;
}

std::string ghz(double v) {
  char buf[64];
  // Fifteen digits hide the rounding left by the conversions: 0.1 + 0.2 prints as 0.3. Negative
  // zero compares equal to 0, so it prints without a sign.
  std::snprintf(buf, sizeof buf, "%.15g", v == 0 ? 0.0 : v);
  return buf;
}

std::string where(double f_Hz) { return " at " + mhz(f_Hz) + " MHz"; }

}  // namespace

TwoPortData convert(const TwoPortData& d, Param to, std::array<double, 2> reference) {
  TwoPortData out = d;
  out.param = to;
  out.reference = reference;
  if (d.ports == 1) {
    if (to != Param::S && to != Param::Z && to != Param::Y)
      throw std::invalid_argument(std::string("a 1-port network has no ") + param_name(to) + " form");
    for (std::size_t i = 0; i < d.data.size(); ++i) {
      const double r = d.reference[0];
      cplx z;
      const cplx v = d.data[i][0];
      // One-port values pass through the impedance z instead of S: S = 0.2 at 50 ohm gives z = 50
      // * 1.2 / 0.8 = 75, which is S = 0 at a new reference of 75. Only the first reference of
      // each pair is used.
      if (d.param == Param::S) z = r * (1.0 + v) / (1.0 - v);
      else if (d.param == Param::Z) z = v;
      else if (d.param == Param::Y) z = 1.0 / v;
      else throw std::invalid_argument("a 1-port file holds S, Y or Z");
      const double n = reference[0];
      const cplx res = to == Param::Z ? z : to == Param::Y ? 1.0 / z : (z - n) / (z + n);
      if (!std::isfinite(res.real()) || !std::isfinite(res.imag()))
        throw std::domain_error(std::string("the network has no ") + param_name(to) + " form" + where(d.f_Hz[i]));
      out.data[i] = {res, {}, {}, {}};
    }
    return out;
  }
  for (std::size_t i = 0; i < d.data.size(); ++i) {
    try {
      // Even a form converted to itself goes through S, so data without an S form is refused. The
      // last step must use the new references, because that is what sn is referred to.
      const Mat2 s = to_s(d.param, d.data[i], d.reference[0], d.reference[1]);
      const Mat2 sn = renormalise(s, d.reference[0], d.reference[1], reference[0], reference[1]);
      out.data[i] = s_to(to, sn, reference[0], reference[1]);
    } catch (const std::domain_error& e) {
      throw std::domain_error(e.what() + where(d.f_Hz[i]));
    }
  }
  return out;
}

TwoPortData cascade(const std::vector<TwoPortData>& chain) {
  if (chain.empty()) throw std::invalid_argument("nothing to cascade");
  for (const TwoPortData& d : chain) {
    if (d.ports != 2) throw std::invalid_argument("only 2-port networks cascade");
    if (d.f_Hz != chain[0].f_Hz) {
      // Sizes are compared first, so the lambda never indexes past the end. Each frequency may
      // differ from the first network's by one part in 1e9, 0.1 Hz at 100 MHz, which absorbs
      // rounding from files in different units.
      const bool same = d.f_Hz.size() == chain[0].f_Hz.size() && [&] {
        for (std::size_t i = 0; i < d.f_Hz.size(); ++i)
          if (std::fabs(d.f_Hz[i] - chain[0].f_Hz[i]) > 1e-9 * chain[0].f_Hz[i]) return false;
        return true;
      }();
      if (!same) throw std::invalid_argument("the networks' frequencies differ: cascading needs the same ones in each");
    }
  }
  TwoPortData out = chain[0];
  out.param = Param::S;
  out.reference = {chain.front().reference[0], chain.back().reference[1]};
  // The copy brought the first network's noise and comments, which do not describe the chain.
  out.noise.clear();
  out.comments.clear();
  for (std::size_t i = 0; i < out.f_Hz.size(); ++i) {
    Mat2 m = kI;
    for (const TwoPortData& d : chain) {
      try {
        const Mat2 s = to_s(d.param, d.data[i], d.reference[0], d.reference[1]);
        // ABCD is in ohm and siemens, so networks with different references multiply directly. The
        // product runs from first to last and does not commute. Two 50 ohm series resistors give B
        // = 50 + 50 = 100, which is S21 = 100 / 200 = 0.5 at 50 ohm.
        m = multiply(m, s_to(Param::ABCD, s, d.reference[0], d.reference[1]));
      } catch (const std::domain_error& e) {
        throw std::domain_error(e.what() + where(d.f_Hz[i]));
      }
    }
    out.data[i] = to_s(Param::ABCD, m, out.reference[0], out.reference[1]);
  }
  return out;
}

std::string touchstone_text(const TwoPortData& d0, int version, const std::vector<std::string>& comments) {
  if (d0.param == Param::ABCD) throw std::invalid_argument("Touchstone has no ABCD form: write json or csv");
  if (version != 1 && version != 2) throw std::invalid_argument("Touchstone version 1 or 2");
  TwoPortData d = d0;
  std::vector<std::string> notes = comments;
  const bool unequal = d.ports == 2 && d.reference[0] != d.reference[1];
  if (version == 1 && unequal) {
    // One reference for every port in version 1.
    if (d.param == Param::S) d = convert(d, Param::S, {d.reference[0], d.reference[0]});
    else d.reference = {d.reference[0], d.reference[0]};  // Y, Z, H and G do not depend on it
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "the ports are referred to %s and %s ohm; version 1 has one reference, so these are at %s ohm",
                  ghz(d0.reference[0]).c_str(), ghz(d0.reference[1]).c_str(), ghz(d.reference[0]).c_str());
    notes.push_back(buf);
  }
  const double r = d.reference[0];
  std::string out;
  for (const std::string& c : notes) out += "! " + c + "\n";
  const bool polar = d.param == Param::S;
  if (version == 2) out += "[Version] 2.0\n";
  // For unequal ports in version 2, R carries port 1's value and the [Reference] lines below give
  // both.
  out += std::string("# MHZ ") + param_name(d.param) + (polar ? " MA" : " RI") + " R " + ghz(r) + "\n";
  if (version == 2) {
    out += "[Number of Ports] " + std::to_string(d.ports) + "\n";
    if (d.ports == 2) out += "[Two-Port Data Order] 21_12\n";
    out += "[Number of Frequencies] " + std::to_string(d.f_Hz.size()) + "\n";
    if (d.ports == 2 && !d.noise.empty()) out += "[Number of Noise Frequencies] " + std::to_string(d.noise.size()) + "\n";
    // The values on the next line: some readers take none from the keyword's own.
    if (unequal) out += "[Reference]\n" + ghz(d.reference[0]) + " " + ghz(d.reference[1]) + "\n";
    out += "[Network Data]\n";
  }
  for (std::size_t i = 0; i < d.f_Hz.size(); ++i) {
    Mat2 m = d.data[i];
    // Version 1 holds values normalised to R: 75 ohm at R 50 is written as 1.5, where version 2
    // writes 75. For H and G only the impedance and the admittance scale, as the other two
    // elements are ratios.
    if (version == 1) {
      switch (d.param) {
        case Param::Z: for (cplx& x : m) x /= r; break;
        case Param::Y: for (cplx& x : m) x *= r; break;
        case Param::H: m[0] /= r; m[3] *= r; break;
        case Param::G: m[0] *= r; m[3] /= r; break;
        default: break;
      }
    }
    out += mhz(d.f_Hz[i]);
    // Must agree with the 21_12 keyword above: the second pair written is m[2], which is X21.
    const int order[4] = {0, 2, 1, 3};  // 11 21 12 22
    for (int k = 0; k < (d.ports == 1 ? 1 : 4); ++k) {
      const cplx v = m[order[k]];
      if (polar) out += " " + ghz(std::abs(v)) + " " + ghz(std::arg(v) * 180 / std::numbers::pi);
      else out += " " + ghz(v.real()) + " " + ghz(v.imag());
    }
    out += "\n";
  }
  // Noise rows use magnitude and angle whatever the network's format. The resistance follows the
  // version's rule: 25 ohm at R 50 is 0.5 in version 1 and 25 in version 2.
  if (d.ports == 2 && !d.noise.empty()) {
    if (version == 2) out += "[Noise Data]\n";
    for (const NoisePoint& n : d.noise)
      out += mhz(n.f_Hz) + " " + ghz(n.nf_min_dB) + " " + ghz(std::abs(n.gamma_opt)) + " " +
             ghz(std::arg(n.gamma_opt) * 180 / std::numbers::pi) + " " + ghz(n.rn_ohm / (version == 1 ? r : 1)) + "\n";
  }
  if (version == 2) out += "[End]\n";
  return out;
}

}  // namespace rfdesk
