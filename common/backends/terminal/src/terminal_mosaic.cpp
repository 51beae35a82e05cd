// SPDX-License-Identifier: MIT
// The framebuffer fitted to the terminal: the ink fit that keeps every drawn
// line, and the character mosaic drawn from it.
#include "rf/terminal/terminal_graphics.h"

#include "append_number.h"
#include "rf/model/cp437.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace rf {
namespace {

// Which source pixels each output pixel of one axis covers: [first, last),
// empty for the margin around a centred picture.
struct Span {
  int first, last;
};
std::vector<Span> axis_spans(int source, int out, int grow) {
  std::vector<Span> spans(static_cast<std::size_t>(out), Span{0, 0});
  if (grow == 0 && out >= source) {  // stretched to fill
    for (int i = 0; i < out; ++i) {
      const int s = static_cast<int>(static_cast<long>(i) * source / out);
      spans[static_cast<std::size_t>(i)] = {s, s + 1};
    }
    return spans;
  }
  if (out < source) {
    for (int i = 0; i < out; ++i)
      spans[static_cast<std::size_t>(i)] = {static_cast<int>(static_cast<long>(i) * source / out),
                                            static_cast<int>(static_cast<long>(i + 1) * source / out)};
    return spans;
  }
  const int offset = (out - source * grow) / 2;
  for (int i = 0; i < source * grow; ++i) {
    const int s = i / grow;
    spans[static_cast<std::size_t>(offset + i)] = {s, s + 1};
  }
  return spans;
}

using terminal_detail::append_number;

void append_cursor_to(std::string& out, int row, int col) {
  out += "\x1b[";
  append_number(out, row);
  out += ';';
  append_number(out, col);
  out += 'H';
}

struct DotGrid {
  int across, down;
};
DotGrid dot_grid(MosaicCells c) {
  switch (c) {
    case MosaicCells::Braille: return {2, 4};
    case MosaicCells::Sextants: return {2, 3};
    case MosaicCells::Quadrants: return {2, 2};
    case MosaicCells::Halves: return {1, 2};
  }
  return {2, 4};
}

// The character whose set dots are `bits`, dot (i, j) being bit j * across + i.
char32_t cell_glyph(MosaicCells cells, unsigned bits) {
  switch (cells) {
    case MosaicCells::Braille: {
      if (bits == 0) return U' ';
      // Braille numbers its dots down the left column, then the right, the
      // bottom row last.
      static constexpr unsigned kDot[8] = {0x01, 0x08, 0x02, 0x10, 0x04, 0x20, 0x40, 0x80};
      unsigned code = 0;
      for (int b = 0; b < 8; ++b)
        if (bits & (1u << b)) code |= kDot[b];
      return static_cast<char32_t>(0x2800 + code);
    }
    case MosaicCells::Sextants:
      if (bits == 0) return U' ';
      if (bits == 63) return U'\u2588';
      if (bits == 21) return U'\u258C';
      if (bits == 42) return U'\u2590';
      return static_cast<char32_t>(0x1FB00 + bits - 1 - (bits > 21 ? 1 : 0) - (bits > 42 ? 1 : 0));
    case MosaicCells::Quadrants: {
      static constexpr char32_t kQuad[16] = {U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C',
                                             U'\u259E', U'\u259B', U'\u2597', U'\u259A', U'\u2590', U'\u259C',
                                             U'\u2584', U'\u2599', U'\u259F', U'\u2588'};
      return kQuad[bits & 15];
    }
    case MosaicCells::Halves: {
      static constexpr char32_t kHalf[4] = {U' ', U'\u2580', U'\u2584', U'\u2588'};
      return kHalf[bits & 3];
    }
  }
  return U' ';
}

// The SGR parameters of a console colour as foreground or background.
std::string sgr_colour(MosaicColours colours, int c, bool background) {
  const Rgb& p = kPalette[static_cast<std::size_t>(c & 15)];
  switch (colours) {
    case MosaicColours::Direct:
      return std::string(background ? "48;2;" : "38;2;") + std::to_string(p.r) + ";" + std::to_string(p.g) + ";" +
             std::to_string(p.b);
    case MosaicColours::Indexed256: {
      // The colour cube, whose values the user's theme does not change.
      auto level = [](int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; };
      return std::string(background ? "48;5;" : "38;5;") +
             std::to_string(16 + 36 * level(p.r) + 6 * level(p.g) + level(p.b));
    }
    case MosaicColours::Indexed16: {
      static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // PC order to ANSI order
      const int base = kAnsi[c & 7];
      const bool bright = (c & 8) != 0;
      return std::to_string((background ? (bright ? 100 : 40) : (bright ? 90 : 30)) + base);
    }
  }
  return "0";
}

IndexImage ink_fitted(const Framebuffer& fb, int w, int h, bool fill, std::uint8_t bg, bool erase_captions);

// A character as its UTF-8 bytes.
struct Utf8 {
  std::array<char, 4> bytes{};
  std::uint8_t size = 0;
};
Utf8 utf8_of(char32_t cp) {
  std::string s;
  append_utf8(s, cp);
  Utf8 u;
  u.size = static_cast<std::uint8_t>(std::min<std::size_t>(s.size(), 4));
  std::copy_n(s.begin(), u.size, u.bytes.begin());
  return u;
}

// The characters of every dot pattern of a kind of cell.
const std::array<Utf8, 256>& cell_glyphs(MosaicCells cells) {
  static const auto tables = [] {
    std::array<std::array<Utf8, 256>, 4> t{};
    for (const MosaicCells k : {MosaicCells::Braille, MosaicCells::Sextants, MosaicCells::Quadrants, MosaicCells::Halves}) {
      const DotGrid g = dot_grid(k);
      for (unsigned bits = 0; bits < (1u << (g.across * g.down)); ++bits)
        t[static_cast<std::size_t>(k)][bits] = utf8_of(cell_glyph(k, bits));
    }
    return t;
  }();
  return tables[static_cast<std::size_t>(cells)];
}

// The line art in character cells of dots, each dot inked by the rule of
// ink_scaled, and the captions written over it as text.
std::string mosaic(const Framebuffer& fb, const GraphicsTarget& target, int cols, int rows) {
  const std::uint8_t bg = background_colour(fb);
  const DotGrid g = dot_grid(target.cells);
  // The captions are written as text, so their pixels leave the line art.
  const IndexImage dots = ink_fitted(fb, cols * g.across, rows * g.down, true, bg, true);

  // The text cells: each caption from the cell of its left edge and its
  // middle height, moved left where it would run off the area.
  std::vector<int> text_colour(static_cast<std::size_t>(cols * rows), -1);
  std::vector<char32_t> text_char(static_cast<std::size_t>(cols * rows), U' ');
  for (const TextMark& t : fb.texts) {
    const CellPlace at = caption_cell(t, cols, rows);
    for (std::size_t i = 0; i < t.text.size(); ++i) {
      const int col = at.col + static_cast<int>(i);
      if (col < 1 || col > cols) continue;
      const auto k = static_cast<std::size_t>((at.row - 1) * cols + col - 1);
      text_colour[k] = t.colour & 15;
      text_char[k] = cp437_to_unicode(static_cast<std::uint8_t>(t.text[i]));
    }
  }

  // The colour change before a cell in each foreground, made on first use.
  std::array<std::string, 16> sgr;
  const std::string sgr_bg = sgr_colour(target.colours, bg, true);
  const std::array<Utf8, 256>& glyphs = cell_glyphs(target.cells);

  std::string out;
  out.reserve(static_cast<std::size_t>(cols * rows) * 6);
  const auto dots_width = static_cast<std::size_t>(dots.width);
  for (int r = 0; r < rows; ++r) {
    append_cursor_to(out, r + 1, 1);
    const std::uint8_t* dot_rows = &dots.pixels[static_cast<std::size_t>(r * g.down) * dots_width];
    int fg_now = -1;
    for (int c = 0; c < cols; ++c) {
      const auto k = static_cast<std::size_t>(r * cols + c);
      int fg = bg;
      const Utf8* glyph = &glyphs[0];
      Utf8 text;
      if (text_colour[k] >= 0) {
        fg = text_colour[k];
        text = utf8_of(text_char[k]);
        glyph = &text;
      } else {
        const std::uint8_t* cell = dot_rows + static_cast<std::size_t>(c * g.across);
        unsigned bits = 0;
        for (int j = 0; j < g.down; ++j)
          for (int i = 0; i < g.across; ++i)
            if (cell[static_cast<std::size_t>(j) * dots_width + static_cast<std::size_t>(i)] != bg)
              bits |= 1u << (j * g.across + i);
        if (bits != 0) {
          std::array<int, 16> count{};
          for (int j = 0; j < g.down; ++j)
            for (int i = 0; i < g.across; ++i) {
              const std::uint8_t d = cell[static_cast<std::size_t>(j) * dots_width + static_cast<std::size_t>(i)];
              if (d != bg) ++count[d];
            }
          int best = 0;
          for (int n = 0; n < 16; ++n)
            if (count[static_cast<std::size_t>(n)] > best) {
              best = count[static_cast<std::size_t>(n)];
              fg = n;
            }
          glyph = &glyphs[bits];
        }
      }
      if (fg != fg_now) {
        std::string& change = sgr[static_cast<std::size_t>(fg)];
        if (change.empty()) change = "\x1b[0;" + sgr_colour(target.colours, fg, false) + ";" + sgr_bg + "m";
        out += change;
        fg_now = fg;
      }
      out.append(glyph->bytes.data(), glyph->size);
    }
  }
  out += "\x1b[0m";
  return out;
}

}  // namespace

