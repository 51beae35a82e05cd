// SPDX-License-Identifier: MIT
#include "rfdesk/plot.h"

#include <plplot/plplot.h>
#include <png.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "rfdesk/commands.h"
#include "rfdesk/exporters.h"
#include "rfdesk/output.h"
#include "rfdesk/plplot/plot_text.h"
#include "rfdesk/response_plot.h"
#include "rf/terminal/terminal_graphics.h"

namespace rfdesk {

namespace {

// Colour map 0 of the plots: background, axes, loss, VSWR, band.
void set_colours() {
  plscolbg(255, 255, 255);
  plscol0(1, 0, 0, 0);
  plscol0(2, 0, 0, 170);
  plscol0(3, 170, 0, 0);
  plscol0(4, 0, 130, 0);
  plscol0(5, 120, 120, 120);
}

std::vector<unsigned char> draw_in_memory(const Drawing& drawing, int w, int h, double pixel_aspect) {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3, 255);
  plsdev("mem");
  plsmem(w, h, rgb.data());
  set_colours();
  plinit();
  drawing(pixel_aspect);
  plend();
  return rgb;
}

// libpng's output, gathered in memory for the atomic file.
void append_png(png_structp png, png_bytep data, png_size_t n) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}
void flush_png(png_structp) {}

std::string rgb_png(const std::vector<unsigned char>& rgb, int w, int h) {
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info && !setjmp(png_jmpbuf(png));
  if (ok) {
    png_set_write_fn(png, &bytes, append_png, flush_png);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y)
      png_write_row(png, const_cast<png_bytep>(rgb.data() + static_cast<std::size_t>(y) * w * 3));
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  if (!ok) throw std::runtime_error("cannot encode the PNG");
  return bytes;
}

// PLplot writes its SVG to a stream it closes at plend(); this one gathers
// the text in memory.
struct SvgSink {
  std::string text;
  bool closed = false;
  static ssize_t write(void* self, const char* data, std::size_t n) {
    static_cast<SvgSink*>(self)->text.append(data, n);
    return static_cast<ssize_t>(n);
  }
  static int close(void* self) {
    static_cast<SvgSink*>(self)->closed = true;
    return 0;
  }
};

std::string svg_text(const Drawing& drawing, int width, int height) {
  SvgSink sink;
  FILE* stream = fopencookie(&sink, "w", cookie_io_functions_t{nullptr, SvgSink::write, nullptr, SvgSink::close});
  if (!stream) throw std::runtime_error("cannot draw the SVG");
  plsdev("svg");
  plsfile(stream);
  plspage(0, 0, width, height, 0, 0);
  set_colours();
  plinit();
  drawing(1);
  plend();
  if (!sink.closed) std::fclose(stream);
  return sink.text;
}

// The nearest of the console's sixteen colours.
int nearest_console_colour(const unsigned char* p) {
  int best = 0, distance = 1 << 30;
  for (int c = 0; c < 16; ++c) {
    const rf::Rgb& q = rf::kPalette[c];
    const int dr = p[0] - q.r, dg = p[1] - q.g, db = p[2] - q.b;
    const int d = dr * dr + dg * dg + db * db;
    if (d < distance) best = c, distance = d;
  }
  return best;
}

// The rows of a mosaic, each placed from the top of the screen, as lines one
// after the other from where the cursor is: each picture takes its own rows
// in the output, below what came before it.
std::string mosaic_as_lines(const std::string& mosaic) {
  std::string out;
  out.reserve(mosaic.size());
  bool first = true;
  for (std::size_t i = 0; i < mosaic.size();) {
    // Row placements are ESC [ row ; 1 H.
    if (mosaic.compare(i, 2, "\x1b[") == 0) {
      std::size_t j = i + 2;
      while (j < mosaic.size() && std::isdigit(static_cast<unsigned char>(mosaic[j]))) ++j;
      if (j > i + 2 && mosaic.compare(j, 3, ";1H") == 0) {
        out += first ? "\r" : "\x1b[0m\r\n";
        first = false;
        i = j + 3;
        continue;
      }
    }
    out += mosaic[i++];
  }
  return out + "\x1b[0m\r\n";
}

}  // namespace

