// SPDX-License-Identifier: MIT
// Page 2: the low-impedance matching circuit.
#include "pages.h"
#include "symbols.h"

namespace netdraw {

namespace {

// Font and colour stay selected until changed, so the order matters.
constexpr Caption kCaptions[] = {
    {2, 14, 412, 160, "RSH"},
    {2, 14, 367, 160, "L1"},
    {2, 14, 327, 105, "C1"},
    {2, 14, 227, 105, "L2"},
    {2, 14, 212, 160, "C2"},
    {2, 14, 10, 320, "Esc to Return"},
    {2, 14, 480, 320, "<CR> for HI-Z Matching"},
    {2, 12, 460, 110, "To / From Device"},
    {2, 12, 40, 110, "Source / Load"},
    {2, 10, 260, 225, "For Zin, Zout < Zo"},
    {2, 15, 440, 255, "= RF Ground"},
    {3, 15, 230, 10, "MATCHING CIRCUITS"},
    {4, 15, 190, 318, kTitleLine},
    {4, 11, 200, 80, "LO-Z MATCHING CIRCUIT"},
};

}  // namespace

void draw_low_z_page(rf::Graphics& g, rf::FontKit& fonts) {
  constexpr int c = 15;
  g.line(125, 122, 189, 122, c);
  capacitor(g, 175, 159, "v", c);
  ground(g, 189, 202, c);
  inductor(g, 217, 122, "hd", c);
  capacitor(g, 315, 122, "h", c);
  inductor(g, 352, 147, "vl", c);
  ground(g, 352, 202, c);
  g.line(352, 122, 450, 122, c);
  resistor(g, 400, 150, "v", c);
  ground(g, 400, 202, c);
  // Legend.
  ground(g, 430, 270, c);
  g.line(430, 250, 430, 270, c);

  draw_captions(fonts, g.framebuffer(), kCaptions);
}

}  // namespace netdraw