std::uint8_t background_colour(const Framebuffer& fb) {
  const std::uint8_t* p = fb.pixels.data();
  constexpr std::size_t n = std::tuple_size_v<decltype(fb.pixels)>;
  // A page is mostly its background: guess it from a sample, and when it
  // holds more than half of all pixels, no other colour can be commoner.
  std::array<int, 16> seen{};
  for (std::size_t i = 0; i < n; i += 61) ++seen[p[i] & 15];
  const auto guess = static_cast<std::uint8_t>(std::max_element(seen.begin(), seen.end()) - seen.begin());
  std::size_t same = 0;
  for (std::size_t row = 0; row < n; row += kGraphicsWidth) {
    unsigned in_row = 0;
    for (std::size_t i = row; i < row + kGraphicsWidth; ++i) in_row += (p[i] & 15) == guess;
    same += in_row;
  }
  if (same > n / 2) return guess;
  std::array<std::size_t, 16> count{};
  for (std::size_t i = 0; i < n; ++i) ++count[p[i] & 15];
  return static_cast<std::uint8_t>(std::max_element(count.begin(), count.end()) - count.begin());
}

namespace {

// The commonest colour other than bg in the box of columns sx of n rows, or
// bg when it holds no other; a box of one pixel shows that pixel.
std::uint8_t box_ink(const std::uint8_t* const* rows, int n, Span sx, std::uint8_t bg) {
  if (n == 1 && sx.last - sx.first == 1) return rows[0][sx.first] & 15;
  std::array<int, 16> count{};
  for (int k = 0; k < n; ++k)
    for (int x = sx.first; x < sx.last; ++x) ++count[rows[k][x] & 15];
  count[bg] = 0;
  std::uint8_t c = bg;
  int best = 0;
  for (int m = 0; m < 16; ++m)
    if (count[static_cast<std::size_t>(m)] > best) {
      best = count[static_cast<std::size_t>(m)];
      c = static_cast<std::uint8_t>(m);
    }
  return c;
}

// The rule of ink_scaled and ink_filled, on the background bg. With
// erase_captions the boxes of the framebuffer's texts read as background.
IndexImage ink_fitted(const Framebuffer& fb, int w, int h, bool fill, std::uint8_t bg, bool erase_captions) {
  constexpr int kW = kGraphicsWidth, kH = kGraphicsHeight;
  IndexImage img;
  img.width = std::max(1, w);
  img.height = std::max(1, h);
  const bool shrink_x = img.width < kW, shrink_y = img.height < kH;
  int grow = 1;
  if (!shrink_x && !shrink_y) grow = std::min(img.width / kW, img.height / kH);
  if (fill) grow = 0;
  const std::vector<Span> xs = axis_spans(kW, img.width, grow);
  const std::vector<Span> ys = axis_spans(kH, img.height, grow);
  const auto out_w = static_cast<std::size_t>(img.width);
  img.pixels.assign(out_w * static_cast<std::size_t>(img.height), bg);

  // The rows a caption's box crosses, read through a copy with the box erased.
  std::vector<std::uint8_t> erased_row;
  if (erase_captions && !fb.texts.empty()) {
    erased_row.assign(kH, 0);
    for (const TextMark& t : fb.texts)
      for (int y = std::max(0, t.y); y < std::min(kH, t.y + t.height); ++y)
        if (std::max(0, t.x) < std::min(kW, t.x + t.width)) erased_row[static_cast<std::size_t>(y)] = 1;
  }
  std::vector<std::uint8_t> scratch;
  std::vector<const std::uint8_t*> rows;

  // The output columns whose boxes hold each source column.
  std::vector<int> out_first(kW, 0), out_last(kW, 0);
  for (int ox = img.width - 1; ox >= 0; --ox)
    for (int x = xs[static_cast<std::size_t>(ox)].first; x < xs[static_cast<std::size_t>(ox)].last; ++x) {
      if (out_last[static_cast<std::size_t>(x)] == 0) out_last[static_cast<std::size_t>(x)] = ox + 1;
      out_first[static_cast<std::size_t>(x)] = ox;
    }

  // Copied column for column when the picture is centred at its own width.
  const bool x_copy = !fill && grow == 1 && img.width >= kW;
  const int x_offset = (img.width - kW) / 2;
  const bool x_single = img.width >= kW;  // no box is wider than a pixel
  std::array<std::uint8_t, kW> ink{};     // columns not background in some row of the box
  for (int oy = 0; oy < img.height; ++oy) {
    const Span sy = ys[static_cast<std::size_t>(oy)];
    if (sy.last <= sy.first) continue;  // the margin
    std::uint8_t* dst = &img.pixels[static_cast<std::size_t>(oy) * out_w];
    if (oy > 0 && ys[static_cast<std::size_t>(oy - 1)].first == sy.first &&
        ys[static_cast<std::size_t>(oy - 1)].last == sy.last) {
      std::memcpy(dst, dst - out_w, out_w);
      continue;
    }
    const int n = sy.last - sy.first;
    rows.resize(static_cast<std::size_t>(n));
    if (!erased_row.empty() && scratch.size() < static_cast<std::size_t>(n) * kW)
      scratch.resize(static_cast<std::size_t>(n) * kW);
    for (int k = 0; k < n; ++k) {
      const int y = sy.first + k;
      const std::uint8_t* src = &fb.pixels[static_cast<std::size_t>(y) * kW];
      if (!erased_row.empty() && erased_row[static_cast<std::size_t>(y)]) {
        std::uint8_t* copy = &scratch[static_cast<std::size_t>(k) * kW];
        std::memcpy(copy, src, kW);
        for (const TextMark& t : fb.texts)
          if (y >= t.y && y < t.y + t.height)
            for (int x = std::max(0, t.x); x < std::min(kW, t.x + t.width); ++x) copy[x] = bg;
        src = copy;
      }
      rows[static_cast<std::size_t>(k)] = src;
    }

    if (n == 1 && x_single) {
      const std::uint8_t* src = rows[0];
      if (x_copy) {
        for (int x = 0; x < kW; ++x) dst[x_offset + x] = src[x] & 15;
      } else {
        for (std::size_t ox = 0; ox < out_w; ++ox)
          if (xs[ox].last > xs[ox].first) dst[ox] = src[xs[ox].first] & 15;
      }
      continue;
    }

    // Boxes that hold background alone stay background: only those with a
    // column of ink are counted, found a word of columns at a time.
    for (int x = 0; x < kW; ++x) ink[static_cast<std::size_t>(x)] = rows[0][x] != bg;
    for (int k = 1; k < n; ++k) {
      const std::uint8_t* src = rows[static_cast<std::size_t>(k)];
      for (int x = 0; x < kW; ++x) ink[static_cast<std::size_t>(x)] |= src[x] != bg;
    }
    int done = 0;  // output columns before this one are finished
    for (int word = 0; word < kW; word += 8) {
      std::uint64_t flags;
      std::memcpy(&flags, &ink[static_cast<std::size_t>(word)], 8);
      if (flags == 0) continue;
      for (int x = word; x < word + 8; ++x) {
        if (!ink[static_cast<std::size_t>(x)]) continue;
        for (int ox = std::max(done, out_first[static_cast<std::size_t>(x)]);
             ox < out_last[static_cast<std::size_t>(x)]; ++ox) {
          dst[ox] = box_ink(rows.data(), n, xs[static_cast<std::size_t>(ox)], bg);
          done = ox + 1;
        }
      }
    }
  }
  return img;
}

}  // namespace

