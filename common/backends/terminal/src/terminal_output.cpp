// SPDX-License-Identifier: MIT
// Output: the text page through curses, cell by changed cell; the picture
// past curses in one write; the size request; the note of a slow printer.
#include <sys/ioctl.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "rf/files/printer_spool.h"
#include "rf/model/console.h"
#include "rf/model/cp437.h"
#include "rf/terminal/terminal.h"
#include "terminal_backend.h"

namespace rf::terminal_detail {
namespace {

// A slow printer (a command that takes its time) gets one line on the
// bottom row while it runs, so the screen does not seem frozen.
constexpr const wchar_t* kPrintingNote = L" printing\u2026 ";

}  // namespace

// Pages are compared as bytes.
static_assert(sizeof(Page) == sizeof(Cell) * kRows * kCols && sizeof(Cell) == 2);

void TerminalBackend::present(const Screen& screen, const Framebuffer& fb, DisplayMode mode) {
  if (!g_open) return;
  // The console presents before every poll: most calls find nothing new.
  const bool same_text = std::memcmp(&screen.visible, &model_, sizeof model_) == 0 &&
                         screen.cursor_shown == model_cursor_ && screen.row == model_row_ &&
                         screen.col == model_col_;
  if (mode == DisplayMode::Text && model_mode_ == mode && same_text && text_current_) return;
  if (mode == DisplayMode::Graphics && model_mode_ == mode && graphics_current_ &&
      std::memcmp(fb.pixels.data(), model_fb_->pixels.data(), fb.pixels.size()) == 0)
    return;
  CursesSection cs;
  if (!same_text) {
    model_ = screen.visible;
    model_cursor_ = screen.cursor_shown;
    model_row_ = screen.row;
    model_col_ = screen.col;
  }
  if (mode == DisplayMode::Graphics && (model_mode_ != mode || !model_fb_ || fb.pixels != model_fb_->pixels)) {
    // Made on the first switch to graphics, so a text program never fills it.
    if (model_fb_) {
      *model_fb_ = fb;
    } else {
      model_fb_ = std::make_unique<Framebuffer>(fb);
    }
    graphics_current_ = false;
  }
  model_mode_ = mode;
  draw();
  release_output();
}

void TerminalBackend::beep() {
  if (!g_open) return;
  CursesSection cs;
  ::beep();
}

void TerminalBackend::print_job(const std::string& cp437_text) {
  SpoolOptions o;
  o.waiting = [](void* self) { static_cast<TerminalBackend*>(self)->note_printing(); };
  o.context = this;
  try {
    spool_print_job(cp437_text, o);
  } catch (...) {
    clear_printing_note();
    throw;
  }
  clear_printing_note();
}

// One cell as curses shows it, for each of the 256 bytes and attributes.
void TerminalBackend::set_up_cells() {
  for (int b = 0; b < 256; ++b) {
    const char32_t u = (b == 0 || b == 255) ? U' ' : cp437_to_unicode(static_cast<std::uint8_t>(b));
    glyph_[static_cast<std::size_t>(b)] = static_cast<wchar_t>(u);
  }
  // PC colour order (blue first) to curses order (red first).
  static constexpr std::array<short, 8> kCursesColour = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                                         COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  enum class Scheme { Sixteen, EightBold, EightBoldPairZero, Mono } scheme = Scheme::Mono;
  if (has_colors() && start_color() == OK) {
    if (COLORS >= 16 && COLOR_PAIRS >= 129) {
      scheme = Scheme::Sixteen;
    } else if (COLORS >= 8 && COLOR_PAIRS >= 65) {
      scheme = Scheme::EightBold;
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
      // Only 63 pairs can be set; pair 0 is made to mean white on black.
      scheme = Scheme::EightBoldPairZero;
      assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    }
  }
  colours_ = has_colors() ? COLORS : 2;
  for (int a = 0; a < 256; ++a) {
    const auto attr = static_cast<std::uint8_t>(a);
    const int f = attr_foreground(attr);
    const int bg = attr_background(attr);
    attr_t style = attr_blink(attr) ? A_BLINK : A_NORMAL;
    short pair = 0;
    switch (scheme) {
      case Scheme::Sixteen:
        pair = static_cast<short>(1 + bg * 16 + f);
        break;
      case Scheme::EightBold:
        pair = static_cast<short>(1 + bg * 8 + (f & 7));
        if (f >= 8) style |= A_BOLD;
        break;
      case Scheme::EightBoldPairZero:
        pair = static_cast<short>((bg * 8 + (f & 7)) ^ 7);
        if (f >= 8) style |= A_BOLD;
        break;
      case Scheme::Mono:
        if (bg != 0) style |= A_REVERSE;
        if (f >= 8) style |= A_BOLD;
        break;
    }
    style_[static_cast<std::size_t>(a)] = style;
    pair_[static_cast<std::size_t>(a)] = pair;
  }
  if (scheme == Scheme::Sixteen) {
    for (int bg = 0; bg < 8; ++bg)
      for (int f = 0; f < 16; ++f)
        init_pair(static_cast<short>(1 + bg * 16 + f),
                  static_cast<short>(kCursesColour[static_cast<std::size_t>(f & 7)] + (f & 8)),
                  kCursesColour[static_cast<std::size_t>(bg)]);
  } else if (scheme == Scheme::EightBold || scheme == Scheme::EightBoldPairZero) {
    for (int bg = 0; bg < 8; ++bg)
      for (int f = 0; f < 8; ++f) {
        const int p = scheme == Scheme::EightBold ? 1 + bg * 8 + f : (bg * 8 + f) ^ 7;
        if (p != 0)
          init_pair(static_cast<short>(p), kCursesColour[static_cast<std::size_t>(f)],
                    kCursesColour[static_cast<std::size_t>(bg)]);
      }
  }
}

void TerminalBackend::put_cell(int index, const Cell& c) {
  const wchar_t text[2] = {glyph_[c.ch], L'\0'};
  cchar_t cc{};
  setcchar(&cc, text, style_[c.attr], pair_[c.attr], nullptr);
  mvwadd_wch(stdscr, index / kCols, index % kCols, &cc);
}

void TerminalBackend::set_cursor(bool visible) {
  if (visible == cursor_visible_) return;
  curs_set(visible ? 1 : 0);
  cursor_visible_ = visible;
}

void TerminalBackend::note_printing() {
  if (!g_open || printing_noted_ || too_small_ || model_mode_ != DisplayMode::Text) return;
  printing_noted_ = true;
  CursesSection cs;
  wattr_set(stdscr, A_REVERSE, 0, nullptr);
  mvwaddwstr(stdscr, kRows - 1, 0, kPrintingNote);
  wattr_set(stdscr, A_NORMAL, 0, nullptr);
  wrefresh(stdscr);
}

void TerminalBackend::clear_printing_note() {
  if (!printing_noted_) return;
  printing_noted_ = false;
  if (!g_open) return;
  CursesSection cs;
  const int length = static_cast<int>(std::wcslen(kPrintingNote));
  for (int c = 0; c < length; ++c) put_cell((kRows - 1) * kCols + c, shown_.cells[static_cast<std::size_t>((kRows - 1) * kCols + c)]);
  if (cursor_row_ > 0) wmove(stdscr, cursor_row_ - 1, cursor_col_ - 1);
  wrefresh(stdscr);
}

// Brings the terminal up to the model: changed cells only, or the picture
// when the framebuffer changed.
void TerminalBackend::draw() {
  if (too_small_) return;
  if (model_mode_ == DisplayMode::Graphics) {
    if (!graphics_current_) draw_graphics();
    return;
  }
  bool changed = false;
  if (graphics_shown_) {
    // The picture went past curses: have it repaint the whole text page.
    if (g_kitty_images) write_all(STDOUT_FILENO, kKittyDeleteImages);
    g_kitty_images = false;
    graphics_shown_ = false;
    text_current_ = false;
    clearok(stdscr, TRUE);
    changed = true;
  }
  for (int i = 0; i < kRows * kCols; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (text_current_ && model_.cells[k] == shown_.cells[k]) continue;
    put_cell(i, model_.cells[k]);
    shown_.cells[k] = model_.cells[k];
    changed = true;
  }
  text_current_ = true;
  const int row = model_row_ < 1 ? 1 : (model_row_ > kRows ? kRows : model_row_);
  const int col = model_col_ < 1 ? 1 : (model_col_ > kCols ? kCols : model_col_);
  if (changed || model_cursor_ != cursor_visible_ || row != cursor_row_ || col != cursor_col_) {
    set_cursor(model_cursor_);
    wmove(stdscr, row - 1, col - 1);
    cursor_row_ = row;
    cursor_col_ = col;
    wrefresh(stdscr);
  }
}

void TerminalBackend::draw_graphics() {
  if (!form_) {
    expect_graphics();
    if (asking_) take_replies(asked_at_ + kReplyGraceSeconds);
  }
  const GraphicsForm form = form_.value_or(GraphicsForm::Symbols);
  // The picture replaces the text page in one write, the clearing included.
  std::string bytes = "\x1b" "7";  // curses keeps its idea of the cursor
  if (!graphics_shown_) {
    set_cursor(false);
    bytes += "\x1b[0m\x1b[H\x1b[2J";
    text_current_ = false;
  }
  GraphicsTarget target;
  target.form = form;
  target.colours = mosaic_colours(traits_, colours_);
  target.cells = mosaic_cells(traits_);
  const CellArea area = graphics_area(cols_, lines_);
  target.cols = area.cols;
  target.rows = area.rows;
  if (target.form == GraphicsForm::Symbols) {
    // Character cells gain from every cell there is: the whole window.
    target.cols = cols_;
    target.rows = lines_;
  }
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0 && ws.ws_xpixel > 0 &&
      ws.ws_ypixel > 0) {
    target.cell_width = ws.ws_xpixel / ws.ws_col;
    target.cell_height = ws.ws_ypixel / ws.ws_row;
  }
  bytes += pictures_(*model_fb_, target);
  bytes += "\x1b" "8";
  write_all(STDOUT_FILENO, bytes);
  if (!graphics_shown_) {
    // The picture went past curses, which must not paint over it: the
    // refresh every key read makes is to find nothing to do, the first
    // one included (it would clear the screen).
    werase(stdscr);
    untouchwin(stdscr);
    clearok(curscr, FALSE);
    clearok(newscr, FALSE);
  }
  if (form == GraphicsForm::Kitty) g_kitty_images = true;
  shown_form_ = form;
  graphics_shown_ = true;
  graphics_current_ = true;
}

