// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "netdraw/pages.h"

namespace {

struct Box {
  int x1, y1, x2, y2;
  bool holds(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// One drawn element: where it may draw and pixels it must draw.
struct Element {
  const char* what;
  Box box;
  std::vector<std::pair<int, int>> probes;
};

const std::vector<Element> kHighZElements = {
    {"1 inductor vr", {140, 75, 150, 155}, {{150, 75}, {140, 100}, {140, 130}, {150, 155}}},
    {"2 ground", {143, 155, 157, 161}, {{143, 155}, {157, 155}, {150, 161}}},
    {"3 capacitor h", {82, 65, 149, 85}, {{82, 75}, {149, 75}, {112, 65}, {119, 85}}},
    {"4 line", {150, 75, 250, 75}, {{150, 75}, {200, 75}, {250, 75}}},
    {"5 capacitor v", {175, 76, 205, 154}, {{189, 76}, {175, 112}, {205, 118}, {189, 154}}},
    {"6 ground", {182, 155, 196, 161}, {{182, 155}, {196, 155}, {189, 161}}},
    {"7 resistor v", {225, 75, 235, 154}, {{230, 75}, {235, 104}, {225, 125}, {230, 154}}},
    {"8 ground", {223, 155, 237, 161}, {{223, 155}, {230, 161}}},
    {"9 inductor vr", {390, 75, 400, 155}, {{400, 75}, {390, 110}, {400, 155}}},
    {"10 ground", {393, 155, 407, 161}, {{393, 155}, {400, 161}}},
    {"11 line", {400, 75, 500, 75}, {{400, 75}, {500, 75}}},
    {"12 capacitor v", {425, 76, 455, 154}, {{439, 76}, {425, 112}, {455, 118}, {439, 154}}},
    {"13 ground", {432, 155, 446, 161}, {{432, 155}, {439, 161}}},
    {"14 resistor v", {475, 75, 485, 154}, {{480, 75}, {485, 104}, {480, 154}}},
    {"15 ground", {473, 155, 487, 161}, {{473, 155}, {480, 161}}},
    {"16 tap wire", {350, 125, 392, 125}, {{350, 125}, {392, 125}}},
    {"17 pointer", {350, 130, 385, 175}, {{350, 175}, {385, 130}}},
    {"18 transformer vr", {170, 225, 270, 305},
     {{170, 225}, {270, 225}, {222, 240}, {225, 290}, {200, 305}, {190, 250}, {230, 280}}},
    {"19 ground", {233, 305, 247, 311}, {{233, 305}, {240, 311}}},
    {"20 line", {120, 225, 170, 225}, {{120, 225}, {150, 225}}},
    {"21 resistor v", {150, 226, 160, 305}, {{155, 226}, {160, 255}, {155, 305}}},
    {"22 ground", {148, 305, 162, 311}, {{148, 305}, {155, 311}}},
    {"23 legend ground", {423, 270, 437, 276}, {{423, 270}, {430, 276}}},
    {"24 legend stub", {430, 250, 430, 270}, {{430, 250}, {430, 260}}},
};

const std::vector<Element> kLowZElements = {
    {"1 line", {125, 122, 189, 122}, {{125, 122}, {160, 122}}},
    {"2 capacitor v", {175, 123, 205, 201}, {{189, 123}, {175, 159}, {205, 165}, {189, 201}}},
    {"3 ground", {182, 202, 196, 208}, {{182, 202}, {189, 208}}},
    {"4 inductor hd", {190, 115, 286, 122}, {{190, 122}, {217, 115}, {259, 115}, {286, 122}}},
    {"5 capacitor h", {285, 112, 352, 132}, {{285, 122}, {315, 112}, {322, 132}, {352, 122}}},
    {"6 inductor vl", {352, 122, 362, 202}, {{352, 122}, {362, 147}, {362, 177}, {352, 202}}},
    {"7 ground", {345, 202, 359, 208}, {{345, 202}, {352, 208}}},
    {"8 line", {352, 122, 450, 122}, {{400, 122}, {450, 122}}},
    {"9 resistor v", {395, 123, 405, 202}, {{400, 123}, {405, 152}, {400, 202}}},
    {"10 ground", {393, 202, 407, 208}, {{393, 202}, {400, 208}}},
    {"11 legend ground", {423, 270, 437, 276}, {{423, 270}, {430, 276}}},
    {"12 legend stub", {430, 250, 430, 270}, {{430, 250}, {430, 260}}},
};

struct ExpectedCaption {
  int font, colour, x, y;
  std::string text;
};

const std::vector<ExpectedCaption> kHighZCaptions = {
    {2, 14, 245, 110, "RSH"}, {2, 14, 495, 110, "RSH"}, {2, 14, 115, 260, "RSH"},
    {2, 14, 115, 110, "LT"}, {2, 14, 365, 110, "LT"}, {2, 14, 170, 100, "CT"},
    {2, 14, 420, 100, "CT"}, {2, 14, 125, 60, "CC"}, {2, 14, 10, 320, "Esc to Return"},
    {2, 14, 480, 320, "<CR> for LO-Z Matching"},
    {3, 11, 90, 40, "CAPACITIVE TAP CIRCUIT"}, {3, 11, 370, 40, "INDUCTIVE TAP CIRCUIT"},
    {3, 11, 80, 200, "BALUN TRANSFORMER CIRCUIT"}, {3, 15, 240, 10, "MATCHING CIRCUITS"},
    {4, 15, 190, 318, netdraw::kTitleLine},
    {2, 12, 250, 65, "To / From Device"}, {2, 12, 500, 65, "To / From Device"},
    {2, 12, 20, 230, "To / From Device"}, {2, 12, 20, 65, "Source / Load"},
    {2, 12, 270, 130, "Source / Load"}, {2, 12, 280, 230, "Source / Load"},
    {2, 10, 345, 180, "Tap = # Turns / N"}, {2, 10, 250, 260, "Any Z Transform Ratio"},
    {2, 15, 440, 255, "= RF Ground"},
};

const std::vector<ExpectedCaption> kLowZCaptions = {
    {2, 14, 412, 160, "RSH"}, {2, 14, 367, 160, "L1"}, {2, 14, 327, 105, "C1"},
    {2, 14, 227, 105, "L2"}, {2, 14, 212, 160, "C2"}, {2, 14, 10, 320, "Esc to Return"},
    {2, 14, 480, 320, "<CR> for HI-Z Matching"}, {2, 12, 460, 110, "To / From Device"},
    {2, 12, 40, 110, "Source / Load"}, {2, 10, 260, 225, "For Zin, Zout < Zo"},
    {2, 15, 440, 255, "= RF Ground"}, {3, 15, 230, 10, "MATCHING CIRCUITS"},
    {4, 15, 190, 318, netdraw::kTitleLine}, {4, 11, 200, 80, "LO-Z MATCHING CIRCUIT"},
};

using DrawPage = void (*)(rf::Graphics&, rf::FontKit&);

struct PageCase {
  const char* name;
  DrawPage draw;
  const std::vector<Element>* elements;
  const std::vector<ExpectedCaption>* captions;
};

const PageCase kPages[] = {
    {"high-Z page", netdraw::draw_high_z_page, &kHighZElements, &kHighZCaptions},
    {"low-Z page", netdraw::draw_low_z_page, &kLowZElements, &kLowZCaptions},
};

std::string font_file() { return std::string(std::getenv("RF_TEST_DATA")) + "/helva.fon"; }

void load(rf::FontKit& kit) {
  kit.set_limits(12, 12);
  kit.register_fonts(font_file());
  kit.load_fonts("n1 / n2 / n3 /n4 / n5 / n6");
}

rf::Framebuffer draw_page(DrawPage draw, rf::FontKit& fonts) {
  rf::Framebuffer fb;
  fb.clear(1);
  rf::Graphics g(fb);
  draw(g, fonts);
  return fb;
}

TEST(Pages, WithoutFontsOnlyTheDrawnElementsShow) {
  for (const PageCase& page : kPages) {
    SCOPED_TRACE(page.name);
    rf::FontKit none;
    const rf::Framebuffer fb = draw_page(page.draw, none);
    for (const Element& e : *page.elements)
      for (auto [x, y] : e.probes) EXPECT_EQ(fb.get(x, y), 15) << e.what << " at " << x << "," << y;
    for (int y = 0; y < rf::kGraphicsHeight; ++y) {
      for (int x = 0; x < rf::kGraphicsWidth; ++x) {
        const int c = fb.get(x, y);
        if (c == 1) continue;
        ASSERT_EQ(c, 15) << x << "," << y;
        bool inside = false;
        for (const Element& e : *page.elements) inside = inside || e.box.holds(x, y);
        ASSERT_TRUE(inside) << "stray pixel at " << x << "," << y;
      }
    }
  }
}

TEST(Pages, CaptionsStandAtTheirPlacesInTheirFontsAndColours) {
  for (const PageCase& page : kPages) {
    SCOPED_TRACE(page.name);
    rf::FontKit fonts;
    load(fonts);
    ASSERT_GE(fonts.loaded_count(), 4);
    const rf::Framebuffer fb = draw_page(page.draw, fonts);
    for (const ExpectedCaption& c : *page.captions) {
      SCOPED_TRACE(c.text);
      rf::FontKit solo;
      load(solo);
      solo.select_font(c.font);
      solo.set_color(c.colour);
      rf::Framebuffer alone;
      solo.draw_text(alone, c.x, c.y, c.text);
      int pixels = 0;
      for (int y = 0; y < rf::kGraphicsHeight; ++y)
        for (int x = 0; x < rf::kGraphicsWidth; ++x)
          if (alone.get(x, y)) {
            ++pixels;
            ASSERT_EQ(fb.get(x, y), c.colour) << x << "," << y;
          }
      EXPECT_GT(pixels, 0);
    }
  }
}

// The shipped font file has to fit the layout: no caption runs off the
// screen, into another caption or over the schematic.
TEST(Pages, ShippedFontsFitTheLayout) {
  rf::FontKit fonts;
  load(fonts);
  ASSERT_GE(fonts.loaded_count(), 4);
  const int h2 = fonts.loaded_face(2).height, h3 = fonts.loaded_face(3).height, h4 = fonts.loaded_face(4).height;
  EXPECT_TRUE(h2 != h3 && h3 != h4 && h2 != h4) << h2 << " " << h3 << " " << h4;
  for (const PageCase& page : kPages) {
    SCOPED_TRACE(page.name);
    rf::FontKit none;
    const rf::Framebuffer schematic = draw_page(page.draw, none);
    std::vector<Box> boxes;
    for (const ExpectedCaption& c : *page.captions) {
      SCOPED_TRACE(c.text);
      fonts.select_font(c.font);
      rf::Framebuffer alone;
      const int w = fonts.draw_text(alone, c.x, c.y, c.text).width;
      const Box b{c.x, c.y, c.x + w - 1, c.y + fonts.loaded_face(c.font).height - 1};
      EXPECT_LT(b.x2, rf::kGraphicsWidth);
      EXPECT_LT(b.y2, rf::kGraphicsHeight);
      for (const Box& o : boxes)
        EXPECT_FALSE(b.x1 <= o.x2 && o.x1 <= b.x2 && b.y1 <= o.y2 && o.y1 <= b.y2)
            << "overlaps the caption at " << o.x1 << "," << o.y1;
      boxes.push_back(b);
      for (int y = b.y1; y <= b.y2; ++y)
        for (int x = b.x1; x <= b.x2; ++x)
          if (alone.get(x, y)) {
            ASSERT_EQ(schematic.get(x, y), 1) << "over the schematic at " << x << "," << y;
          }
    }
  }
}

}  // namespace
