// SPDX-License-Identifier: MIT
// The framebuffer as the terminal is sent it: the ink fit, the sixel, kitty
// and iTerm images and the mosaic, each decoded and held against the same
// test cards pixel for pixel. One idea over some 600 lines: the decoders and
// the cards serve every form, and apart they would be written twice.
#include "rf/terminal/terminal_graphics.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

using rf::GraphicsForm;
using rf::GraphicsTarget;

// A test card: sixteen colour columns crossed by a white line every 50 rows,
// so scaling, orientation and colours all show.
rf::Framebuffer test_card() {
  rf::Framebuffer fb;
  for (int y = 0; y < rf::kGraphicsHeight; ++y)
    for (int x = 0; x < rf::kGraphicsWidth; ++x) fb.set(x, y, y % 50 == 0 ? 15 : x / 40);
  return fb;
}

// The colours a w x h image of the framebuffer should show.
struct Expected {
  rf::IndexImage img;
  Expected(const rf::Framebuffer& fb, int w, int h) : img(rf::ink_scaled(fb, w, h)) {}
  rf::Rgb at(int x, int y) const { return rf::kPalette[img.at(x, y)]; }
};

std::vector<std::uint8_t> base64_decode(const std::string& s) {
  std::vector<std::uint8_t> out;
  unsigned bits = 0;
  int n = 0;
  for (const char c : s) {
    int v;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '+') v = 62;
    else if (c == '/') v = 63;
    else continue;
    bits = (bits << 6) | static_cast<unsigned>(v);
    n += 6;
    if (n >= 8) {
      n -= 8;
      out.push_back(static_cast<std::uint8_t>((bits >> n) & 0xFF));
    }
  }
  return out;
}

