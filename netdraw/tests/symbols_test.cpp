// SPDX-License-Identifier: MIT
#include "netdraw/symbols.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <utility>

namespace {

using rf::Framebuffer;
using rf::Graphics;
using Colours = std::map<std::pair<int, int>, int>;

Colours drawn(const Framebuffer& fb) {
  Colours m;
  for (int y = 0; y < rf::kGraphicsHeight; ++y)
    for (int x = 0; x < rf::kGraphicsWidth; ++x)
      if (const int c = fb.get(x, y)) m[{x, y}] = c;
  return m;
}

// Axis-parallel segments written out pixel by pixel, later ones on top.
void hline(Colours& m, int x1, int x2, int y, int c) {
  for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) m[{x, y}] = c;
}
void vline(Colours& m, int x, int y1, int y2, int c) {
  for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) m[{x, y}] = c;
}

Colours only(const Colours& m, std::function<bool(int x, int y)> keep) {
  Colours r;
  for (auto& [xy, c] : m)
    if (keep(xy.first, xy.second)) r[xy] = c;
  return r;
}

bool on_ellipse(int x, int y, double cx, double cy, double rx, double ry) {
  const double dx = x - cx, dy = cy - y;
  const double t = std::atan2(dy / ry, dx / rx);
  return std::hypot(dx - rx * std::cos(t), dy - ry * std::sin(t)) <= 1.0;
}

TEST(Capacitor, HorizontalAt112_75) {
  Framebuffer fb;
  Graphics g(fb);
  netdraw::capacitor(g, 112, 75, "h", 4);
  Colours want;
  vline(want, 112, 65, 85, 4);
  vline(want, 119, 65, 85, 4);
  hline(want, 82, 112, 75, 15);
  hline(want, 119, 149, 75, 15);
  EXPECT_EQ(drawn(fb), want);
}

TEST(Capacitor, VerticalPlatesLevel) {
  Framebuffer fb;
  Graphics g(fb);
  netdraw::capacitor(g, 175, 112, "v", 4);
  Colours want;
  hline(want, 175, 205, 112, 4);
  hline(want, 175, 205, 118, 4);
  vline(want, 189, 76, 112, 15);
  vline(want, 189, 118, 154, 15);
  EXPECT_EQ(drawn(fb), want);
}

TEST(Inductor, VerticalRightAt150_100BulgesLeft) {
  Framebuffer fb;
  Graphics g(fb);
  netdraw::inductor(g, 150, 100, "vr", 4);
  const Colours all = drawn(fb);
  Colours leads;
  vline(leads, 150, 75, 95, 15);
  vline(leads, 150, 135, 155, 15);
  // The leads are drawn after the turns only at their own pixels; the turns
  // touch the first lead's foot and the second lead's top.
  EXPECT_EQ(only(all, [](int, int y) { return y < 95 || y > 135; }),
            only(leads, [](int, int y) { return y < 95 || y > 135; }));
  const Colours turns = only(all, [](int, int y) { return y > 95 && y < 135; });
  for (auto& [xy, c] : turns) {
    auto [x, y] = xy;
    EXPECT_EQ(c, 4) << x << "," << y;
    EXPECT_GE(x, 140);
    EXPECT_LE(x, 150);
    bool near = false;
    for (int k = 0; k < 4; ++k) near = near || on_ellipse(x, y, 150, 100 + 10 * k, 10, 5);
    EXPECT_TRUE(near) << x << "," << y;
  }
  for (int y : {100, 110, 120, 130}) EXPECT_EQ(fb.get(140, y), 4) << y;
  EXPECT_EQ(fb.get(139, 100), 0);
  EXPECT_EQ(fb.get(150, 95), 4);    // the first turn starts on the first lead's foot
  EXPECT_EQ(fb.get(150, 135), 15);  // the second lead comes last
}

