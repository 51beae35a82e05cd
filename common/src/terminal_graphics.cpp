#include "rf/terminal_graphics.h"

#include <chafa.h>

#include <algorithm>
#include <array>
#include <cstdlib>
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

std::vector<std::uint8_t> rgba_of(const IndexImage& img) {
  std::vector<std::uint8_t> out(img.pixels.size() * 4);
  std::uint8_t* p = out.data();
  for (const std::uint8_t c : img.pixels) {
    const Rgb& rgb = kPalette[c & 15];
    *p++ = rgb.r;
    *p++ = rgb.g;
    *p++ = rgb.b;
    *p++ = 255;
  }
  return out;
}

// One run of a sixel character, counted when that is shorter.
void append_sixel_run(std::string& out, char c, int n) {
  if (n > 3) {
    out += '!';
    out += std::to_string(n);
    out += c;
  } else {
    out.append(static_cast<std::size_t>(n), c);
  }
}

// A sixel image of the framebuffer scaled to w x h (h whole bands of six),
// with the sixteen colour registers holding the palette itself. Written here
// rather than by chafa 1.12, whose generated palette blends the few pixels of
// a colour into a neighbour when one colour fills most of the page (cyan
// labels on the blue field came out pale green). Sixteen registers also suit
// a terminal that has no more.
std::string sixel_image(const Framebuffer& fb, int w, int h) {
  const std::vector<std::uint8_t> idx = ink_scaled(fb, w, h).pixels;
  std::string out = "\x1bP0;1;0q\"1;1;" + std::to_string(w) + ";" + std::to_string(h);
  auto percent = [](int v) { return std::to_string((v * 100 + 127) / 255); };
  for (int c = 0; c < 16; ++c) {
    const Rgb& p = kPalette[static_cast<std::size_t>(c)];
    out += "#" + std::to_string(c) + ";2;" + percent(p.r) + ";" + percent(p.g) + ";" + percent(p.b);
  }
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(w));
  for (int top = 0; top < h; top += 6) {
    const int band_rows = std::min(6, h - top);
    const std::uint8_t* band = &idx[static_cast<std::size_t>(top) * static_cast<std::size_t>(w)];
    std::array<bool, 16> present{};
    for (int i = 0; i < band_rows * w; ++i) present[band[i]] = true;
    bool first = true;
    for (int c = 0; c < 16; ++c) {
      if (!present[static_cast<std::size_t>(c)]) continue;
      std::fill(bits.begin(), bits.end(), std::uint8_t{0});
      int end = 0;
      for (int b = 0; b < band_rows; ++b) {
        const std::uint8_t* row = band + static_cast<std::ptrdiff_t>(b) * w;
        for (int x = 0; x < w; ++x)
          if (row[x] == c) {
            bits[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(bits[static_cast<std::size_t>(x)] | (1 << b));
            end = std::max(end, x + 1);
          }
      }
      if (!first) out += '$';  // back to the band's start for the next colour
      first = false;
      out += '#';
      out += std::to_string(c);
      for (int x = 0; x < end;) {
        const std::uint8_t v = bits[static_cast<std::size_t>(x)];
        int n = 1;
        while (x + n < end && bits[static_cast<std::size_t>(x + n)] == v) ++n;
        append_sixel_run(out, static_cast<char>('?' + v), n);
        x += n;
      }
    }
    if (top + 6 < h) out += '-';
  }
  out += "\x1b\\";
  return out;
}

ChafaCanvasMode canvas_mode(MosaicColours c) {
  switch (c) {
    case MosaicColours::Direct: return CHAFA_CANVAS_MODE_TRUECOLOR;
    case MosaicColours::Indexed256: return CHAFA_CANVAS_MODE_INDEXED_240;
    case MosaicColours::Indexed16: return CHAFA_CANVAS_MODE_INDEXED_16;
  }
  return CHAFA_CANVAS_MODE_TRUECOLOR;
}

ChafaPixelMode pixel_mode(GraphicsForm f) {
  switch (f) {
    case GraphicsForm::Symbols: return CHAFA_PIXEL_MODE_SYMBOLS;
    case GraphicsForm::Sixel: return CHAFA_PIXEL_MODE_SIXELS;
    case GraphicsForm::Kitty: return CHAFA_PIXEL_MODE_KITTY;
    case GraphicsForm::Iterm: return CHAFA_PIXEL_MODE_ITERM2;
  }
  return CHAFA_PIXEL_MODE_SYMBOLS;
}