struct Image {
  int width = 0, height = 0;
  std::vector<rf::Rgb> pixels;
  rf::Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Decodes the sixel image in s (DCS ... q ... ST) into pixels.
std::optional<Image> decode_sixel(const std::string& s) {
  const auto begin = s.find("\x1bP");
  if (begin == std::string::npos) return std::nullopt;
  const auto q = s.find('q', begin);
  const auto end = s.find("\x1b\\", begin);
  if (q == std::string::npos || end == std::string::npos) return std::nullopt;
  const std::string body = s.substr(q + 1, end - q - 1);
  std::smatch m;
  if (!std::regex_search(body, m, std::regex("^\"1;1;(\\d+);(\\d+)"))) return std::nullopt;
  Image img;
  img.width = std::stoi(m[1]);
  img.height = std::stoi(m[2]);
  img.pixels.assign(static_cast<std::size_t>(img.width * img.height), rf::Rgb{1, 2, 3});
  std::vector<rf::Rgb> regs(256, rf::Rgb{0, 0, 0});
  auto pct = [](int v) { return static_cast<std::uint8_t>((v * 255 + 50) / 100); };
  std::size_t i = static_cast<std::size_t>(m.length(0));
  int reg = 0, x = 0, band = 0;
  auto number = [&]() {
    int v = 0;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') v = v * 10 + (body[i++] - '0');
    return v;
  };
  auto paint = [&](int bits, int count) {
    for (int k = 0; k < count; ++k, ++x)
      for (int b = 0; b < 6; ++b)
        if ((bits >> b) & 1) {
          const int y = band * 6 + b;
          if (x < img.width && y < img.height) img.pixels[static_cast<std::size_t>(y * img.width + x)] = regs[static_cast<std::size_t>(reg)];
        }
  };
  while (i < body.size()) {
    const char c = body[i];
    if (c == '#') {
      ++i;
      const int n = number();
      if (i < body.size() && body[i] == ';') {
        ++i;
        number();  // colour space 2: RGB percentages
        ++i;
        const int r = number();
        ++i;
        const int g = number();
        ++i;
        const int b = number();
        regs[static_cast<std::size_t>(n & 255)] = rf::Rgb{pct(r), pct(g), pct(b)};
      } else {
        reg = n & 255;
      }
    } else if (c == '!') {
      ++i;
      const int count = number();
      paint(body[i] - '?', count);
      ++i;
    } else if (c == '$') {
      x = 0;
      ++i;
    } else if (c == '-') {
      x = 0;
      ++band;
      ++i;
    } else if (c >= '?' && c <= '~') {
      paint(c - '?', 1);
      ++i;
    } else {
      ++i;
    }
  }
  return img;
}

bool same_colour(rf::Rgb a, rf::Rgb b) {
  return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
}

// The output pixel of a shrinking axis whose box [i*S/D, (i+1)*S/D) holds
// source coordinate s.
int box_of(int s, int source, int out) {
  for (int i = 0; i < out; ++i)
    if (i * source / out <= s && s < (i + 1) * source / out) return i;
  return -1;
}

// Every drawn pixel of fb shows in img in its own colour when its box holds
// no other drawn colour, and as ink of some drawn colour of its box otherwise.
std::string lost_pixels(const rf::Framebuffer& fb, const rf::IndexImage& img) {
  const std::uint8_t bg = rf::background_colour(fb);
  std::string lost;
  for (int y = 0; y < rf::kGraphicsHeight; ++y)
    for (int x = 0; x < rf::kGraphicsWidth; ++x) {
      const std::uint8_t c = fb.get(x, y);
      if (c == bg) continue;
      const int ox = box_of(x, rf::kGraphicsWidth, img.width), oy = box_of(y, rf::kGraphicsHeight, img.height);
      if (ox < 0 || oy < 0 || img.at(ox, oy) == bg) {
        if (lost.size() < 300) lost += "(" + std::to_string(x) + "," + std::to_string(y) + ") ";
      }
    }
  return lost;
}

// Thin things that plain decimation to 480 x 312 (80 x 24 cells of 6 x 13)
// drops: a 1-pixel column at x = 119, a 1-pixel row at y = 9 and a lone pixel.
rf::Framebuffer thin_lines() {
  rf::Framebuffer fb;
  fb.clear(1);
  for (int y = 30; y < 300; ++y) fb.set(119, y, 15);
  for (int x = 200; x < 600; ++x) fb.set(x, 9, 14);
  fb.set(303, 202, 12);
  return fb;
}

TEST(TerminalGraphics, ShrinkingKeepsEveryDrawnPixel) {
  const rf::Framebuffer fb = thin_lines();
  // Decimation, the fault: every fourth column and some rows vanish.
  auto nearest_shows = [&](int x, int y, int w, int h) {
    for (int oy = 0; oy < h; ++oy)
      for (int ox = 0; ox < w; ++ox)
        if (ox * rf::kGraphicsWidth / w == x && oy * rf::kGraphicsHeight / h == y) return true;
    return false;
  };
  ASSERT_FALSE(nearest_shows(119, 100, 480, 312));
  ASSERT_FALSE(nearest_shows(300, 9, 480, 312));
  struct Size {
    int w, h;
  };
  // Sixel images of 80 x 24 cells of 6x13, 7x13, 7x14, 8x13 (whole bands of
  // six rows), and a small one.
  for (const Size sz : {Size{480, 312}, Size{560, 312}, Size{560, 336}, Size{640, 312}, Size{320, 174}}) {
    const rf::IndexImage img = rf::ink_scaled(fb, sz.w, sz.h);
    ASSERT_EQ(img.width, sz.w);
    ASSERT_EQ(img.height, sz.h);
    EXPECT_EQ(lost_pixels(fb, img), "") << sz.w << " x " << sz.h;
    // A lone line keeps its colour, and stays one pixel wide.
    const int ox = box_of(119, rf::kGraphicsWidth, sz.w);
    for (int y = 40; y < 290; ++y) EXPECT_EQ(img.at(ox, box_of(y, rf::kGraphicsHeight, sz.h)), 15);
    int wide = 0;
    for (int x = 0; x < sz.w; ++x) wide += img.at(x, box_of(150, rf::kGraphicsHeight, sz.h)) != 1;
    EXPECT_EQ(wide, 1) << sz.w << " x " << sz.h;
    EXPECT_EQ(img.at(box_of(303, rf::kGraphicsWidth, sz.w), box_of(202, rf::kGraphicsHeight, sz.h)), 12);
  }
}

// Growing uses one whole scale for both axes and centres the picture.
TEST(TerminalGraphics, GrowingIsUniformAndCentred) {
  const rf::Framebuffer fb = test_card();
  struct Case {
    int w, h, scale, left, top;
  };
  const Case cases[] = {
      {640, 350, 1, 0, 0},    {640, 384, 1, 0, 17},   // 8 x 16 cells
      {800, 480, 1, 80, 65},  // 10 x 20 cells: 1.25 is no whole scale
      {1280, 700, 2, 0, 0},   {1300, 760, 2, 10, 30},
  };
  for (const Case& c : cases) {
    const rf::IndexImage img = rf::ink_scaled(fb, c.w, c.h);
    const std::uint8_t bg = rf::background_colour(fb);
    int wrong = 0;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const int sx = x - c.left, sy = y - c.top;
        const bool inside = sx >= 0 && sy >= 0 && sx < 640 * c.scale && sy < 350 * c.scale;
        const std::uint8_t want = inside ? fb.get(sx / c.scale, sy / c.scale) : bg;
        wrong += img.at(x, y) != want;
      }
    EXPECT_EQ(wrong, 0) << c.w << " x " << c.h;
  }
  // One axis shrinks, the other is not stretched: 7 x 16 cells.
  const rf::Framebuffer thin = thin_lines();
  const rf::IndexImage img = rf::ink_scaled(thin, 560, 384);
  for (int x = 0; x < 560; ++x) {
    EXPECT_EQ(img.at(x, 16), 1);
    EXPECT_EQ(img.at(x, 350 + 17), 1);
  }
  EXPECT_EQ(img.at(box_of(119, 640, 560), 17 + 100), 15);
  EXPECT_EQ(img.at(box_of(300, 640, 560), 17 + 9), 14);
}

