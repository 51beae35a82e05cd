// SPDX-License-Identifier: MIT
// Both pages as the image forms show them in terminals of common cell sizes:
// nothing drawn may vanish when the picture is fitted into the cells.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "netdraw/pages.h"
#include "rf/terminal/terminal_graphics.h"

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

// The PNG a kitty or iTerm picture carries, read back as colour numbers:
// from every base64 payload of out (after ';' in kitty's chunks, after ':'
// in iTerm's), or nothing when it does not decode.
std::optional<rf::IndexImage> sent_png(const std::string& out, bool kitty) {
  std::string payload;
  if (kitty) {
    for (std::size_t pos = 0; (pos = out.find("\x1b_G", pos)) != std::string::npos;) {
      const auto semi = out.find(';', pos), st = out.find("\x1b\\", pos);
      if (st == std::string::npos) return std::nullopt;
      if (semi < st) payload += out.substr(semi + 1, st - semi - 1);
      pos = st;
    }
  } else {
    const auto colon = out.find(':'), bel = out.find('\a');
    if (colon == std::string::npos || bel == std::string::npos) return std::nullopt;
    payload = out.substr(colon + 1, bel - colon - 1);
  }
  std::vector<std::uint8_t> bytes;
  unsigned bits = 0;
  int n = 0;
  for (const char c : payload) {
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const char* at = c ? std::strchr(digits, c) : nullptr;
    if (!at) continue;  // padding
    bits = (bits << 6) | static_cast<unsigned>(at - digits);
    if ((n += 6) >= 8) bytes.push_back(static_cast<std::uint8_t>(bits >> (n -= 8)));
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return std::nullopt;
  png.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) return std::nullopt;
  rf::IndexImage img;
  img.width = static_cast<int>(png.width);
  img.height = static_cast<int>(png.height);
  for (std::size_t k = 0; k + 2 < rgb.size(); k += 3) {
    int c = 0;
    while (c < 16 && (rf::kPalette[static_cast<std::size_t>(c)].r != rgb[k] ||
                      rf::kPalette[static_cast<std::size_t>(c)].g != rgb[k + 1] ||
                      rf::kPalette[static_cast<std::size_t>(c)].b != rgb[k + 2]))
      ++c;
    img.pixels.push_back(static_cast<std::uint8_t>(c));  // 16: no colour of the palette
  }
  return img;
}

// What kitty and iTerm are sent is the ink-scaled page, pixel for pixel.
TEST(PagePictures, KittyAndItermGetThePagesPixelForPixel) {
  const DrawPage pages[] = {netdraw::draw_high_z_page, netdraw::draw_low_z_page};
  struct Cell {
    int w, h;
  };
  for (const DrawPage draw : pages) {
    const rf::Framebuffer fb = page_with_captions(draw);
    for (const Cell cell : {Cell{6, 13}, Cell{8, 16}, Cell{10, 20}})
      for (const bool kitty : {true, false}) {
        SCOPED_TRACE(std::string(kitty ? "kitty" : "iTerm") + ", cells " + std::to_string(cell.w) + "x" +
                     std::to_string(cell.h));
        rf::GraphicsTarget t;
        t.form = kitty ? rf::GraphicsForm::Kitty : rf::GraphicsForm::Iterm;
        t.cell_width = cell.w;
        t.cell_height = cell.h;
        const auto img = sent_png(rf::render_graphics(fb, t), kitty);
        ASSERT_TRUE(img);
        const rf::IndexImage want = rf::ink_scaled(fb, 80 * cell.w, (kitty ? 25 : 24) * cell.h);
        ASSERT_EQ(img->width, want.width);
        ASSERT_EQ(img->height, want.height);
        int wrong = 0;
        for (std::size_t k = 0; k < want.pixels.size(); ++k) wrong += img->pixels[k] != want.pixels[k];
        EXPECT_EQ(wrong, 0);
      }
  }
}

}  // namespace