std::string terminal_picture(const Drawing& drawing, const std::vector<std::string>& captions,
                             const rf::TerminalTraits& traits, const winsize& ws) {
  const int w = rf::kGraphicsWidth, h = rf::kGraphicsHeight;
  const int cols = ws.ws_col > 0 ? ws.ws_col : 80, rows = ws.ws_row > 0 ? ws.ws_row : 25;
  const rf::CellArea area = rf::graphics_area(cols, rows);
  rf::GraphicsTarget target;
  target.form = rf::graphics_form_from_traits(traits).value_or(rf::GraphicsForm::Symbols);
  target.colours = rf::mosaic_colours(traits, 256);
  target.cells = rf::mosaic_cells(traits);
  target.cols = area.cols;
  target.rows = area.rows;
  if (ws.ws_xpixel > 0 && ws.ws_ypixel > 0) {
    target.cell_width = ws.ws_xpixel / cols;
    target.cell_height = ws.ws_ypixel / rows;
  }
  // A mosaic or a kitty image covers every row it is given (sixel and iTerm
  // stop a row short): one row is kept for the shell's prompt after it.
  const bool mosaic = target.form == rf::GraphicsForm::Symbols;
  if ((mosaic || target.form == rf::GraphicsForm::Kitty) && target.rows >= rows) target.rows = std::max(1, rows - 1);
  // A cell is about twice as high as it is wide.
  const double pixel_aspect = (2.0 * target.rows / h) / (1.0 * target.cols / w);
  // In a mosaic the texts are the terminal's own characters, in cells.
  CellTexts texts{target.cols, target.rows, {}};
  if (mosaic) set_cell_texts(&texts);
  std::vector<unsigned char> rgb;
  try {
    rgb = draw_in_memory(drawing, w, h, pixel_aspect);
  } catch (...) {
    set_cell_texts(nullptr);
    throw;
  }
  set_cell_texts(nullptr);
  rf::Framebuffer fb;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) fb.set(x, y, nearest_console_colour(&rgb[(static_cast<std::size_t>(y) * w + x) * 3]));
  fb.texts = std::move(texts.marks);

  std::string picture;
  if (mosaic) {
    picture = mosaic_as_lines(rf::render_mosaic(fb, target));
  } else {
    // An image is drawn from the top left of the rows made for it: new lines
    // push what is above into the scrollback, the image goes over the rows
    // they left, and the cursor ends below it.
    std::string image = rf::render_graphics(fb, target);
    for (const std::string_view lead : {rf::kKittyDeleteImages, std::string_view("\x1b[1;1H")})
      if (image.starts_with(lead)) image.erase(0, lead.size());
    picture = std::string(static_cast<std::size_t>(target.rows), '\n') + "\x1b[" + std::to_string(target.rows) + "A\r\x1b" "7" +
              image + "\x1b[0m\x1b" "8\x1b[" + std::to_string(target.rows) + "B\r";
  }
  for (const std::string& line : captions) picture += line + "\n";
  return picture;
}

namespace {

void show_in_terminal(const Drawing& drawing, const std::vector<std::string>& captions) {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) ws = winsize{};
  terminal_pictures().push_back(terminal_picture(drawing, captions, rf::terminal_traits_from_environment(), ws));
}

}  // namespace

void plot_response(const std::string& path, const Network& net, const std::vector<Response>& rs,
                   double harmonics_of_MHz) {
  if (rs.empty()) throw UsageError("--plot needs a sweep of at least one point");
  plot_picture(path, [&](double) { draw_response(net, rs, harmonics_of_MHz); }, 1000, 620,
               response_captions(net, rs, harmonics_of_MHz));
}

std::string svg_plot(const Network& net, const std::vector<Response>& rs) {
  if (rs.empty()) throw UsageError("--plot needs a sweep of at least one point");
  return svg_text([&](double) { draw_response(net, rs, 0); }, 1000, 620);
}

std::string plot_title(std::string_view text) {
  // PLplot drops a title of malformed UTF-8, reads '#' as its escape and
  // overruns its own buffers past about a thousand characters; a title
  // longer than 120 characters is cut.
  const std::string name = safe_text(text);
  std::string title;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (title.size() >= 117 && name.size() > 120) {
      title += "...";
      break;
    }
    title += name[i] == '#' ? std::string("##") : std::string(1, name[i]);
  }
  return title;
}

void plot_picture(const std::string& path, const Drawing& drawing, int width, int height,
                  const std::vector<std::string>& captions) {
  if (path == "-") {
    if (!isatty(STDOUT_FILENO)) throw UsageError("--plot - needs a terminal on standard output");
    show_in_terminal(drawing, captions);
    return;
  }
  if (path.ends_with(".png")) {
    write_file(path, rgb_png(draw_in_memory(drawing, width, height, 1), width, height));
    return;
  }
  if (path.ends_with(".svg")) {
    write_file(path, svg_text(drawing, width, height));
    return;
  }
  throw UsageError("--plot wants FILE.png, FILE.svg or -");
}

}  // namespace rfdesk