TEST(TerminalGraphics, SixelImageShowsTheFramebufferPixelForPixel) {
  const rf::Framebuffer fb = test_card();
  GraphicsTarget t;
  t.form = GraphicsForm::Sixel;
  t.cell_width = 10;
  t.cell_height = 20;
  const std::string out = rf::render_graphics(fb, t);
  EXPECT_EQ(out.rfind("\x1b[1;1H\x1bP", 0), 0u) << "starts at the top left";
  const auto img = decode_sixel(out);
  ASSERT_TRUE(img);
  // 80 cells of 10 pixels; 24 rows of 20, one short of the screen.
  EXPECT_EQ(img->width, 800);
  EXPECT_EQ(img->height, 480);
  const Expected want(fb, img->width, img->height);
  int wrong = 0;
  for (int y = 0; y < img->height; ++y)
    for (int x = 0; x < img->width; ++x)
      if (!same_colour(img->at(x, y), want.at(x, y))) ++wrong;
  EXPECT_EQ(wrong, 0);
}

// A terminal refuses a sixel image beyond its largest whole and shows
// nothing: the picture is made smaller as a whole, every line kept, or drawn
// as the mosaic where the limit leaves fewer dots than the mosaic has.
TEST(TerminalGraphics, SixelFitsWithinTheTerminalsLimit) {
  const rf::Framebuffer fb = test_card();
  struct Case {
    const char* what;
    int cols, rows, cell_w, cell_h, max_w, max_h;
    int want_w, want_h;  // 0 x 0: the mosaic
  };
  const Case cases[] = {
      {"10x20 at 132 x 41, xterm's default", 132, 41, 10, 20, 1000, 1000, 1000, 606},
      {"12x24 at 96 x 30", 96, 30, 12, 24, 1000, 860, 1000, 600},
      {"a wide limit binds the height", 80, 25, 10, 20, 2000, 300, 500, 300},
      {"within the limit: as before", 80, 25, 10, 20, 1000, 1000, 800, 480},
      {"no limit told", 132, 41, 10, 20, 0, 0, 1320, 798},
      {"a limit below the mosaic's dots", 80, 25, 10, 20, 150, 100, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GraphicsTarget t;
    t.form = GraphicsForm::Sixel;
    t.cols = c.cols;
    t.rows = c.rows;
    t.cell_width = c.cell_w;
    t.cell_height = c.cell_h;
    t.max_width = c.max_w;
    t.max_height = c.max_h;
    const std::string out = rf::render_graphics(fb, t);
    if (c.want_w == 0) {
      EXPECT_EQ(out, rf::render_mosaic(fb, t));
      continue;
    }
    const auto img = decode_sixel(out);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, c.want_w);
    EXPECT_EQ(img->height, c.want_h);
    const Expected want(fb, img->width, img->height);
    int wrong = 0;
    for (int y = 0; y < img->height; ++y)
      for (int x = 0; x < img->width; ++x)
        if (!same_colour(img->at(x, y), want.at(x, y))) ++wrong;
    EXPECT_EQ(wrong, 0);
  }
}