IndexImage ink_scaled(const Framebuffer& fb, int w, int h) {
  return ink_fitted(fb, w, h, false, background_colour(fb), false);
}
IndexImage ink_filled(const Framebuffer& fb, int w, int h) {
  return ink_fitted(fb, w, h, true, background_colour(fb), false);
}

IndexImage ink_scaled_without_captions(const Framebuffer& fb, int w, int h) {
  return ink_fitted(fb, w, h, false, background_colour(fb), true);
}

std::string captions_as_text(const Framebuffer& fb, int cols, int rows) {
  const std::string bg = sgr_colour(MosaicColours::Direct, background_colour(fb), true);
  std::string out;
  for (const TextMark& t : fb.texts) {
    const CellPlace at = caption_cell(t, cols, rows);
    append_cursor_to(out, at.row, at.col);
    out += "\x1b[0;" + sgr_colour(MosaicColours::Direct, t.colour & 15, false) + ";" + bg + "m";
    for (std::size_t i = 0; i < t.text.size() && at.col + static_cast<int>(i) <= cols; ++i) {
      const Utf8 u = utf8_of(cp437_to_unicode(static_cast<std::uint8_t>(t.text[i])));
      out.append(u.bytes.data(), u.size);
    }
  }
  if (!out.empty()) out += "\x1b[0m";
  return out;
}

