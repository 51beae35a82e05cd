// SPDX-License-Identifier: MIT
// The two schematic pages. Each draws its symbols and wires, then its
// captions through the font kit (nothing when no font is loaded).
#pragma once

#include <span>

#include "rf/graphics/fontkit.h"
#include "rf/graphics/graphics.h"

namespace netdraw {

// The title line with the version, at the foot of both pages.
inline constexpr const char* kTitleLine = "RF DESIGN SUITE Version 2.0";

// A text with its top-left corner at (x, y) in a loaded font and a colour.
struct Caption {
  int font, colour, x, y;
  const char* text;
};

// Draws captions in order. A font and a colour stay selected until the next
// change, as the font kit keeps them.
void draw_captions(rf::FontKit& fonts, rf::Framebuffer& fb, std::span<const Caption> captions);

// Page 1: capacitive tap, inductive tap and balun transformer circuits.
void draw_high_z_page(rf::Graphics& g, rf::FontKit& fonts);
// Page 2: the low-impedance matching circuit.
void draw_low_z_page(rf::Graphics& g, rf::FontKit& fonts);

}  // namespace netdraw