// Shrunk to small cells, small letters lose strokes: the captions then go
// over the sixel image as text in whole cells, and leave the image. At a size
// that needs no shrinking they stay in the image.
TEST(TerminalGraphics, SixelCaptionsAsTextWhereTheImageShrinks) {
  rf::Framebuffer fb;
  fb.clear(1);
  for (int x = 0; x < rf::kGraphicsWidth; ++x) fb.set(x, 200, 15);  // a wire
  rf::TextMark mark;
  mark.x = 320;
  mark.y = 100;
  mark.width = 32;
  mark.height = 8;
  mark.colour = 12;
  mark.text = "From";
  for (int x = mark.x; x < mark.x + mark.width; x += 2)
    for (int y = mark.y; y < mark.y + mark.height; ++y) fb.set(x, y, 12);
  fb.texts.push_back(mark);
  auto red_pixels = [](const Image& img) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) n += same_colour(img.at(x, y), rf::kPalette[12]);
    return n;
  };
  struct Case {
    int cell_w, cell_h;
    bool as_text;
  };
  for (const Case c : {Case{6, 13, true}, Case{5, 8, true}, Case{8, 16, false}}) {
    SCOPED_TRACE(std::to_string(c.cell_w) + "x" + std::to_string(c.cell_h));
    GraphicsTarget t;
    t.form = GraphicsForm::Sixel;
    t.cell_width = c.cell_w;
    t.cell_height = c.cell_h;
    const std::string out = rf::render_graphics(fb, t);
    const auto img = decode_sixel(out);
    ASSERT_TRUE(img);
    const auto image_end = out.find("\x1b\\");
    const auto text = out.find("From", image_end);
    if (!c.as_text) {
      EXPECT_EQ(text, std::string::npos);
      EXPECT_GT(red_pixels(*img), 0);
      continue;
    }
    EXPECT_NE(text, std::string::npos) << "the caption as text after the image";
    // Red on the picture's blue, in their own values, from the caption's cell.
    const rf::CellPlace at = rf::caption_cell(mark, img->width / c.cell_w, img->height / c.cell_h);
    const std::string cell = "\x1b[" + std::to_string(at.row) + ";" + std::to_string(at.col) + "H";
    EXPECT_NE(out.find(cell + "\x1b[0;38;2;255;85;85;48;2;0;0;170mFrom", image_end), std::string::npos)
        << out.substr(image_end, 60);
    EXPECT_EQ(red_pixels(*img), 0) << "the caption's pixels left the image";
    int wire = 0;
    for (int y = 0; y < img->height; ++y) wire += same_colour(img->at(10, y), rf::kPalette[15]);
    EXPECT_GT(wire, 0) << "the line art stays";
  }
}

// A schematic page: a blue field with thin lines and small labels in a few
// colours, each a tiny share of the pixels. Every colour must keep its own
// value, not be blended with its neighbours (cyan shown as pale green).
TEST(TerminalGraphics, SixelKeepsSparseColoursExact) {
  rf::Framebuffer fb;
  fb.clear(1);
  const int inks[] = {15, 11, 10, 12, 14, 13, 7, 9};
  for (int k = 0; k < 8; ++k) {
    const int y0 = 20 + k * 40;
    for (int x = 30; x < 600; ++x) fb.set(x, y0, 15);                       // a wire
    for (int y = y0 + 4; y < y0 + 12; ++y)
      for (int x = 40 + k * 60; x < 40 + k * 60 + 24; x += 2) fb.set(x, y, inks[k]);  // a label
  }
  GraphicsTarget t;
  t.form = GraphicsForm::Sixel;
  t.cell_width = 12;
  t.cell_height = 23;
  const auto img = decode_sixel(rf::render_graphics(fb, t));
  ASSERT_TRUE(img);
  ASSERT_EQ(img->width, 960);
  ASSERT_EQ(img->height, 552);
  const Expected expected(fb, img->width, img->height);
  std::string wrong;
  for (int y = 0; y < img->height; ++y)
    for (int x = 0; x < img->width; ++x) {
      const rf::Rgb want = expected.at(x, y);
      const rf::Rgb got = img->at(x, y);
      if (!same_colour(got, want) && wrong.size() < 400)
        wrong += "(" + std::to_string(x) + "," + std::to_string(y) + ") " + std::to_string(got.r) + "," +
                 std::to_string(got.g) + "," + std::to_string(got.b) + " for " + std::to_string(want.r) + "," +
                 std::to_string(want.g) + "," + std::to_string(want.b) + "\n";
    }
  EXPECT_EQ(wrong, "");
}

