// SPDX-License-Identifier: MIT
// The device's Smith chart by its geometry: every drawn circle point on the
// circle the figures give, clipped to the chart, and the stability ticks on
// the side where the other port's reflection stays inside the unit circle.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>

#include "rfdesk/device.h"
#include "run_rfdesk.h"
#include "svg_polylines.h"

namespace rfdesk {
namespace {

using C = std::complex<double>;

TEST(DeviceSmith, ArcOnChartKeepsThePartInsideTheRim) {
  struct Case {
    Circle c;
    bool empty;
    bool whole;  // the whole circle is on the chart
  } cases[] = {
      {{{0.2, 0.1}, 0.5}, false, true},     // inside
      {{{0, 0}, 1}, false, true},           // the rim itself
      {{{0, 0}, 0.3}, false, true},         // concentric
      {{{2.7, -1.7}, 4.1}, false, false},   // a large stability circle across the chart
      {{{0.9, 0.9}, 0.6}, false, false},    // over the rim
      {{{0, -3}, 1.5}, true, false},        // outside the chart
      {{{0.1, 0.2}, 2}, true, false},       // the chart inside the circle
      {{{0.5, 0}, 0}, true, false},         // no radius
  };
  for (const Case& k : cases) {
    const std::vector<C> arc = arc_on_chart(k.c, 200);
    ASSERT_EQ(arc.empty(), k.empty) << k.c.centre << " " << k.c.radius;
    if (arc.empty()) continue;
    for (const C& p : arc) {
      EXPECT_NEAR(std::abs(p - k.c.centre), k.c.radius, 1e-12);
      EXPECT_LE(std::abs(p), 1 + 1e-12);
    }
    if (k.whole) {
      EXPECT_LT(std::abs(arc.front() - arc.back()), 1e-12) << "a whole circle closes";
    } else {
      // The arc runs from the rim to the rim through the circle's point
      // nearest the chart's centre.
      EXPECT_NEAR(std::abs(arc.front()), 1, 1e-12);
      EXPECT_NEAR(std::abs(arc.back()), 1, 1e-12);
      const C nearest = k.c.centre * (1 - k.c.radius / std::abs(k.c.centre));
      double closest = INFINITY;
      for (const C& p : arc) closest = std::min(closest, std::abs(p - nearest));
      EXPECT_LT(closest, 0.05) << k.c.centre;
    }
  }
}

double field(const std::map<std::string, std::string>& row, const std::string& key) {
  const auto it = row.find(key);
  if (it == row.end()) throw std::runtime_error("no column " + key);
  return std::stod(it->second);
}

C circle_centre(const std::map<std::string, std::string>& row, const std::string& key) {
  return {field(row, key + "_centre_re"), field(row, key + "_centre_im")};
}

struct Drawn {
  std::string key, stroke;  // the circle's CSV key and its colour in the picture
  bool stability;
};

TEST(DeviceSmith, TheDrawnCirclesLieOnTheirFiguresAndTheTicksOnTheStableSide) {
  const auto dir = testing::scratch("device_smith");
  const std::string dat = testing::examples() + "/DATA/BFR91.DAT";
  // BFR91 at 500 MHz is potentially unstable, both stability circles across
  // the chart; with a 300 ohm resistor across its output it is stable.
  const std::string bfr = (dir / "bfr91.s2p").string(), shunt = (dir / "shunt.s2p").string(),
                    stable = (dir / "stable.s2p").string();
  ASSERT_EQ(testing::rfdesk({"touchstone", dat, "-o", bfr}).status, 0);
  std::ofstream(shunt) << "# MHZ S RI R 50\n500 -0.0769230769230769 0 0.923076923076923 0 0.923076923076923 0 "
                          "-0.0769230769230769 0\n";
  ASSERT_EQ(testing::rfdesk({"cascade", bfr, shunt, "-o", stable}).status, 0);

  struct Case {
    std::string file, levels;
    bool crosses;  // the stability circles cross the chart
  } cases[] = {{dat, "14,17,20", true}, {stable, "16,18", false}};
  const Drawn drawn[] = {{"input_stability", "#003CC8", true},
                         {"output_stability", "#C80000", true},
                         {"ga_", "#008C00", false},
                         {"gp_", "#D26E00", false}};

  for (const Case& k : cases) {
    const std::string svg = (dir / "chart.svg").string();
    const auto run = testing::rfdesk({"device", k.file, "--gain-circles", k.levels, "--plot", "smith:" + svg, "--format", "csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto row = testing::csv_row(run.out);
    EXPECT_EQ(row.at("smith"), svg);
    Mat2 s;
    const char* names[] = {"s11", "s12", "s21", "s22"};
    for (int i = 0; i < 4; ++i)
      s[i] = std::polar(field(row, std::string(names[i]) + "_mag"), field(row, std::string(names[i]) + "_ang") * std::numbers::pi / 180);
    std::ifstream in(svg);
    std::stringstream text;
    text << in.rdbuf();
    const std::vector<testing::Polyline> lines = testing::polylines(text.str());
    const testing::Rim rim = testing::chart_rim(lines);
    ASSERT_GT(rim.points, 100u);
    ASSERT_NEAR(rim.height, rim.radius, 0.06) << "the chart is not round";
    // Two decimals on a page where the chart's radius is some 300 units.
    const double tol = 1e-3;

    std::vector<std::string> levels;
    std::stringstream list(k.levels);
    for (std::string l; std::getline(list, l, ',');) levels.push_back(l);

    for (const Drawn& d : drawn) {
      std::vector<Circle> circles;
      if (d.stability) {
        circles.push_back({circle_centre(row, d.key), field(row, d.key + "_radius")});
      } else {
        for (const std::string& l : levels)
          circles.push_back({circle_centre(row, d.key + l + "db"), field(row, d.key + l + "db_radius")});
      }
      std::vector<bool> seen(circles.size(), false);
      int ticks = 0;
      for (const testing::Polyline& p : lines) {
        if (p.stroke != d.stroke) continue;
        std::vector<C> gs;
        for (const C& q : p.points) gs.push_back(rim.gamma(q));
        // The legend's sample lines lie beside the chart.
        if (std::abs(gs.front()) > 1.05) continue;
        if (gs.size() > 2) {
          // One circle's arc, clipped to the chart: the circle it keeps
          // closest to (arcs of different levels can meet on the rim).
          auto off = [&](const Circle& c) {
            double most = 0;
            for (const C& g : gs) most = std::max(most, std::fabs(std::abs(g - c.centre) - c.radius));
            return most;
          };
          std::size_t best = 0;
          for (std::size_t c = 1; c < circles.size(); ++c)
            if (off(circles[c]) < off(circles[best])) best = c;
          seen[best] = true;
          for (const C& g : gs) {
            EXPECT_NEAR(std::abs(g - circles[best].centre), circles[best].radius, tol) << d.key << " " << k.file;
            EXPECT_LE(std::abs(g), 1 + tol) << d.key << " " << k.file;
          }
          continue;
        }
        ASSERT_TRUE(d.stability) << "a two-point " << d.key << " line on the chart";
        ++ticks;
        // A tick: from the circle into the side where the other port's
        // reflection has a magnitude below 1, away from the side where it is above.
        const C from = gs[0], to = gs[1], back = 2.0 * from - to;
        EXPECT_NEAR(std::abs(from - circles[0].centre), circles[0].radius, tol) << d.key;
        auto other = [&](C g) {
          return d.key == "input_stability" ? s[3] + s[1] * s[2] * g / (1.0 - s[0] * g)
                                            : s[0] + s[1] * s[2] * g / (1.0 - s[3] * g);
        };
        EXPECT_LT(std::abs(other(to)), 1) << d.key << " tick at " << from;
        if (std::abs(back) < 1) {
          EXPECT_GT(std::abs(other(back)), 1) << d.key << " tick at " << from;
        }
        EXPECT_EQ(std::abs(to - circles[0].centre) < circles[0].radius, row.at(d.key + "_stable") == "inside") << d.key;
      }
      for (std::size_t c = 0; c < circles.size(); ++c)
        EXPECT_EQ(seen[c], !arc_on_chart(circles[c], 8).empty()) << d.key << " circle " << c << " in " << k.file;
      if (d.stability) {
        if (k.crosses) {
          EXPECT_GT(ticks, 5) << d.key;
        } else {
          EXPECT_EQ(ticks, 0) << d.key;
        }
      }
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(DeviceSmith, CaptionsAndRefusals) {
  const std::string dat = testing::examples() + "/DATA/BFR91.DAT";
  DeviceChart chart{"BFR91", 500, {C{0.3, -0.1}, C{0.05, 0.02}, C{4, 2}, C{0.4, -0.2}}, {10}};
  std::string all;
  for (const std::string& line : device_smith_captions(chart)) all += line + "\n";
  const DeviceFigures f = device_figures(chart.s);
  ASSERT_TRUE(f.gamma_s.has_value()) << all;
  for (const std::string& want : {std::string("BFR91 at 500 MHz"), std::string("ticks point into the stable side"),
                                  std::string("conjugate match: GS "), std::string("available gain (green): 10 dB")})
    EXPECT_NE(all.find(want), std::string::npos) << want << "\n" << all;

  const auto dir = testing::scratch("device_smith_cli");
  const std::string two = (dir / "two.s2p").string();
  std::ofstream(two) << "# MHZ S MA R 50\n100 .2 170 4 80 .05 60 .3 -20\n200 .4 -170 2 60 .07 40 .5 -40\n";
  struct Refusal {
    std::vector<std::string> args;
    std::string says;
  } refusals[] = {
      {{"device", dat, "--plot", (dir / "x.png").string()}, "--plot wants smith:"},
      {{"device", dat, "--plot", "smith:"}, "--plot wants smith:"},
      {{"device", dat, "--plot", "smith:" + (dir / "x.pdf").string()}, "--plot wants FILE.png"},
      {{"device", two, "--plot", "smith:" + (dir / "x.png").string()}, "give --fo"},
  };
  for (const Refusal& r : refusals) {
    const auto run = testing::rfdesk(r.args);
    EXPECT_EQ(run.status, 2) << r.says;
    EXPECT_NE(run.err.find(r.says), std::string::npos) << run.err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
  const auto at = testing::rfdesk({"device", two, "--fo", "150", "--plot", "smith:" + (dir / "x.png").string()});
  EXPECT_EQ(at.status, 0) << at.err;
  EXPECT_GT(std::filesystem::file_size(dir / "x.png"), 1000u);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rfdesk
