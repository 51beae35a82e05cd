// Both pages as the image forms show them in terminals of common cell sizes:
// nothing drawn may vanish when the picture is fitted into the cells.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "pages.h"
#include "rf/terminal_graphics.h"

namespace {

using DrawPage = void (*)(rf::Graphics&, rf::FontKit&);

rf::Framebuffer page_with_captions(DrawPage draw) {
  rf::FontKit fonts;
  fonts.set_limits(12, 12);
  fonts.register_fonts(std::string(std::getenv("RF_TEST_DATA")) + "/helva.fon");
  fonts.load_fonts("n1 / n2 / n3 /n4 / n5 / n6");
  EXPECT_GE(fonts.loaded_count(), 4);
  rf::Framebuffer fb;
  fb.clear(1);
  rf::Graphics g(fb);
  draw(g, fonts);
  return fb;
}

// The output pixel along one axis that shows source coordinate s.
int out_of(int s, int source, int out, int grow, int offset) {
  if (out >= source) return offset + s * grow;
  for (int i = 0; i < out; ++i)
    if (i * source / out <= s && s < (i + 1) * source / out) return i;
  return -1;
}

TEST(PagePictures, EveryDrawnPixelKeepsInkAtCommonCellSizes) {
  struct Page {
    const char* name;
    DrawPage draw;
  };
  const Page pages[] = {{"page 1", netdraw::draw_high_z_page}, {"page 2", netdraw::draw_low_z_page}};
  struct Cell {
    int w, h;
  };
  const Cell cells[] = {{6, 13}, {7, 13}, {7, 14}, {8, 13}, {8, 16}, {10, 20}};
  for (const Page& page : pages) {
    const rf::Framebuffer fb = page_with_captions(page.draw);
    const std::uint8_t bg = rf::background_colour(fb);
    ASSERT_EQ(bg, 1);
    for (const Cell cell : cells) {
      // The image each form draws over 80 x 25 cells: sixel one row short in
      // whole bands of six, iTerm one row short, kitty all rows.
      struct Form {
        const char* name;
        int w, h;
      };
      const int sixel_h = 24 * cell.h - 24 * cell.h % 6;
      const Form forms[] = {{"sixel", 80 * cell.w, sixel_h}, {"iTerm", 80 * cell.w, 24 * cell.h},
                            {"kitty", 80 * cell.w, 25 * cell.h}};
      for (const Form& form : forms) {
        SCOPED_TRACE(std::string(page.name) + ", " + form.name + ", cells " + std::to_string(cell.w) + "x" +
                     std::to_string(cell.h));
        const rf::IndexImage img = rf::ink_scaled(fb, form.w, form.h);
        const bool grows = form.w >= 640 && form.h >= 350;
        const int grow = grows ? std::min(form.w / 640, form.h / 350) : 1;
        const int left = form.w >= 640 ? (form.w - 640 * grow) / 2 : 0;
        const int top = form.h >= 350 ? (form.h - 350 * grow) / 2 : 0;
        int drawn = 0, lost = 0, recoloured = 0;
        for (int y = 0; y < 350; ++y)
          for (int x = 0; x < 640; ++x) {
            const std::uint8_t c = fb.get(x, y);
            if (c == bg) continue;
            ++drawn;
            const std::uint8_t shown = img.at(out_of(x, 640, form.w, grow, left), out_of(y, 350, form.h, grow, top));
            lost += shown == bg;
            recoloured += shown != bg && shown != c;
          }
        EXPECT_GT(drawn, 3000);
        EXPECT_EQ(lost, 0);
        // Where a caption's stroke meets a wire one box holds two colours;
        // that may show as either, but only there.
        EXPECT_LT(recoloured, drawn / 50);
      }
    }
  }
}

}  // namespace
