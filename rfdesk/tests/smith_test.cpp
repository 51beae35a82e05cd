// SPDX-License-Identifier: MIT
// The Smith chart by its geometry: the mapping onto the chart, the grid's
// circles, each part's step, and the locus as drawn into an SVG file, every
// point on the circle of its own reflection coefficient.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

#include "rfdesk/match.h"
#include "rfdesk/smith.h"
#include "run_rfdesk.h"
#include "svg_polylines.h"

namespace rfdesk {
namespace {

using C = std::complex<double>;

TEST(SmithChart, MappingAndGridCircles) {
  struct Case {
    C z, gamma;
  } cases[] = {{{50, 0}, {0, 0}}, {{0, 0}, {-1, 0}}, {{INFINITY, 0}, {1, 0}}, {{0, 50}, {0, 1}},
               {{0, -50}, {0, -1}}, {{150, 0}, {0.5, 0}}, {{50, 50}, {0.2, 0.4}}};
  for (const Case& c : cases) EXPECT_LT(std::abs(gamma_of(c.z, 50) - c.gamma), 1e-12) << c.z;
  for (double r : {10.0, 50.0, 250.0}) {
    const double rn = r / 50;
    for (const C& p : resistance_circle(r, 50, 50))
      EXPECT_NEAR(std::abs(p - C{rn / (1 + rn), 0}), 1 / (1 + rn), 1e-9) << r;
  }
  for (double x : {-100.0, 10.0, 250.0}) {
    const double xn = x / 50;
    for (const C& p : reactance_arc(x, 50, 50)) {
      EXPECT_NEAR(std::abs(p - C{1, 1 / xn}), 1 / std::fabs(xn), 1e-9) << x;
      EXPECT_LE(std::abs(p), 1 + 1e-12);
    }
  }
}

TEST(SmithChart, EachStepRunsOnItsCircleFromTheLoadToTheMatch) {
  MatchRequest req;
  req.fo_MHz = 14.2;
  req.source = {25, 10};
  req.load = {12.5, -30};
  req.want_pi = true;
  for (const MatchNetwork& m : design_match(req).networks) {
    const double z0 = chart_reference(m.net);
    const std::vector<Step> steps = network_steps(m.net, req.fo_MHz, z0, 40);
    ASSERT_EQ(steps.size(), m.net.elements.size());
    EXPECT_LT(std::abs(steps.front().from - req.load), 1e-9) << m.tag;
    EXPECT_LT(std::abs(steps.back().to - std::conj(req.source)) / std::abs(req.source), 1e-9) << m.tag;
    for (std::size_t k = 0; k < steps.size(); ++k) {
      const Step& s = steps[k];
      EXPECT_EQ(s.label, m.net.elements[m.net.elements.size() - 1 - k].label);
      if (k > 0) {
        EXPECT_EQ(s.from, steps[k - 1].to);
      }
      for (const C& g : s.gammas) {
        const C z = z0 * (1.0 + g) / (1.0 - g);
        // A lossless series part keeps the resistance, a shunt one the conductance.
        if (s.place == Place::Series)
          EXPECT_NEAR(z.real(), s.from.real(), 1e-9 * std::abs(z)) << m.tag << " " << s.label;
        else
          EXPECT_NEAR((1.0 / z).real(), (1.0 / s.from).real(), 1e-9 * std::abs(1.0 / z)) << m.tag << " " << s.label;
      }
    }
  }
}

using testing::Polyline;
using testing::polylines;

// Impedance into the ladder folded from the load, on its own.
C z_in(const Network& net, C zl, double f_MHz) {
  const double w = 2 * std::numbers::pi * f_MHz * 1e6;
  C z = zl;
  for (std::size_t k = net.elements.size(); k-- > 0;) {
    const Element& e = net.elements[k];
    const C x = e.kind == Kind::L ? C{0, w * e.value} : C{0, -1 / (w * e.value)};
    z = e.place == Place::Series ? z + x : z * x / (z + x);
  }
  return z;
}

TEST(SmithChart, TheDrawnLocusLiesOnTheCirclesOfItsReflectionCoefficients) {
  const auto dir = testing::scratch("smith");
  const std::string svg = (dir / "chart.svg").string();
  const auto r = testing::rfdesk({"match", "--fo", "14.2", "--source", "50", "--load", "12.5-j30", "--topology", "pi", "--q",
                         "5", "--sweep", "5:40:141", "--plot", "smith:" + svg});
  ASSERT_EQ(r.status, 0) << r.err;
  MatchRequest req;
  req.fo_MHz = 14.2;
  req.load = {12.5, -30};
  req.want_l = false;
  req.want_pi = true;
  req.q = 5;
  for (const MatchNetwork& m : design_match(req).networks) {
    std::ifstream in(tagged_path(svg, m.tag, true));
    ASSERT_TRUE(in) << m.tag;
    std::stringstream text;
    text << in.rdbuf();
    std::vector<C> rim, locus;
    for (const Polyline& p : polylines(text.str())) {
      if (p.stroke == "#282828") rim.insert(rim.end(), p.points.begin(), p.points.end());
      // The legend's sample line has the locus's colour and two points.
      if (p.stroke == "#0000C8" && p.points.size() > 2) locus.insert(locus.end(), p.points.begin(), p.points.end());
    }
    ASSERT_GT(rim.size(), 100u);
    // The rim's centre and radius on the page.
    double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
    for (const C& p : rim) x0 = std::min(x0, p.real()), x1 = std::max(x1, p.real()), y0 = std::min(y0, p.imag()),
                           y1 = std::max(y1, p.imag());
    const C centre{(x0 + x1) / 2, (y0 + y1) / 2};
    const double radius = (x1 - x0) / 2;
    EXPECT_NEAR((y1 - y0) / 2, radius, 0.06) << "the chart is not round";
    for (const C& p : rim) EXPECT_NEAR(std::abs(p - centre), radius, 0.06);  // the device grid and two decimals
    // The page's y grows upwards inside the drawing's flipped group.
    ASSERT_EQ(locus.size(), 141u) << m.tag;
    for (int i = 0; i < 141; ++i) {
      const double f = 5 + 35.0 * i / 140;
      // The load is 12.5 ohm and the capacitor of -30 ohm at FO.
      const C zl{12.5, -30 * 14.2 / f}, zin = z_in(m.net, zl, f);
      const C g = (zin - 50.0) / (zin + 50.0);
      const C drawn = (locus[i] - centre) / radius;
      EXPECT_NEAR(std::abs(drawn), std::abs(g), 3e-4) << m.tag << " at " << f << " MHz";
      EXPECT_LT(std::abs(drawn - g), 4e-4) << m.tag << " at " << f << " MHz";
    }
  }
}

TEST(SmithChart, TheTerminalCaptionsNameWhatTheChartShows) {
  MatchRequest req;
  req.fo_MHz = 14.2;
  req.load = {12.5, -30};
  const MatchNetwork m = design_match(req).networks.front();
  const std::vector<Response> rs = sweep(m.net, {7.1, 28.4, 11});
  std::string all;
  for (const std::string& line : smith_captions(m.net, rs)) all += line + "\n";
  for (const std::string& want : {std::string("against 50 ohm"), std::string("load 12.5-j30 ohm"),
                                  std::string("Zin at FO 14.2 MHz (circle): 50+j0"), std::string("at F1 7.1 MHz"),
                                  "steps at FO from the load: " + m.net.elements.back().label})
    EXPECT_NE(all.find(want), std::string::npos) << want << "\n" << all;
}

}  // namespace
}  // namespace rfdesk
