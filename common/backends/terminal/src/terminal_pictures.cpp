// SPDX-License-Identifier: MIT
// The image forms of the terminal pictures: sixel, and PNG (through libpng)
// for kitty and iTerm. Kept apart from the rest of the terminal graphics so
// that only a program that opens the terminal with render_graphics links them.
#include "rf/terminal/terminal_graphics.h"

#include "append_number.h"
#include "rf/graphics/png_dump.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace rf {
namespace {

constexpr std::string_view kTopLeft = "\x1b[1;1H";

using terminal_detail::append_number;

// One run of a sixel character, counted when that is shorter.
void append_sixel_run(std::string& out, char c, int n) {
  if (n > 3) {
    out += '!';
    append_number(out, n);
    out += c;
  } else {
    out.append(static_cast<std::size_t>(n), c);
  }
}

// A sixel image of the picture (h whole bands of six), with the sixteen
// colour registers holding the palette itself: a colour of a few pixels keeps
// its own value however much of the page another colour fills (a generated
// palette blends cyan labels on the blue field into pale green). Sixteen
// registers also suit a terminal that has no more.
std::string sixel_image(const IndexImage& img) {
  const int w = img.width, h = img.height;
  std::string out;
  out.reserve(static_cast<std::size_t>(w) * 8 + 4096);
  out += "\x1bP0;1;0q\"1;1;";
  append_number(out, w);
  out += ';';
  append_number(out, h);
  auto percent = [](int v) { return (v * 100 + 127) / 255; };
  for (int c = 0; c < 16; ++c) {
    const Rgb& p = kPalette[static_cast<std::size_t>(c)];
    out += '#';
    append_number(out, c);
    out += ";2;";
    append_number(out, percent(p.r));
    out += ';';
    append_number(out, percent(p.g));
    out += ';';
    append_number(out, percent(p.b));
  }
  // The sixel bits of every colour of a band, built in one pass over it.
  const auto wz = static_cast<std::size_t>(w);
  std::vector<std::uint8_t> bits(16 * wz, 0), one_colour(wz);
  for (int top = 0; top < h; top += 6) {
    const int band_rows = std::min(6, h - top);
    const std::uint8_t* band = &img.pixels[static_cast<std::size_t>(top) * wz];
    std::array<int, 16> end{};  // one past the last column holding the colour
    // Most columns of a band hold one colour: marked first, all at once.
    for (int x = 0; x < w; ++x) one_colour[static_cast<std::size_t>(x)] = 1;
    for (int b = 1; b < band_rows; ++b) {
      const std::uint8_t* row = band + static_cast<std::size_t>(b) * wz;
      for (int x = 0; x < w; ++x) one_colour[static_cast<std::size_t>(x)] &= row[x] == band[x];
    }
    const auto full = static_cast<std::uint8_t>((1 << band_rows) - 1);
    for (int x = 0; x < w; ++x) {
      const auto xz = static_cast<std::size_t>(x);
      if (one_colour[xz]) {
        const std::uint8_t c = band[xz];
        bits[c * wz + xz] = full;
        end[c] = x + 1;
        continue;
      }
      for (int b = 0; b < band_rows; ++b) {
        const std::uint8_t c = band[static_cast<std::size_t>(b) * wz + xz];
        bits[c * wz + xz] |= static_cast<std::uint8_t>(1 << b);
        end[c] = x + 1;
      }
    }
    bool first = true;
    for (int c = 0; c < 16; ++c) {
      const int stop = end[static_cast<std::size_t>(c)];
      if (stop == 0) continue;
      if (!first) out += '$';  // back to the band's start for the next colour
      first = false;
      out += '#';
      append_number(out, c);
      std::uint8_t* cb = &bits[static_cast<std::size_t>(c) * wz];
      for (int x = 0; x < stop;) {
        const std::uint8_t v = cb[x];
        int n = 1;
        const std::uint64_t same = v * 0x0101010101010101ull;
        for (std::uint64_t next; x + n + 8 <= stop; n += 8) {
          std::memcpy(&next, cb + x + n, 8);
          if (next != same) break;
        }
        while (x + n < stop && cb[x + n] == v) ++n;
        append_sixel_run(out, static_cast<char>('?' + v), n);
        x += n;
      }
      std::memset(cb, 0, static_cast<std::size_t>(stop));
    }
    if (top + 6 < h) out += '-';
  }
  out += "\x1b\\";
  return out;
}

void append_base64(std::string& out, const std::uint8_t* data, std::size_t n) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::size_t i = 0;
  for (; i + 3 <= n; i += 3) {
    const unsigned v = (unsigned{data[i]} << 16) | (unsigned{data[i + 1]} << 8) | data[i + 2];
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  if (i < n) {
    const unsigned v = (unsigned{data[i]} << 16) | (i + 1 < n ? unsigned{data[i + 1]} << 8 : 0u);
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < n ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
}

// A kitty image of the picture, shown over cols x rows cells: made to the
// size of the cells, so the terminal has nothing left to scale, and sent as
// PNG, some kilobytes where raw pixels are megabytes.
std::string kitty_image(const IndexImage& img, int cols, int rows) {
  const std::string png = png_bytes(img);
  if (png.empty()) return {};
  std::string encoded;
  encoded.reserve(png.size() / 3 * 4 + 4);
  append_base64(encoded, reinterpret_cast<const std::uint8_t*>(png.data()), png.size());
  // Chunks of at most 4096 characters, each a multiple of four but the last.
  constexpr std::size_t kChunk = 4096;
  std::string out;
  out.reserve(encoded.size() + encoded.size() / kChunk * 16 + 80);
  for (std::size_t pos = 0; pos < encoded.size(); pos += kChunk) {
    const bool last = pos + kChunk >= encoded.size();
    out += "\x1b_G";
    if (pos == 0) {
      out += "a=T,f=100,q=2,C=1,c=";
      append_number(out, cols);
      out += ",r=";
      append_number(out, rows);
      out += ',';
    }
    out += last ? "m=0;" : "m=1;";
    out.append(encoded, pos, kChunk);
    out += "\x1b\\";
  }
  return out;
}

// An iTerm inline image of the picture over cols x rows cells, as PNG.
std::string iterm_image(const IndexImage& img, int cols, int rows) {
  const std::string png = png_bytes(img);
  if (png.empty()) return {};
  std::string out = "\x1b]1337;File=inline=1;size=";
  append_number(out, static_cast<int>(png.size()));
  out += ";width=";
  append_number(out, cols);
  out += ";height=";
  append_number(out, rows);
  out += ";preserveAspectRatio=0:";
  append_base64(out, reinterpret_cast<const std::uint8_t*>(png.data()), png.size());
  out += '\a';
  return out;
}

}  // namespace

std::string render_graphics(const Framebuffer& fb, const GraphicsTarget& target) {
  const int cols = std::max(1, target.cols);
  const int rows = std::max(1, target.rows);

  // The images are made to the size of the cells they cover, so that the
  // terminal has nothing left to scale. A sixel or iTerm image stops one row
  // short of the area: a picture that touches the bottom row would scroll the
  // screen, and iTerm moves to the next line after an image.
  const int cell_w = std::clamp(target.cell_width, 1, 64);
  const int cell_h = std::clamp(target.cell_height, 1, 128);
  const int short_rows = std::max(1, rows - 1);
  std::string out;
  switch (target.form) {
    case GraphicsForm::Symbols:
      return render_mosaic(fb, target);
    case GraphicsForm::Sixel: {
      // A terminal refuses an image beyond its largest whole, and would
      // show nothing: made smaller to fit, or else the mosaic.
      const auto size = sixel_size_within(cols * cell_w, std::max(6, short_rows * cell_h), target.max_width,
                                          target.max_height, cols, rows);
      if (!size) break;
      out += kTopLeft;
      // Shrunk, small letters lose strokes ("From" reads "Fron"): the
      // captions then go over the image as text, in the terminal's font.
      const bool shrunk = size->width < kGraphicsWidth || size->height < kGraphicsHeight;
      if (shrunk && !fb.texts.empty()) {
        out += sixel_image(ink_scaled_without_captions(fb, size->width, size->height));
        out += captions_as_text(fb, std::max(1, size->width / cell_w), std::max(1, size->height / cell_h));
      } else {
        out += sixel_image(ink_scaled(fb, size->width, size->height));
      }
      return out;
    }
    case GraphicsForm::Kitty: {
      const std::string image = kitty_image(ink_scaled(fb, cols * cell_w, rows * cell_h), cols, rows);
      if (image.empty()) break;
      out = kKittyDeleteImages;
      out += kTopLeft;
      out += image;
      return out;
    }
    case GraphicsForm::Iterm: {
      const std::string image = iterm_image(ink_scaled(fb, cols * cell_w, short_rows * cell_h), cols, short_rows);
      if (image.empty()) break;
      out += kTopLeft;
      out += image;
      out += "\x1b[0m";
      return out;
    }
  }
  // No image could be made, or none the terminal would show: the mosaic.
  return render_mosaic(fb, target);
}


}  // namespace rf