// A PNG read back into pixels, or nothing when it is no PNG.
std::optional<Image> decode_png(const std::vector<std::uint8_t>& bytes) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return std::nullopt;
  png.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&png);
    return std::nullopt;
  }
  Image img;
  img.width = static_cast<int>(png.width);
  img.height = static_cast<int>(png.height);
  for (std::size_t k = 0; k + 2 < rgb.size(); k += 3) img.pixels.push_back(rf::Rgb{rgb[k], rgb[k + 1], rgb[k + 2]});
  return img;
}

// The pixels of img that differ from the expected picture.
int wrong_pixels(const Image& img, const Expected& want) {
  int wrong = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const rf::Rgb got = img.at(x, y), e = want.at(x, y);
      wrong += got.r != e.r || got.g != e.g || got.b != e.b;
    }
  return wrong;
}

// Kitty gets a PNG made to the size of the cells it covers, in chunks of at
// most 4096 base64 characters.
TEST(TerminalGraphics, KittyImageCarriesTheFramebuffer) {
  const rf::Framebuffer fb = test_card();
  struct Case {
    int cols, rows, cell_width, cell_height, width, height;
  };
  for (const Case c : {Case{80, 25, 8, 16, 640, 400}, Case{100, 30, 6, 13, 600, 390}, Case{160, 50, 9, 18, 1440, 900},
                       Case{80, 25, 7, 15, 560, 375}}) {
    SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows));
    GraphicsTarget t;
    t.form = GraphicsForm::Kitty;
    t.cols = c.cols;
    t.rows = c.rows;
    t.cell_width = c.cell_width;
    t.cell_height = c.cell_height;
    const std::string out = rf::render_graphics(fb, t);
    ASSERT_EQ(out.rfind(std::string(rf::kKittyDeleteImages) + "\x1b[1;1H", 0), 0u) << "old images go first";
    // Every chunk: "\x1b_G<keys>;<base64>\x1b\\", the first with the keys of
    // the image, the others with m alone; m=1 on all but the last.
    std::string payload;
    std::vector<std::string> keys;
    std::vector<std::size_t> sizes;
    std::size_t pos = rf::kKittyDeleteImages.size();
    while ((pos = out.find("\x1b_G", pos)) != std::string::npos) {
      const auto semi = out.find(';', pos);
      const auto st = out.find("\x1b\\", pos);
      ASSERT_NE(st, std::string::npos);
      ASSERT_LT(semi, st);
      keys.push_back(out.substr(pos + 3, semi - pos - 3));
      sizes.push_back(st - semi - 1);
      payload += out.substr(semi + 1, st - semi - 1);
      pos = st;
    }
    ASSERT_GE(keys.size(), 1u);
    // C=1: the cursor stays, so a picture on the bottom row does not scroll.
    EXPECT_EQ(keys[0], "a=T,f=100,q=2,C=1,c=" + std::to_string(c.cols) + ",r=" + std::to_string(c.rows) + "," +
                           (keys.size() == 1 ? "m=0" : "m=1"));
    for (std::size_t k = 1; k < keys.size(); ++k) EXPECT_EQ(keys[k], k + 1 == keys.size() ? "m=0" : "m=1") << k;
    for (std::size_t k = 0; k < sizes.size(); ++k) {
      EXPECT_LE(sizes[k], 4096u) << k;
      if (k + 1 < sizes.size()) {
        EXPECT_EQ(sizes[k] % 4, 0u) << k;
      }
    }
    const auto img = decode_png(base64_decode(payload));
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, c.width);
    ASSERT_EQ(img->height, c.height);
    EXPECT_EQ(wrong_pixels(*img, Expected(fb, c.width, c.height)), 0);
  }
}

