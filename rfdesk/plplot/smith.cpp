// SPDX-License-Identifier: MIT
#include "rfdesk/smith.h"

#include <plplot/plplot.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "rfdesk/commands.h"
#include "rfdesk/output.h"
#include "rfdesk/plot.h"
#include "rfdesk/plplot/plot_text.h"
#include "rfdesk/plplot/plot_lines.h"

namespace rfdesk {

cplx gamma_of(cplx z, double z0) {
  if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) return 1;
  return (z - z0) / (z + z0);
}

std::vector<cplx> resistance_circle(double r, double z0, int points) {
  // x from -inf to +inf through tan, so the points spread round the circle.
  std::vector<cplx> out;
  for (int i = 0; i <= points; ++i) {
    const double t = -std::numbers::pi / 2 + std::numbers::pi * i / points;
    out.push_back(i == 0 || i == points ? cplx{1} : gamma_of({r, z0 * std::tan(t)}, z0));
  }
  return out;
}

std::vector<cplx> reactance_arc(double x, double z0, int points) {
  // r from 0 to +inf.
  std::vector<cplx> out;
  for (int i = 0; i <= points; ++i) {
    const double t = std::numbers::pi / 2 * i / points;
    out.push_back(i == points ? cplx{1} : gamma_of({z0 * std::tan(t), x}, z0));
  }
  return out;
}

double chart_reference(const Network& net) { return net.source_ohm > 0 ? net.source_ohm : 50; }

std::vector<Step> network_steps(const Network& net, double f_MHz, double z0, int points) {
  const double w = 2 * std::numbers::pi * f_MHz * 1e6;
  std::vector<Step> steps;
  cplx z = load_impedance(net, f_MHz);
  for (std::size_t k = net.elements.size(); k-- > 0;) {
    const Element& e = net.elements[k];
    const cplx ze = element_impedance(e, w);
    Step s{e.label, e.place, z, z, {}};
    for (int i = 0; i <= points; ++i) {
      const double t = static_cast<double>(i) / points;
      // A series part adds t of its impedance, a shunt part t of its admittance.
      const cplx zi = e.place == Place::Series ? z + t * ze : 1.0 / (1.0 / z + t / ze);
      s.gammas.push_back(gamma_of(zi, z0));
      s.to = zi;
    }
    z = s.to;
    steps.push_back(std::move(s));
  }
  return steps;
}

namespace {

std::string g(double v, int digits = 4) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*g", digits, v);
  return buf;
}

std::string z_text(cplx z) {
  // A part in 1e9 of the whole is rounding, not reactance or resistance.
  const double tiny = 1e-9 * std::abs(z);
  const double x = std::fabs(z.imag()) <= tiny ? 0.0 : z.imag();
  if (std::fabs(z.real()) <= tiny) z.real(0);
  return g(z.real()) + (x < 0 ? "-j" : "+j") + g(std::fabs(x));
}

double fo_of(const Network& net) { return std::sqrt(net.band_low_MHz * net.band_high_MHz); }

// The frequencies marked on the locus: the band's edges, or the sweep's ends
// for a network designed at one frequency.
std::pair<double, double> marked_edges(const Network& net, const std::vector<Response>& rs) {
  if (net.band_high_MHz > net.band_low_MHz) return {net.band_low_MHz, net.band_high_MHz};
  return {rs.front().f_MHz, rs.back().f_MHz};
}

// Colour map 0 from index 6 on: grid, outline, locus, then the steps' colours.
constexpr int kGrid = 6, kOutline = 7, kLocus = 8, kText = 9, kFirstStep = 10, kSteps = 6;
void chart_colours() {
  plscol0(kGrid, 185, 185, 185);
  plscol0(kOutline, 40, 40, 40);
  plscol0(kLocus, 0, 0, 200);
  plscol0(kText, 90, 90, 90);
  const int step[kSteps][3] = {{200, 0, 0}, {0, 140, 0}, {210, 110, 0}, {150, 0, 150}, {0, 140, 140}, {120, 80, 0}};
  for (int i = 0; i < kSteps; ++i) plscol0(kFirstStep + i, step[i][0], step[i][1], step[i][2]);
}

const char* edges_are(const Network& net) {
  return net.band_high_MHz > net.band_low_MHz ? "the band's edges" : "the sweep's ends";
}

}  // namespace

