// SPDX-License-Identifier: MIT
// The response plot's axes and the curve that leaves them: the VSWR axis's
// scale for the sweep's range, and a drawn VSWR curve that runs on along the
// top where it is off the axis instead of stopping.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "rfdesk/response_plot.h"
#include "run_rfdesk.h"

namespace rfdesk {
namespace {

std::vector<Response> with_vswr(std::vector<double> v) {
  std::vector<Response> rs;
  for (std::size_t i = 0; i < v.size(); ++i) {
    Response r;
    r.f_MHz = 10 + static_cast<double>(i);
    r.vswr = v[i];
    rs.push_back(r);
  }
  return rs;
}

TEST(ResponsePlot, TheVswrAxisIsLogarithmicWhereTheRangeCallsForIt) {
  struct Case {
    std::vector<double> vswr;
    bool log;
    double top;
  } cases[] = {
      {{1.0, 1.0}, false, 1.1},          {{1.0, 1.24, 1.1}, false, 1.5},  {{1.2, 2.9}, false, 3},
      {{1.1, 3.5}, true, 5},             {{1.0, 40.0, 2.0}, true, 50},    {{1.0, 3000.0}, true, 100},
      {{1.0, INFINITY, 12.0}, true, 20},
  };
  for (const Case& c : cases) {
    const VswrAxis a = vswr_axis(with_vswr(c.vswr));
    EXPECT_EQ(a.logarithmic, c.log) << c.vswr[1];
    EXPECT_DOUBLE_EQ(a.top, c.top) << c.vswr[1];
  }
}

TEST(ResponsePlot, OffTheAxisGivesEachStretchAboveTheTop) {
  const auto rs = with_vswr({1, 150, INFINITY, 2, 3, 200, 1, 500});
  const auto off = off_the_axis(rs, &Response::vswr, 100);
  ASSERT_EQ(off.size(), 3u);
  EXPECT_EQ(off[0], std::make_pair(11.0, 12.0));
  EXPECT_EQ(off[1], std::make_pair(15.0, 15.0));
  EXPECT_EQ(off[2], std::make_pair(17.0, 17.0));
  EXPECT_TRUE(off_the_axis(with_vswr({1, 2}), &Response::vswr, 100).empty());
}

TEST(ResponsePlot, AVswrCurveThatLeavesTheAxisRunsOnAlongTheTop) {
  const auto dir = testing::scratch("response_plot");
  const std::string svg = (dir / "r.svg").string();
  // A PI network at 14.2 MHz swept to 50 MHz: its VSWR passes 100 above about 21 MHz.
  const auto r = testing::rfdesk({"match", "--fo", "14.2", "--source", "50", "--load", "12.5-j30", "--topology", "pi",
                                  "--q", "5", "--sweep", "5:50:46", "--plot", svg});
  ASSERT_EQ(r.status, 0) << r.err;
  std::ifstream in(tagged_path(svg, "pi-lowpass", true));
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  // The SVG writes text as character references.
  std::string shown;
  const std::regex ref("&#x([0-9a-fA-F]+);");
  for (auto it = std::sregex_iterator(s.begin(), s.end(), ref); it != std::sregex_iterator(); ++it)
    shown += static_cast<char>(std::stoi((*it)[1].str(), nullptr, 16));
  EXPECT_NE(shown.find("VSWR above 100 from 21 to 50 MHz"), std::string::npos) << "the legend does not say so: " << shown;
  // Every red polyline's horizontal extent, but the legend's sample, the
  // lowest on the page.
  const std::regex line(R"re(<polyline[^>]*?stroke="#C81414"[^>]*?points="([^"]*)")re");
  double lowest = INFINITY;
  for (auto it = std::sregex_iterator(s.begin(), s.end(), line); it != std::sregex_iterator(); ++it) {
    std::istringstream pts((*it)[1].str());
    double x, y;
    char comma;
    while (pts >> x >> comma >> y) lowest = std::min(lowest, y);
  }
  std::vector<std::pair<double, double>> curve;
  for (auto it = std::sregex_iterator(s.begin(), s.end(), line); it != std::sregex_iterator(); ++it) {
    std::istringstream pts((*it)[1].str());
    double x, y, x0 = INFINITY, x1 = -INFINITY, ymin = INFINITY;
    char comma;
    while (pts >> x >> comma >> y) x0 = std::min(x0, x), x1 = std::max(x1, x), ymin = std::min(ymin, y);
    if (ymin > lowest) curve.emplace_back(x0, x1);
  }
  std::sort(curve.begin(), curve.end());
  // From the frame's left to its right with no gap wider than a dotted
  // line's: a curve cut off where it left the axis would leave most of the
  // sweep's upper half empty.
  double reach = curve.front().second, widest_gap = 0;
  for (const auto& [a, b] : curve) {
    widest_gap = std::max(widest_gap, a - reach);
    reach = std::max(reach, b);
  }
  const double width = reach - curve.front().first;
  EXPECT_GT(width, 700) << "the red curve does not span the frame";
  EXPECT_LT(widest_gap, 0.02 * width);
}

}  // namespace
}  // namespace rfdesk
