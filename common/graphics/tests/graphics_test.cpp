// SPDX-License-Identifier: MIT
#include "rf/graphics/graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "rf/model/console.h"
#include "rf/headless/headless.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels set_pixels(const rf::Framebuffer& fb) {
  Pixels s;
  for (int y = 0; y < rf::kGraphicsHeight; ++y)
    for (int x = 0; x < rf::kGraphicsWidth; ++x)
      if (fb.get(x, y)) s.insert({x, y});
  return s;
}

TEST(GraphicsLine, IncludesBothEndsAndRoundsHalvesToEven) {
  struct Case {
    double x1, y1, x2, y2;
    Pixels want;
  };
  const Case cases[] = {
      {10, 20, 13, 20, {{10, 20}, {11, 20}, {12, 20}, {13, 20}}},
      {13, 20, 10, 20, {{10, 20}, {11, 20}, {12, 20}, {13, 20}}},
      {5, 5, 5, 7, {{5, 5}, {5, 6}, {5, 7}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {7, 7, 7, 7, {{7, 7}}},
      {0.5, 1.5, 2.5, 1.5, {{0, 2}, {1, 2}, {2, 2}}},  // 0.5 -> 0, 1.5 -> 2, 2.5 -> 2
      {3.4, 4.6, 3.6, 4.6, {{3, 5}, {4, 5}}},
  };
  for (const Case& c : cases) {
    rf::Framebuffer fb;
    rf::Graphics g(fb);
    g.line(c.x1, c.y1, c.x2, c.y2, 15);
    EXPECT_EQ(set_pixels(fb), c.want) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
  }
}

TEST(GraphicsLine, SlopedLineIsConnectedAndStaysNearTheIdealLine) {
  rf::Framebuffer fb;
  rf::Graphics g(fb);
  g.line(350, 175, 385, 130, 15);
  const Pixels p = set_pixels(fb);
  EXPECT_EQ(p.size(), 46u);  // one pixel per row over 46 rows
  for (auto [x, y] : p) {
    const double ideal_x = 350 + (175.0 - y) * 35.0 / 45.0;
    EXPECT_LE(std::abs(x - ideal_x), 0.5 + 1e-9) << x << "," << y;
  }
}

TEST(GraphicsLine, ColourIsRoundedAndLinesLeavingTheScreenAreClipped) {
  rf::Framebuffer fb;
  rf::Graphics g(fb);
  g.line(-20, 10, 700, 10, 14.6);
  EXPECT_EQ(fb.get(0, 10), 15);
  EXPECT_EQ(fb.get(639, 10), 15);
  g.line(5, -100, 5, 400, 4.5);  // halves to even: 4
  EXPECT_EQ(fb.get(5, 0), 4);
  EXPECT_EQ(fb.get(5, 349), 4);
}

TEST(GraphicsLineTo, StartsAtTheLastPointDrawn) {
  rf::Framebuffer fb;
  rf::Graphics g(fb);
  g.line(10, 10, 12, 10, 2);
  g.line_to(12, 12, 3);
  g.point(20, 20, 4);
  g.line_to(22, 20, 5);
  EXPECT_EQ(fb.get(12, 11), 3);
  EXPECT_EQ(fb.get(12, 12), 3);
  EXPECT_EQ(fb.get(21, 20), 5);
  EXPECT_EQ(fb.get(22, 20), 5);
  EXPECT_EQ(set_pixels(fb).size(), 3u + 2u + 3u);
}

TEST(GraphicsPoint, SetsOnePixel) {
  rf::Framebuffer fb;
  rf::Graphics g(fb);
  g.point(100.5, 200.5, 9);  // (100, 200)
  EXPECT_EQ(set_pixels(fb), (Pixels{{100, 200}}));
  EXPECT_EQ(fb.get(100, 200), 9);
}

// Every pixel of an arc lies on its ellipse and within its angular range.
struct ArcCase {
  const char* what;
  double start, end, aspect;
  double rx, ry;
  std::pair<int, int> must[4];       // pixels the arc reaches
  std::pair<int, int> must_not[2];   // pixels on the ellipse outside the range
};

TEST(GraphicsArc, RunsCounterClockwiseAsSeenOnTheScreen) {
  constexpr double pi = 3.14159274, half = 1.57079637, three_half = 4.71238899;
  const int cx = 300, cy = 150;
  const ArcCase cases[] = {
      {"upper half", 0.001, pi, 1, 7, 7, {{307, 150}, {300, 143}, {293, 150}, {300, 143}}, {{300, 157}, {304, 156}}},
      {"lower half through 0", pi, 0.001, 1, 7, 7, {{293, 150}, {300, 157}, {307, 150}, {300, 157}}, {{300, 143}, {304, 144}}},
      {"left half, flat", half, three_half, 0.5, 10, 5, {{300, 145}, {290, 150}, {300, 155}, {290, 150}}, {{310, 150}, {306, 146}}},
      {"right half through 0", three_half, half, 0.5, 10, 5, {{300, 155}, {310, 150}, {300, 145}, {310, 150}}, {{290, 150}, {294, 146}}},
      {"first quadrant", 0.001, half, 1, 10, 10, {{310, 150}, {300, 140}, {307, 143}, {310, 150}}, {{290, 150}, {300, 160}}},
      {"tall ellipse", 0.001, 2 * pi - 0.001, 2, 5, 10, {{305, 150}, {300, 140}, {295, 150}, {300, 160}}, {{310, 150}, {290, 150}}},
  };
  for (const ArcCase& c : cases) {
    SCOPED_TRACE(c.what);
    rf::Framebuffer fb;
    rf::Graphics g(fb);
    g.arc(cx, cy, std::max(c.rx, c.ry), 12, c.start, c.end, c.aspect);
    const Pixels p = set_pixels(fb);
    for (auto xy : c.must) EXPECT_TRUE(p.count(xy)) << xy.first << "," << xy.second;
    for (auto xy : c.must_not) EXPECT_FALSE(p.count(xy)) << xy.first << "," << xy.second;
    for (auto [x, y] : p) {
      EXPECT_EQ(fb.get(x, y), 12);
      // Within a pixel of the ellipse.
      const double dx = x - cx, dy = cy - y;
      const double t = std::atan2(dy / c.ry, dx / c.rx);
      const double ex = c.rx * std::cos(t), ey = c.ry * std::sin(t);
      EXPECT_LE(std::hypot(dx - ex, dy - ey), 1.0) << x << "," << y;
    }
    // Connected: every pixel but the ends has a neighbour on each side.
    for (auto [x, y] : p) {
      int neighbours = 0;
      for (int ddx = -1; ddx <= 1; ++ddx)
        for (int ddy = -1; ddy <= 1; ++ddy)
          if ((ddx || ddy) && p.count({x + ddx, y + ddy})) ++neighbours;
      EXPECT_GE(neighbours, 1) << x << "," << y;
    }
  }
}

TEST(GraphicsArc, CentreBecomesTheLastPoint) {
  rf::Framebuffer fb;
  rf::Graphics g(fb);
  g.arc(100, 100, 10, 15, 0.001, 1, 1);
  EXPECT_EQ(g.last_x(), 100);
  EXPECT_EQ(g.last_y(), 100);
}

TEST(GraphicsScreen, ModeSwitchClearsAndClsFillsTheBackground) {
  rf::HeadlessBackend b;
  rf::Console con(b);
  con.graphics().set(3, 3, 9);
  con.set_graphics_mode();
  EXPECT_EQ(con.graphics().get(3, 3), 0);
  rf::graphics_cls(con, 1);
  EXPECT_EQ(con.graphics().get(0, 0), 1);
  EXPECT_EQ(con.graphics().get(639, 349), 1);
}

}  // namespace