void append_cursor_to(std::string& out, int row, int col) {
  out += "\x1b[";
  out += std::to_string(row);
  out += ';';
  out += std::to_string(col);
  out += 'H';
}

// The sequences of every protocol, whatever the terminal in use claims: the
// caller has already decided what the terminal can show.
ChafaTermInfo* full_term_info() {
  static ChafaTermInfo* info = [] {
    // One thread: a page is small, and a process that forks after drawing
    // (the printer command, a test) must not inherit a half-copied pool.
    chafa_set_n_threads(1);
    return chafa_term_db_get_fallback_info(chafa_term_db_get_default());
  }();
  return info;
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

// A kitty image of w x h pixels, shown over cols x rows cells: made to the
// size of the cells, so the terminal has nothing left to scale. Written here rather than by chafa 1.12, whose
// chunked encoding spoils the last byte of every chunk.
std::string kitty_image(const Framebuffer& fb, int cols, int rows, int w, int h) {
  const std::vector<std::uint8_t> rgba = rgba_of(ink_scaled(fb, w, h));
  std::string encoded;
  encoded.reserve(rgba.size() / 3 * 4 + 4);
  append_base64(encoded, rgba.data(), rgba.size());
  // Chunks of at most 4096 characters, each a multiple of four but the last.
  constexpr std::size_t kChunk = 4096;
  std::string out;
  out.reserve(encoded.size() + encoded.size() / kChunk * 16 + 80);
  for (std::size_t pos = 0; pos < encoded.size(); pos += kChunk) {
    const bool last = pos + kChunk >= encoded.size();
    out += "\x1b_G";
    if (pos == 0) {
      out += "a=T,f=32,q=2,s=" + std::to_string(w) + ",v=" + std::to_string(h) +
             ",c=" + std::to_string(cols) + ",r=" + std::to_string(rows) + ",";
    }
    out += last ? "m=0;" : "m=1;";
    out.append(encoded, pos, kChunk);
    out += "\x1b\\";
  }
  return out;
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

std::uint8_t background_colour(const Framebuffer& fb) {
  std::array<int, 16> count{};
  for (const std::uint8_t c : fb.pixels) ++count[c & 15];
  return static_cast<std::uint8_t>(std::max_element(count.begin(), count.end()) - count.begin());
}

IndexImage ink_scaled(const Framebuffer& fb, int w, int h) {
  IndexImage img;
  img.width = std::max(1, w);
  img.height = std::max(1, h);
  const std::uint8_t bg = background_colour(fb);
  const bool shrink_x = img.width < kGraphicsWidth, shrink_y = img.height < kGraphicsHeight;
  int grow = 1;
  if (!shrink_x && !shrink_y) grow = std::min(img.width / kGraphicsWidth, img.height / kGraphicsHeight);
  const std::vector<Span> xs = axis_spans(kGraphicsWidth, img.width, grow);
  const std::vector<Span> ys = axis_spans(kGraphicsHeight, img.height, grow);
  img.pixels.assign(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height), bg);
  std::uint8_t* out = img.pixels.data();
  for (const Span& sy : ys) {
    for (const Span& sx : xs) {
      std::uint8_t c = bg;
      if (sx.last - sx.first == 1 && sy.last - sy.first == 1) {
        c = fb.get(sx.first, sy.first) & 15;
      } else if (sx.last > sx.first && sy.last > sy.first) {
        std::array<int, 16> count{};
        for (int y = sy.first; y < sy.last; ++y)
          for (int x = sx.first; x < sx.last; ++x) ++count[fb.get(x, y) & 15];
        count[bg] = 0;
        int best = 0;
        for (int k = 0; k < 16; ++k)
          if (count[static_cast<std::size_t>(k)] > best) {
            best = count[static_cast<std::size_t>(k)];
            c = static_cast<std::uint8_t>(k);
          }
      }
      *out++ = c;
    }
  }
  return img;
}

std::string render_graphics(const Framebuffer& fb, const GraphicsTarget& target) {
  const int cols = std::max(1, target.cols);
  const int rows = std::max(1, target.rows);

  // Pixel size of the image handed over. A mosaic is scaled by chafa itself;
  // kitty and iTerm scale the image into the cells, so they get the
  // framebuffer at about its own size. A sixel image is drawn pixel for pixel,
  // so it is made to measure, one row short of the area: a picture that
  // touches the bottom row would scroll the screen.
  int cell_w = 8, cell_h = 8, img_w = kGraphicsWidth, img_h = kGraphicsHeight;
  int image_rows = rows;
  switch (target.form) {
    case GraphicsForm::Symbols:
      break;
    case GraphicsForm::Sixel: {
      image_rows = std::max(1, rows - 1);
      cell_w = std::clamp(target.cell_width, 1, 64);
      cell_h = std::clamp(target.cell_height, 1, 128);
      img_w = cols * cell_w;
      img_h = image_rows * cell_h;
      img_h = std::max(6, img_h - img_h % 6);  // whole sixel bands
      std::string out;
      append_cursor_to(out, 1, 1);
      out += sixel_image(fb, img_w, img_h);
      return out;
    }
    case GraphicsForm::Kitty: {
      std::string out(kKittyDeleteImages);
      append_cursor_to(out, 1, 1);
      out += kitty_image(fb, cols, rows, cols * std::clamp(target.cell_width, 1, 64),
                         rows * std::clamp(target.cell_height, 1, 128));
      return out;
    }
    case GraphicsForm::Iterm:
      // Made to the cells' size, so the terminal does not scale it; one row
      // short, as iTerm moves to the next line after an image.
      image_rows = std::max(1, rows - 1);
      cell_w = std::clamp(target.cell_width, 1, 64);
      cell_h = std::clamp(target.cell_height, 1, 128);
      img_w = cols * cell_w;
      img_h = image_rows * cell_h;
      break;
  }

  const std::vector<std::uint8_t> rgba = rgba_of(ink_scaled(fb, img_w, img_h));

  ChafaTermInfo* term_info = full_term_info();
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_pixel_mode(config, pixel_mode(target.form));
  chafa_canvas_config_set_geometry(config, cols, image_rows);
  chafa_canvas_config_set_cell_geometry(config, cell_w, cell_h);
  chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
  if (target.form == GraphicsForm::Symbols) {
    chafa_canvas_config_set_canvas_mode(config, canvas_mode(target.colours));
    // Blocks, halves, quadrants and line pieces: shapes every terminal font
    // has, and the ones that follow thin lines best.
    ChafaSymbolMap* symbols = chafa_symbol_map_new();
    chafa_symbol_map_add_by_tags(
        symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID |
                                              CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_HALF |
                                              CHAFA_SYMBOL_TAG_QUAD | CHAFA_SYMBOL_TAG_BORDER |
                                              CHAFA_SYMBOL_TAG_DIAGONAL));
    chafa_symbol_map_remove_by_tags(symbols, CHAFA_SYMBOL_TAG_WIDE);
    chafa_canvas_config_set_symbol_map(config, symbols);
    chafa_symbol_map_unref(symbols);
  }

  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), img_w, img_h,
                               img_w * 4);
  GString* printed = chafa_canvas_print(canvas, term_info);
  const std::string_view body(printed->str, printed->len);

  std::string out;
  out.reserve(body.size() + static_cast<std::size_t>(rows) * 10 + 32);
  if (target.form == GraphicsForm::Symbols) {
    // One positioned row per text line, so nothing depends on how the
    // terminal treats a line end at the right margin.
    int row = 1;
    std::size_t start = 0;
    while (start <= body.size() && row <= rows) {
      std::size_t end = body.find('\n', start);
      if (end == std::string_view::npos) end = body.size();
      append_cursor_to(out, row, 1);
      out += body.substr(start, end - start);
      ++row;
      start = end + 1;
    }
  } else {
    append_cursor_to(out, 1, 1);
    out += body;
  }
  out += "\x1b[0m";

  g_string_free(printed, TRUE);
  chafa_canvas_unref(canvas);
  chafa_canvas_config_unref(config);
  return out;
}

