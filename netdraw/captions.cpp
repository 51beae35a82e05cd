// SPDX-License-Identifier: MIT
#include "pages.h"

namespace netdraw {

void draw_captions(rf::FontKit& fonts, rf::Framebuffer& fb, std::span<const Caption> captions) {
  int font = 0, colour = -1;
  for (const Caption& t : captions) {
    if (t.font != font) fonts.select_font(font = t.font);
    if (t.colour != colour) fonts.set_color(colour = t.colour);
    fonts.draw_text(fb, t.x, t.y, t.text);
  }
}

}  // namespace netdraw