void smith_polyline(const std::vector<cplx>& pts, bool bold) {
  std::vector<PLFLT> x, y;
  for (const cplx& p : pts) x.push_back(p.real()), y.push_back(p.imag());
  if (bold)
    bold_line(x, y);
  else
    plline(static_cast<PLINT>(x.size()), x.data(), y.data());
}

// A label beside a point: away from the centre, or towards it near the rim,
// so it stays on the chart; `turn` turns the direction (radians) to keep two
// labels of one point apart.
void smith_label(cplx gamma, const std::string& text, double turn) {
  cplx d = std::abs(gamma) > 0.05 ? gamma / std::abs(gamma) : cplx{0, 1};
  if (std::abs(gamma) > 0.7) d = -d;
  d *= std::polar(1.0, turn);
  const cplx p = gamma + 0.07 * d;
  point_text(p.real(), p.imag() - 0.015, 1, 0, d.real() >= 0 ? 0 : 1, text.c_str());
}

void smith_mark(cplx gamma, int symbol, const std::string& label, double turn) {
  PLFLT x = gamma.real(), y = gamma.imag();
  plpoin(1, &x, &y, symbol);
  smith_label(gamma, label, turn);
}

void draw_smith_grid(double z0, double pixel_aspect) {
  chart_colours();
  plsfont(PL_FCI_SANS, PL_FCI_UPRIGHT, PL_FCI_MEDIUM);
  pladv(0);
  // Square on the page as it is seen: plvpas takes the aspect in device units.
  plvpas(0.01, 0.64, 0.03, 0.93, 1.0 / pixel_aspect);
  plwind(-1.12, 1.12, -1.12, 1.12);

  // Grid: circles of constant resistance and arcs of constant reactance.
  set_colour(kGrid);
  plwidth(1);
  const double grid[] = {0.2, 0.5, 1, 2, 5};
  for (double r : grid) smith_polyline(resistance_circle(r * z0, z0, 240));
  for (double x : grid) {
    smith_polyline(reactance_arc(x * z0, z0, 240));
    smith_polyline(reactance_arc(-x * z0, z0, 240));
  }
  {
    PLFLT x[2] = {-1, 1}, y[2] = {0, 0};
    plline(2, x, y);
  }
  set_colour(kOutline);
  plwidth(1.5);
  smith_polyline(resistance_circle(0, z0, 720));
  plwidth(1);

  // The circles' values in ohm: resistance along the real axis, reactance
  // just outside the rim.
  set_colour(kText);
  plschr(0, 0.62);
  for (double r : grid) {
    const cplx p = gamma_of({r * z0, 0}, z0);
    point_text(p.real() + 0.01, 0.015, 1, 0, 0, g(r * z0, 3).c_str());
  }
  for (double x : grid)
    for (double sign : {1.0, -1.0}) {
      const cplx p = gamma_of({0, sign * x * z0}, z0);
      const double a = std::arg(p);
      point_text(1.06 * std::cos(a), 1.06 * std::sin(a) - 0.02, 1, 0, 0.5,
             ((sign > 0 ? "+j" : "-j") + g(x * z0, 3)).c_str());
    }
}