// A picture too rich to fit one chunk still arrives whole.
TEST(TerminalGraphics, KittyImageOfManyChunks) {
  rf::Framebuffer fb;
  std::uint32_t seed = 1;
  for (auto& p : fb.pixels) {
    seed = seed * 1103515245u + 12345u;
    p = static_cast<std::uint8_t>((seed >> 16) & 15);
  }
  GraphicsTarget t;
  t.form = GraphicsForm::Kitty;
  t.cell_width = 8;
  t.cell_height = 14;
  const std::string out = rf::render_graphics(fb, t);
  std::string payload;
  int chunks = 0;
  for (std::size_t pos = 0; (pos = out.find("\x1b_G", pos)) != std::string::npos; ++chunks) {
    const auto semi = out.find(';', pos), st = out.find("\x1b\\", pos);
    if (semi < st) payload += out.substr(semi + 1, st - semi - 1);
    pos = st;
  }
  EXPECT_GT(chunks, 20);
  const auto img = decode_png(base64_decode(payload));
  ASSERT_TRUE(img);
  ASSERT_EQ(img->width, 640);
  ASSERT_EQ(img->height, 350);
  EXPECT_EQ(wrong_pixels(*img, Expected(fb, 640, 350)), 0);
}

// iTerm gets a PNG made to the size of the cells, one cell row short of the
// area, and told its size in bytes.
TEST(TerminalGraphics, ItermImageCarriesTheFramebuffer) {
  const rf::Framebuffer fb = test_card();
  struct Case {
    int cols, rows, cell_width, cell_height;
  };
  for (const Case c : {Case{80, 25, 7, 14}, Case{96, 30, 9, 19}, Case{81, 25, 7, 14}, Case{80, 25, 1, 1}}) {
    SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows));
    GraphicsTarget t;
    t.form = GraphicsForm::Iterm;
    t.cols = c.cols;
    t.rows = c.rows;
    t.cell_width = c.cell_width;
    t.cell_height = c.cell_height;
    const std::string out = rf::render_graphics(fb, t);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex("^\x1b\\[1;1H\x1b\\]1337;File=inline=1;size=(\\d+);width=(\\d+);"
                                                     "height=(\\d+);preserveAspectRatio=0:")))
        << out.substr(0, 80);
    EXPECT_EQ(std::stoi(m[2]), c.cols);
    EXPECT_EQ(std::stoi(m[3]), c.rows - 1);
    const auto head = static_cast<std::size_t>(m.length(0));
    const auto end = out.find('\a', head);
    ASSERT_NE(end, std::string::npos);
    const auto png = base64_decode(out.substr(head, end - head));
    EXPECT_EQ(png.size(), static_cast<std::size_t>(std::stoi(m[1])));
    const auto img = decode_png(png);
    ASSERT_TRUE(img);
    const int w = c.cols * c.cell_width, h = (c.rows - 1) * c.cell_height;
    ASSERT_EQ(img->width, w);
    ASSERT_EQ(img->height, h);
    EXPECT_EQ(wrong_pixels(*img, Expected(fb, w, h)), 0);
  }
}

// The visible text of one mosaic row: escape sequences removed, code points counted.
int mosaic_columns(const std::string& row) {
  const std::string text = std::regex_replace(row, std::regex("\x1b\\[[0-9;]*[A-Za-z]"), "");
  int n = 0;
  for (const unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The rows of a mosaic, each from its cursor positioning to the next.
std::vector<std::string> mosaic_rows(const std::string& out) {
  struct Mark {
    int row;
    std::size_t start, end;
  };
  std::vector<Mark> marks;
  const std::regex pos("\x1b\\[(\\d+);1H");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), pos); it != std::sregex_iterator(); ++it)
    marks.push_back({std::stoi((*it)[1]), static_cast<std::size_t>(it->position()),
                     static_cast<std::size_t>(it->position() + it->length())});
  std::vector<std::string> rows;
  for (std::size_t k = 0; k < marks.size(); ++k) {
    EXPECT_EQ(marks[k].row, static_cast<int>(k) + 1) << "rows in order";
    const std::size_t end = k + 1 < marks.size() ? marks[k + 1].start : out.size();
    rows.push_back(out.substr(marks[k].end, end - marks[k].end));
  }
  return rows;
}

