// SPDX-License-Identifier: MIT
// The polylines of a PLplot SVG picture, and the Smith chart's rim on its page.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace rfdesk::testing {

struct Polyline {
  std::string stroke;
  std::vector<std::complex<double>> points;
};

inline std::vector<Polyline> polylines(const std::string& svg) {
  std::vector<Polyline> out;
  const std::regex line(R"re(<polyline[^>]*?stroke="(#[0-9A-Fa-f]{6})"[^>]*?points="([^"]*)")re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), line); it != std::sregex_iterator(); ++it) {
    Polyline p{(*it)[1], {}};
    std::istringstream in((*it)[2].str());
    double x, y;
    char comma;
    while (in >> x >> comma >> y) p.points.emplace_back(x, y);
    out.push_back(std::move(p));
  }
  return out;
}

// The chart's rim (drawn in #282828) as centre and radius on the page.
struct Rim {
  std::complex<double> centre;
  double radius = 0, height = 0;
  std::size_t points = 0;
  // A page point as a reflection coefficient; the page's y grows upwards
  // inside the drawing's flipped group.
  std::complex<double> gamma(std::complex<double> page) const { return (page - centre) / radius; }
};

inline Rim chart_rim(const std::vector<Polyline>& lines) {
  double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
  Rim rim;
  for (const Polyline& p : lines)
    if (p.stroke == "#282828")
      for (const auto& q : p.points) {
        x0 = std::min(x0, q.real()), x1 = std::max(x1, q.real()), y0 = std::min(y0, q.imag()), y1 = std::max(y1, q.imag());
        ++rim.points;
      }
  rim.centre = {(x0 + x1) / 2, (y0 + y1) / 2};
  rim.radius = (x1 - x0) / 2;
  rim.height = (y1 - y0) / 2;
  return rim;
}

}  // namespace rfdesk::testing
