// SPDX-License-Identifier: MIT
// Two-port data over frequency: S, Y, Z, ABCD and H in double precision at
// real reference impedances (one per port), their conversions, and cascading.
#pragma once

#include <array>
#include <complex>
#include <optional>
#include <string>
#include <vector>

namespace rfdesk {

using cplx = std::complex<double>;

// A 2x2 complex matrix, row by row: m[0] = X11, m[1] = X12, m[2] = X21, m[3] = X22.
using Mat2 = std::array<cplx, 4>;

enum class Param { S, Y, Z, H, G, ABCD };
// "s", "y", "z", "h", "g", "abcd", either case; throws std::invalid_argument.
Param param_from_text(const std::string& text);
const char* param_name(Param p);  // "S", "Y", "Z", "H", "G", "ABCD"

// Noise parameters as a Touchstone 2-port file gives them.
struct NoisePoint {
  double f_Hz = 0, nf_min_dB = 0;
  cplx gamma_opt;
  double rn_ohm = 0;  // effective noise resistance, not normalised
};

// A network's data. Y, Z, H, G and ABCD are in ohm and siemens, never
// normalised; S is referred to `reference` (port 1, port 2).
struct TwoPortData {
  int ports = 2;  // 1 or 2; a 1-port keeps its value in m[0]
  Param param = Param::S;
  std::array<double, 2> reference{50, 50};
  std::vector<double> f_Hz;
  std::vector<Mat2> data;
  std::vector<NoisePoint> noise;
  std::vector<std::string> comments;  // the file's comment lines, without "!"
};

// One matrix from S (referred to r1, r2) to `to`, and back. Throws
// std::domain_error when the form does not exist (Z of a series element,
// ABCD of a network with S21 = 0, ...).
Mat2 s_to(Param to, const Mat2& s, double r1, double r2);
Mat2 to_s(Param from, const Mat2& m, double r1, double r2);
// S at new references.
Mat2 renormalise(const Mat2& s, double r1, double r2, double n1, double n2);

// The whole data set in another form (S at `reference` when to is S).
// Throws std::domain_error naming the frequency where a form does not exist.
TwoPortData convert(const TwoPortData& d, Param to, std::array<double, 2> reference);

Mat2 multiply(const Mat2& a, const Mat2& b);

// A then B then ...: the frequencies must agree. S at port 1 of the first
// network's reference and port 2 of the last's. Throws std::invalid_argument.
TwoPortData cascade(const std::vector<TwoPortData>& chain);

// Touchstone text: version 1 or 2. Version 1 has a single reference: S at
// unequal references is renormalised to port 1's and a comment says so.
// ABCD has no Touchstone form (std::invalid_argument).
std::string touchstone_text(const TwoPortData& d, int version, const std::vector<std::string>& comments = {});

}  // namespace rfdesk