TEST(TerminalGraphics, MosaicFillsEachRowOfTheArea) {
  struct Case {
    int cols, rows;
    rf::MosaicColours colours;
  };
  for (const Case c : {Case{80, 25, rf::MosaicColours::Direct}, Case{160, 50, rf::MosaicColours::Indexed256},
                       Case{80, 25, rf::MosaicColours::Indexed16}}) {
    GraphicsTarget t;
    t.form = GraphicsForm::Symbols;
    t.colours = c.colours;
    t.cols = c.cols;
    t.rows = c.rows;
    const auto rows = mosaic_rows(rf::render_graphics(test_card(), t));
    ASSERT_EQ(static_cast<int>(rows.size()), c.rows);
    for (int r = 0; r < c.rows; ++r)
      EXPECT_EQ(mosaic_columns(rows[static_cast<std::size_t>(r)]), c.cols) << "row " << r + 1;
  }
}

TEST(TerminalGraphics, MosaicColoursFollowTheFramebuffer) {
  rf::Framebuffer fb;
  fb.clear(12);  // light red everywhere
  GraphicsTarget t;
  t.form = GraphicsForm::Symbols;
  t.colours = rf::MosaicColours::Direct;
  const std::string red = rf::render_graphics(fb, t);
  EXPECT_NE(red.find("2;255;85;85m"), std::string::npos);
  EXPECT_EQ(red.find("2;0;0;170m"), std::string::npos);
  fb.clear(1);  // blue
  const std::string blue = rf::render_graphics(fb, t);
  EXPECT_NE(blue.find("2;0;0;170m"), std::string::npos);
  EXPECT_EQ(blue.find("2;255;85;85m"), std::string::npos);
  // Sixteen colours: blue is SGR 34 / 44.
  t.colours = rf::MosaicColours::Indexed16;
  const std::string blue16 = rf::render_graphics(fb, t);
  EXPECT_TRUE(std::regex_search(blue16, std::regex("\x1b\\[[0-9;]*(34|44)[;m]"))) << blue16.substr(0, 60);
  EXPECT_EQ(blue16.find("38;2;"), std::string::npos);
}

// A mosaic read back: the character and the foreground of every cell.
struct MosaicCell {
  char32_t ch = U'\0';
  rf::Rgb fg{0, 0, 0};
};
std::vector<std::vector<MosaicCell>> read_mosaic(const std::string& out, int cols, int rows) {
  std::vector<std::vector<MosaicCell>> grid(static_cast<std::size_t>(rows), std::vector<MosaicCell>(static_cast<std::size_t>(cols)));
  int row = 1, col = 1;
  rf::Rgb fg{0, 0, 0};
  std::size_t i = 0;
  while (i < out.size()) {
    if (out[i] == '\x1b' && i + 1 < out.size() && out[i + 1] == '[') {
      std::size_t j = i + 2;
      while (j < out.size() && !(out[j] >= 0x40 && out[j] <= 0x7E)) ++j;
      const std::string params = out.substr(i + 2, j - i - 2);
      if (out[j] == 'H') {
        row = std::stoi(params);
        col = 1;
      } else if (out[j] == 'm') {
        std::smatch m;
        if (std::regex_search(params, m, std::regex("38;2;(\\d+);(\\d+);(\\d+)")))
          fg = rf::Rgb{static_cast<std::uint8_t>(std::stoi(m[1])), static_cast<std::uint8_t>(std::stoi(m[2])),
                       static_cast<std::uint8_t>(std::stoi(m[3]))};
      }
      i = j + 1;
      continue;
    }
    const auto lead = static_cast<unsigned char>(out[i]);
    const int n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? lead : n == 2 ? lead & 0x1F : n == 3 ? lead & 0x0F : lead & 0x07;
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(out[i + static_cast<std::size_t>(k)]) & 0x3F);
    i += static_cast<std::size_t>(n);
    if (row >= 1 && row <= rows && col >= 1 && col <= cols)
      grid[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)] = {cp, fg};
    ++col;
  }
  return grid;
}