std::string render_mosaic(const Framebuffer& fb, const GraphicsTarget& target) {
  return mosaic(fb, target, std::max(1, target.cols), std::max(1, target.rows));
}

bool captions_fit(const Framebuffer& fb, int cols, int rows) {
  if (cols < 1 || rows < 1) return false;
  std::vector<std::uint8_t> taken(static_cast<std::size_t>(cols * rows), 0);
  for (const TextMark& t : fb.texts) {
    const int length = static_cast<int>(t.text.size());
    if (length > cols) return false;
    const CellPlace at = caption_cell(t, cols, rows);
    for (int i = 0; i < length; ++i) {
      std::uint8_t& cell = taken[static_cast<std::size_t>((at.row - 1) * cols + at.col - 1 + i)];
      if (cell) return false;
      cell = 1;
    }
  }
  return true;
}

std::string background_fill(const Framebuffer& fb, MosaicColours colours) {
  return "\x1b[0;" + sgr_colour(colours, background_colour(fb), true) + "m\x1b[H\x1b[2J";
}

CellPlace caption_cell(const TextMark& t, int cols, int rows) {
  CellPlace at{1 + std::clamp((t.y + t.height / 2) * rows / kGraphicsHeight, 0, rows - 1),
               1 + std::clamp(t.x * cols / kGraphicsWidth, 0, cols - 1)};
  const int length = static_cast<int>(t.text.size());
  if (at.col + length - 1 > cols) at.col = std::max(1, cols - length + 1);
  return at;
}

}  // namespace rf