TerminalTraits terminal_traits_from_environment() {
  auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return std::string(v ? v : "");
  };
  TerminalTraits t;
  t.setting = env("RFDESK_GRAPHICS");
  t.term = env("TERM");
  t.term_program = env("TERM_PROGRAM");
  t.lc_terminal = env("LC_TERMINAL");
  t.colorterm = env("COLORTERM");
  t.kitty_window = !env("KITTY_WINDOW_ID").empty();
  t.multiplexer = !env("TMUX").empty() || !env("STY").empty();
  return t;
}

std::optional<GraphicsForm> graphics_form_from_traits(const TerminalTraits& t) {
  if (t.setting == "symbols") return GraphicsForm::Symbols;
  if (t.setting == "sixel") return GraphicsForm::Sixel;
  if (t.setting == "kitty") return GraphicsForm::Kitty;
  if (t.setting == "iterm") return GraphicsForm::Iterm;
  // A multiplexer stands between the program and the real terminal and does
  // not pass images through, whatever the outer terminal could do.
  if (t.multiplexer || starts_with(t.term, "screen") || starts_with(t.term, "tmux"))
    return GraphicsForm::Symbols;
  if (t.kitty_window || t.term == "xterm-kitty" || t.term == "xterm-ghostty") return GraphicsForm::Kitty;
  if (t.term_program == "iTerm.app" || t.lc_terminal == "iTerm2" || t.term_program == "WezTerm")
    return GraphicsForm::Iterm;
  if (t.term == "dumb" || starts_with(t.term, "linux") || t.term.empty()) return GraphicsForm::Symbols;
  return std::nullopt;
}