void draw_smith(const Network& net, const std::vector<Response>& rs, double pixel_aspect) {
  const double z0 = chart_reference(net), fo = fo_of(net);
  draw_smith_grid(z0, pixel_aspect);

  // Each part's step at FO, from the load to the input.
  const std::vector<Step> steps = network_steps(net, fo, z0, 120);
  plwidth(2.2);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    set_colour(kFirstStep + static_cast<int>(i % kSteps));
    smith_polyline(steps[i].gammas, true);
    plschr(0, 0.75);
    smith_label(steps[i].gammas[steps[i].gammas.size() / 2], steps[i].label, 0.6);
  }

  // The input impedance across the sweep.
  std::vector<cplx> locus;
  for (const Response& r : rs) locus.push_back(gamma_of(r.z_in, z0));
  set_colour(kLocus);
  plwidth(2.2);
  smith_polyline(locus, true);
  plwidth(1);

  // Marks: source and load, FO and the band's edges on the locus.
  set_colour(1);
  plschr(0, 0.7);
  plssym(0, 1.3);
  const cplx zs = source_impedance(net, fo), zl = load_impedance(net, fo);
  smith_mark(gamma_of(zs, z0), 6, "source", -0.9);
  smith_mark(gamma_of(zl, z0), 7, "load", -0.5);
  if (net.complex_terminations() && std::abs(gamma_of(std::conj(zs), z0) - gamma_of(zs, z0)) > 1e-3)
    smith_mark(gamma_of(std::conj(zs), z0), 11, "match", 0.9);
  set_colour(kLocus);
  smith_mark(gamma_of(respond(net, fo).z_in, z0), 4, "FO", 2.2);
  const auto [e1, e2] = marked_edges(net, rs);
  smith_mark(gamma_of(respond(net, e1).z_in, z0), 2, "F1", 0.35);
  smith_mark(gamma_of(respond(net, e2).z_in, z0), 2, "F2", -0.35);

  // The legend, at the right of the chart.
  plvpor(0.66, 0.99, 0.04, 0.92);
  plwind(0, 1, 0, 1);
  plschr(0, 0.8);
  set_colour(1);
  point_text(0, 0.97, 1, 0, 0, plot_title(net.name).c_str());
  plschr(0, 0.7);
  point_text(0, 0.91, 1, 0, 0, ("chart against " + g(z0) + " ohm").c_str());
  double y = 0.83;
  auto entry = [&](int colour, const std::string& text) {
    PLFLT x[2] = {0, 0.12}, yy[2] = {y, y};
    set_colour(colour);
    plwidth(2.2);
    bold_line({x[0], x[1]}, {yy[0], yy[1]});
    plwidth(1);
    set_colour(1);
    point_text(0.16, y - 0.012, 1, 0, 0, text.c_str());
    y -= 0.06;
  };
  entry(kLocus, "Zin, " + g(rs.front().f_MHz) + " to " + g(rs.back().f_MHz) + " MHz");
  for (std::size_t i = 0; i < steps.size(); ++i)
    entry(kFirstStep + static_cast<int>(i % kSteps),
          steps[i].label + (steps[i].place == Place::Series ? " series" : " shunt") + " at FO");
  y -= 0.02;
  plschr(0, 0.65);
  for (const std::string& line : {"source " + z_text(zs) + " (square)", "load " + z_text(zl) + " (triangle)",
                                  "FO " + g(fo) + " MHz (circle)", "F1, F2 (+): " + g(e1) + ", " + g(e2) + " MHz,", std::string("  ") + edges_are(net)}) {
    point_text(0, y, 1, 0, 0, line.c_str());
    y -= 0.05;
  }
}

std::vector<std::string> smith_captions(const Network& net, const std::vector<Response>& rs) {
  const double z0 = chart_reference(net), fo = fo_of(net);
  std::vector<std::string> out;
  out.push_back("Smith chart: " + safe_text(net.name) + ", against " + g(z0) + " ohm; Zin from " + g(rs.front().f_MHz) +
                " to " + g(rs.back().f_MHz) + " MHz (blue)");
  out.push_back("  circles r = " + g(0.2 * z0, 3) + ", " + g(0.5 * z0, 3) + ", " + g(z0, 3) + ", " + g(2 * z0, 3) +
                ", " + g(5 * z0, 3) + " ohm; arcs x = +-" + g(0.2 * z0, 3) + " ... +-" + g(5 * z0, 3) + " ohm");
  out.push_back("  source " + z_text(source_impedance(net, fo)) + " ohm (square), load " +
                z_text(load_impedance(net, fo)) + " ohm (triangle)");
  const auto [e1, e2] = marked_edges(net, rs);
  out.push_back("  Zin at FO " + g(fo) + " MHz (circle): " + z_text(respond(net, fo).z_in) + " ohm; at F1 " + g(e1) +
                " MHz: " + z_text(respond(net, e1).z_in) + "; at F2 " + g(e2) + " MHz: " +
                z_text(respond(net, e2).z_in) + " (" + edges_are(net) + ")");
  std::string steps = "  steps at FO from the load:";
  for (const Step& s : network_steps(net, fo, z0, 2))
    steps += " " + s.label + (s.place == Place::Series ? " series" : " shunt") + " to " + z_text(s.to) + ";";
  out.push_back(steps);
  return out;
}

void plot_smith(const std::string& path, const Network& net, const std::vector<Response>& rs) {
  if (rs.empty()) throw UsageError("--plot needs a sweep of at least one point");
  plot_picture(
      path, [&](double aspect) { draw_smith(net, rs, aspect); }, 1000, 720, smith_captions(net, rs));
}

}  // namespace rfdesk