TEST(Inductor, TurnsLieOnTheirSide) {
  struct Case {
    const char* code;
    int X, Y;
    int x_min, x_max, y_min, y_max;  // where the turns lie
    std::pair<int, int> lead1_from, lead1_to, lead2_from, lead2_to;
  };
  const Case cases[] = {
      {"vl", 352, 147, 352, 362, 142, 182, {352, 122}, {352, 142}, {352, 182}, {352, 202}},
      {"hd", 217, 122, 210, 266, 115, 122, {190, 122}, {210, 122}, {266, 122}, {286, 122}},
      {"hu", 217, 122, 210, 266, 122, 129, {190, 122}, {210, 122}, {266, 122}, {286, 122}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Framebuffer fb;
    Graphics g(fb);
    netdraw::inductor(g, c.X, c.Y, c.code, 4);
    for (auto& [xy, col] : drawn(fb)) {
      auto [x, y] = xy;
      if (col == 4) {
        EXPECT_GE(x, c.x_min) << x << "," << y;
        EXPECT_LE(x, c.x_max) << x << "," << y;
        EXPECT_GE(y, c.y_min) << x << "," << y;
        EXPECT_LE(y, c.y_max) << x << "," << y;
      }
    }
    // The first turn starts on the first lead's end; the second lead comes last.
    EXPECT_EQ(fb.get(c.lead1_from.first, c.lead1_from.second), 15);
    EXPECT_EQ(fb.get(c.lead1_to.first, c.lead1_to.second), 4);
    EXPECT_EQ(fb.get(c.lead2_from.first, c.lead2_from.second), 15);
    EXPECT_EQ(fb.get(c.lead2_to.first, c.lead2_to.second), 15);
    // The leads end where the symbol ends.
    if (c.code[0] == 'h') {
      EXPECT_EQ(fb.get(189, 122), 0);
      EXPECT_EQ(fb.get(287, 122), 0);
    } else {
      EXPECT_EQ(fb.get(352, 121), 0);
      EXPECT_EQ(fb.get(352, 203), 0);
    }
  }
}

TEST(Resistor, VerticalAt230_102) {
  Framebuffer fb;
  Graphics g(fb);
  netdraw::resistor(g, 230, 102, "v", 4);
  const Colours all = drawn(fb);
  Colours leads;
  vline(leads, 230, 75, 101, 4);
  vline(leads, 230, 128, 154, 4);
  EXPECT_EQ(only(all, [](int, int y) { return y < 102 || y > 127; }), leads);
  const std::pair<int, int> corners[] = {{230, 102}, {235, 104}, {225, 107}, {235, 110}, {225, 113},
                                         {235, 116}, {225, 119}, {235, 122}, {225, 125}, {230, 127}};
  for (auto [x, y] : corners) EXPECT_EQ(fb.get(x, y), 4) << x << "," << y;
  for (auto& [xy, c] : all) {
    EXPECT_GE(xy.first, 225);
    EXPECT_LE(xy.first, 235);
    EXPECT_EQ(c, 4);
  }
  EXPECT_EQ(fb.get(230, 74), 0);
  EXPECT_EQ(fb.get(230, 155), 0);
}

TEST(Resistor, Horizontal) {
  Framebuffer fb;
  Graphics g(fb);
  netdraw::resistor(g, 100, 50, "h", 4);
  const Colours all = drawn(fb);
  Colours leads;
  hline(leads, 70, 99, 50, 4);
  hline(leads, 149, 178, 50, 4);
  EXPECT_EQ(only(all, [](int x, int) { return x < 100 || x > 148; }), leads);
  const std::pair<int, int> corners[] = {{103, 53}, {109, 47}, {115, 53}, {121, 47}, {127, 53},
                                         {133, 47}, {139, 53}, {145, 47}, {148, 50}};
  for (auto [x, y] : corners) EXPECT_EQ(fb.get(x, y), 4) << x << "," << y;
  for (auto& [xy, c] : all) {
    EXPECT_GE(xy.second, 47);
    EXPECT_LE(xy.second, 53);
  }
}

TEST(Ground, FourShrinkingBars) {
  Framebuffer fb;
  Graphics g(fb);
  netdraw::ground(g, 150, 155, 4);
  Colours want;
  hline(want, 143, 157, 155, 4);
  hline(want, 145, 155, 157, 4);
  hline(want, 147, 153, 159, 4);
  hline(want, 149, 151, 161, 4);
  EXPECT_EQ(drawn(fb), want);
}

TEST(Transformer, WindingsCoreAndWires) {
  Framebuffer fb;
  Graphics g(fb);
  netdraw::transformer(g, 200, 250, "vr", 4);
  Colours wires;
  vline(wires, 222, 240, 290, 15);
  vline(wires, 225, 240, 290, 15);
  hline(wires, 200, 215, 305, 15);
  vline(wires, 215, 225, 305, 15);
  hline(wires, 215, 270, 225, 15);
  hline(wires, 170, 200, 225, 15);
  for (auto& [xy, c] : wires) EXPECT_EQ(fb.get(xy.first, xy.second), 15) << xy.first << "," << xy.second;
  // Both windings bulge left of their lead, the second one's from x = 240.
  for (int y : {250, 260, 270, 280}) {
    EXPECT_EQ(fb.get(190, y), 4) << y;
    EXPECT_EQ(fb.get(230, y), 4) << y;
  }
  EXPECT_EQ(fb.get(240, 305), 15);  // foot of the second winding's lead
  EXPECT_EQ(fb.get(240, 225), 15);  // its top lead meets the output wire
}

TEST(Symbols, UnknownCodesDrawNothing) {
  using Draw = std::function<void(Graphics&, const char*)>;
  const std::pair<const char*, Draw> symbols[] = {
      {"capacitor", [](Graphics& g, const char* k) { netdraw::capacitor(g, 200, 100, k, 15); }},
      {"inductor", [](Graphics& g, const char* k) { netdraw::inductor(g, 200, 100, k, 15); }},
      {"resistor", [](Graphics& g, const char* k) { netdraw::resistor(g, 200, 100, k, 15); }},
      {"transformer", [](Graphics& g, const char* k) { netdraw::transformer(g, 200, 100, k, 15); }},
  };
  const std::map<std::string, std::vector<const char*>> unknown = {
      {"capacitor", {"H", "V", "hd", "", "h "}},
      {"inductor", {"HD", "Vr", "h", "v", "vr "}},
      {"resistor", {"H", "V", "vr", ""}},
      {"transformer", {"VR", "x", "h", ""}},
  };
  for (auto& [name, draw] : symbols) {
    for (const char* code : unknown.at(name)) {
      Framebuffer fb;
      Graphics g(fb);
      draw(g, code);
      EXPECT_TRUE(drawn(fb).empty()) << name << " \"" << code << "\"";
    }
  }
}

TEST(Symbols, ColourIsRoundedToTheNearestHalvesToEven) {
  const std::pair<double, int> cases[] = {{14.6, 15}, {14.4, 14}, {14.5, 14}, {13.5, 14}};
  for (auto [given, shown] : cases) {
    Framebuffer fb;
    Graphics g(fb);
    netdraw::resistor(g, 230, 102, "v", given);
    netdraw::ground(g, 230, 155, given);
    for (auto& [xy, c] : drawn(fb)) ASSERT_EQ(c, shown) << given;
    Framebuffer fb2;
    Graphics g2(fb2);
    netdraw::capacitor(g2, 112, 75, "h", given);
    EXPECT_EQ(fb2.get(112, 65), shown) << given;
  }
}

}  // namespace