// The cells show ink exactly where their share of the picture holds a drawn
// pixel, in its colour, whatever the cells: nothing thin gets lost, and
// nothing is made up.
TEST(TerminalGraphics, MosaicCellsKeepEveryLine) {
  const rf::Framebuffer fb = thin_lines();
  struct Case {
    rf::MosaicCells cells;
    int cols, rows;
  };
  const Case cases[] = {
      {rf::MosaicCells::Braille, 80, 25},   {rf::MosaicCells::Braille, 200, 60},
      {rf::MosaicCells::Sextants, 80, 25},  {rf::MosaicCells::Quadrants, 80, 25},
      {rf::MosaicCells::Halves, 80, 25},    {rf::MosaicCells::Quadrants, 120, 40},
  };
  for (const Case& c : cases) {
    GraphicsTarget t;
    t.form = GraphicsForm::Symbols;
    t.cells = c.cells;
    t.cols = c.cols;
    t.rows = c.rows;
    const auto grid = read_mosaic(rf::render_graphics(fb, t), c.cols, c.rows);
    int wrong = 0;
    for (int r = 0; r < c.rows; ++r)
      for (int col = 0; col < c.cols; ++col) {
        int drawn = -1;
        for (int y = r * 350 / c.rows; y < (r + 1) * 350 / c.rows; ++y)
          for (int x = col * 640 / c.cols; x < (col + 1) * 640 / c.cols; ++x)
            if (fb.get(x, y) != 1) drawn = fb.get(x, y);
        const MosaicCell& m = grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(col)];
        ASSERT_NE(m.ch, U'\0') << "cell " << r + 1 << "," << col + 1 << " not written";
        const bool ink = m.ch != U' ';
        if (ink != (drawn >= 0) || (ink && !same_colour(m.fg, rf::kPalette[static_cast<std::size_t>(drawn)]))) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << static_cast<int>(c.cells) << " at " << c.cols << " x " << c.rows;
  }
}

// Captions are written as text in their colours at their cells, and their
// pixels leave the line art.
TEST(TerminalGraphics, MosaicWritesCaptionsAsText) {
  rf::Framebuffer fb;
  fb.clear(1);
  const rf::TextMark marks[] = {
      {10, 320, 90, 11, 14, "Esc to Return"},
      {480, 320, 150, 11, 14, "<CR> for LO-Z Matching"},
      {245, 110, 24, 11, 12, "RSH"},
      {240, 10, 200, 16, 15, "MATCHING CIRCUITS"},
  };
  for (const auto& m : marks) {
    for (int y = m.y; y < m.y + m.height; y += 2)
      for (int x = m.x; x < m.x + m.width; x += 3) fb.set(x, y, m.colour);
    fb.texts.push_back(m);
  }
  for (int x = 0; x < 640; ++x) fb.set(x, 200, 15);  // a wire across the page
  struct Size {
    int cols, rows;
  };
  for (const Size sz : {Size{80, 25}, Size{160, 50}, Size{100, 30}}) {
    GraphicsTarget t;
    t.form = GraphicsForm::Symbols;
    t.cols = sz.cols;
    t.rows = sz.rows;
    const auto grid = read_mosaic(rf::render_graphics(fb, t), sz.cols, sz.rows);
    std::vector<bool> text_cell(static_cast<std::size_t>(sz.cols * sz.rows), false);
    for (const auto& m : marks) {
      const rf::CellPlace at = rf::caption_cell(m, sz.cols, sz.rows);
      // The cell of its left edge at mid height, unless that runs off the area.
      EXPECT_EQ(at.row, (m.y + m.height / 2) * sz.rows / 350 + 1);
      EXPECT_EQ(at.col, std::min(m.x * sz.cols / 640 + 1, sz.cols - static_cast<int>(m.text.size()) + 1));
      std::string shown;
      for (std::size_t k = 0; k < m.text.size(); ++k) {
        const MosaicCell& c = grid[static_cast<std::size_t>(at.row - 1)][static_cast<std::size_t>(at.col - 1) + k];
        shown += static_cast<char>(c.ch);
        EXPECT_TRUE(same_colour(c.fg, rf::kPalette[static_cast<std::size_t>(m.colour)])) << m.text;
        text_cell[static_cast<std::size_t>((at.row - 1) * sz.cols + at.col - 1) + k] = true;
      }
      EXPECT_EQ(shown, m.text);
    }
    // Apart from the texts, only the wire's row has ink: the captions' pixels
    // left no dots.
    const int wire_row = 200 * sz.rows / 350;
    for (int r = 0; r < sz.rows; ++r)
      for (int c = 0; c < sz.cols; ++c) {
        if (text_cell[static_cast<std::size_t>(r * sz.cols + c)]) continue;
        const bool ink = grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)].ch != U' ';
        EXPECT_EQ(ink, r == wire_row) << r + 1 << "," << c + 1;
      }
  }
}

}  // namespace
