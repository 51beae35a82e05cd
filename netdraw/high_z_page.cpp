// SPDX-License-Identifier: MIT
// Page 1: the high-impedance matching circuits.
#include "pages.h"
#include "symbols.h"

namespace netdraw {

namespace {

// Font and colour stay selected until changed, so the order matters.
constexpr Caption kCaptions[] = {
    {2, 14, 245, 110, "RSH"},
    {2, 14, 495, 110, "RSH"},
    {2, 14, 115, 260, "RSH"},
    {2, 14, 115, 110, "LT"},
    {2, 14, 365, 110, "LT"},
    {2, 14, 170, 100, "CT"},
    {2, 14, 420, 100, "CT"},
    {2, 14, 125, 60, "CC"},
    {2, 14, 10, 320, "Esc to Return"},
    {2, 14, 480, 320, "<CR> for LO-Z Matching"},
    {3, 11, 90, 40, "CAPACITIVE TAP CIRCUIT"},
    {3, 11, 370, 40, "INDUCTIVE TAP CIRCUIT"},
    {3, 11, 80, 200, "BALUN TRANSFORMER CIRCUIT"},
    {3, 15, 240, 10, "MATCHING CIRCUITS"},
    {4, 15, 190, 318, kTitleLine},
    {2, 12, 250, 65, "To / From Device"},
    {2, 12, 500, 65, "To / From Device"},
    {2, 12, 20, 230, "To / From Device"},
    {2, 12, 20, 65, "Source / Load"},
    {2, 12, 270, 130, "Source / Load"},
    {2, 12, 280, 230, "Source / Load"},
    {2, 10, 345, 180, "Tap = # Turns / N"},
    {2, 10, 250, 260, "Any Z Transform Ratio"},
    {2, 15, 440, 255, "= RF Ground"},
};

}  // namespace

void draw_high_z_page(rf::Graphics& g, rf::FontKit& fonts) {
  constexpr int c = 15;
  // Capacitive tap circuit.
  inductor(g, 150, 100, "vr", c);
  ground(g, 150, 155, c);
  capacitor(g, 112, 75, "h", c);
  g.line(150, 75, 250, 75, c);
  capacitor(g, 175, 112, "v", c);
  ground(g, 189, 155, c);
  resistor(g, 230, 102, "v", c);
  ground(g, 230, 155, c);
  // Inductive tap circuit.
  inductor(g, 400, 100, "vr", c);
  ground(g, 400, 155, c);
  g.line(400, 75, 500, 75, c);
  capacitor(g, 425, 112, "v", c);
  ground(g, 439, 155, c);
  resistor(g, 480, 102, "v", c);
  ground(g, 480, 155, c);
  g.line(350, 125, 392, 125, c);  // the tap wire
  g.line(350, 175, 385, 130, c);  // pointer to the tap
  // Balun transformer circuit.
  transformer(g, 200, 250, "vr", c);
  ground(g, 240, 305, c);
  g.line(120, 225, 170, 225, c);
  resistor(g, 155, 253, "v", c);
  ground(g, 155, 305, c);
  // Legend.
  ground(g, 430, 270, c);
  g.line(430, 250, 430, 270, c);

  draw_captions(fonts, g.framebuffer(), kCaptions);
}

}  // namespace netdraw