LateReply classify_late_reply(std::string_view a) {
  if (a.empty()) return LateReply::Partial;
  if (a[0] == '_') {
    const std::size_t st = a.find("\x1b\\");
    return st == std::string_view::npos ? LateReply::Partial : LateReply::Complete;
  }
  if (a[0] != '[') return LateReply::NotOne;
  if (a.size() == 1) return LateReply::Partial;
  if (a[1] != '?') return LateReply::NotOne;
  for (std::size_t i = 2; i < a.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(a[i]);
    if ((c >= '0' && c <= '9') || c == ';' || c == ':' || c == '$' || c == ' ') continue;
    if (c >= 0x40 && c <= 0x7E) return i + 1 == a.size() ? LateReply::Complete : LateReply::NotOne;
    return LateReply::NotOne;
  }
  return LateReply::Partial;
}

TerminalReplies split_terminal_replies(std::string_view in) {
  TerminalReplies r;
  std::size_t i = 0;
  while (i < in.size()) {
    if (in[i] != '\x1b') {
      r.typed.push_back(in[i++]);
      continue;
    }
    // The shortest reading of a reply from here.
    std::size_t end = i + 1;
    LateReply kind = LateReply::Partial;
    while (end < in.size()) {
      ++end;
      kind = classify_late_reply(in.substr(i + 1, end - i - 1));
      if (kind != LateReply::Partial) break;
    }
    // A lone Escape or "ESC [" at the end was typed; a reply shows itself by
    // its second or third byte.
    const bool begun = end - i >= 3 || (end - i == 2 && in[i + 1] == '_');
    if (kind == LateReply::NotOne || (kind == LateReply::Partial && !begun)) {
      r.typed.push_back(in[i++]);
      continue;
    }
    // A whole reply, or one cut short by the end of what came.
    const std::string_view reply = in.substr(i, end - i);
    if (kind == LateReply::Complete) {
      if (reply.size() > 2 && reply[1] == '_') {
        if (reply.find("i=31") != std::string_view::npos && reply.find(";OK") != std::string_view::npos)
          r.kitty_images = true;
      } else if (reply.back() == 'c') {
        r.device_attributes = std::string(reply);
      }
    }
    i = end;
  }
  return r;
}

bool reply_reports_sixel(std::string_view reply) {
  const std::size_t begin = reply.find("\x1b[?");
  if (begin == std::string_view::npos) return false;
  const std::size_t end = reply.find('c', begin);
  if (end == std::string_view::npos) return false;
  std::string_view params = reply.substr(begin + 3, end - begin - 3);
  while (!params.empty()) {
    const std::size_t semi = params.find(';');
    if (params.substr(0, semi) == "4") return true;
    if (semi == std::string_view::npos) break;
    params.remove_prefix(semi + 1);
  }
  return false;
}

MosaicColours mosaic_colours(const TerminalTraits& t, int curses_colours) {
  if (t.colorterm == "truecolor" || t.colorterm == "24bit") return MosaicColours::Direct;
  if (curses_colours >= 256) return MosaicColours::Indexed256;
  return MosaicColours::Indexed16;
}

CellArea graphics_area(int term_cols, int term_rows) {
  // Beyond twice the screen a picture gains little and costs more to draw.
  const int cols = std::clamp(std::min(term_cols, term_rows * 80 / 25), 80, 160);
  return {cols, cols * 25 / 80};
}

}  // namespace rf