// Shows the size request while the terminal is below 80 x 25, and the
// model again once it is large enough.
void TerminalBackend::check_size() {
  const bool small = lines_ < kRows || cols_ < kCols;
  if (small) {
    if (!resize_asked_) {
      resize_asked_ = true;
      const std::string ask = "\x1b[8;" + std::to_string(lines_ < kRows ? kRows : lines_) + ";" +
                              std::to_string(cols_ < kCols ? kCols : cols_) + "t";
      write_all(STDOUT_FILENO, ask);
    }
    if (g_kitty_images) write_all(STDOUT_FILENO, kKittyDeleteImages);
    g_kitty_images = false;
    const std::string text = size_request_text(cols_, lines_, have_resize_);
    werase(stdscr);
    clearok(stdscr, TRUE);
    set_cursor(false);
    mvwaddnstr(stdscr, 0, 0, text.c_str(), cols_);
    wrefresh(stdscr);
    too_small_ = true;
    text_current_ = false;
    graphics_shown_ = false;
    graphics_current_ = false;
    return;
  }
  // Large enough: start from a clean screen and show the model again.
  too_small_ = false;
  werase(stdscr);
  clearok(stdscr, TRUE);
  text_current_ = false;
  graphics_current_ = false;
  if (model_mode_ == DisplayMode::Graphics) {
    graphics_shown_ = false;
    wrefresh(stdscr);
  }
  draw();
}

}  // namespace rf::terminal_detail

namespace rf {

std::string size_request_text(int cols, int lines, bool have_resize) {
  const std::string now = "(now " + std::to_string(cols) + " x " + std::to_string(lines) + ")";
  if (have_resize) {
    const std::string both = "Enlarge the window to 80 x 25 " + now + ", or quit and run: resize -s 25 80";
    if (static_cast<int>(both.size()) <= cols) return both;
  }
  const std::string plain = "Please enlarge the terminal to 80 x 25 " + now;
  if (static_cast<int>(plain.size()) <= cols) return plain;
  return "80 x 25 please " + now;
}

}  // namespace rf
