// SPDX-License-Identifier: MIT
// Output: the text page through curses, cell by changed cell; the picture
// past curses in one write; the size request; the note of a slow printer.
#include <sys/ioctl.h>

#include <algorithm>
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
// Below the size request: the keys that still work.
constexpr const char* kSizeRequestKeys = "Esc works as on the hidden screen; other keys wait.";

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
  narrow_glyphs_ = std::all_of(glyph_.begin(), glyph_.end(), [](wchar_t g) { return wcwidth(g) == 1; });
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
  // Setting up all 128 pairs was a tenth of a program's start-up, and a page
  // uses a few: each is set when a cell first takes it. A terminal that is
  // told each pair (initp) still gets them all here, in the order it always
  // did.
  const char* initp = tigetstr(const_cast<char*>("initp"));
  const bool tell_each = initp != nullptr && initp != reinterpret_cast<char*>(-1);
  const auto set_pair = [&](int p, short fg, short bg) {
    pairs_[static_cast<std::size_t>(p)] = {fg, bg, false};
    if (tell_each) make_pair(static_cast<short>(p));
  };
  if (scheme == Scheme::Sixteen) {
    for (int bg = 0; bg < 8; ++bg)
      for (int f = 0; f < 16; ++f)
        set_pair(1 + bg * 16 + f, static_cast<short>(kCursesColour[static_cast<std::size_t>(f & 7)] + (f & 8)),
                 kCursesColour[static_cast<std::size_t>(bg)]);
  } else if (scheme == Scheme::EightBold || scheme == Scheme::EightBoldPairZero) {
    for (int bg = 0; bg < 8; ++bg)
      for (int f = 0; f < 8; ++f) {
        const int p = scheme == Scheme::EightBold ? 1 + bg * 8 + f : (bg * 8 + f) ^ 7;
        if (p != 0)
          set_pair(p, kCursesColour[static_cast<std::size_t>(f)], kCursesColour[static_cast<std::size_t>(bg)]);
      }
  }
}

void TerminalBackend::make_pair(short pair) {
  PairColours& c = pairs_[static_cast<std::size_t>(pair)];
  if (c.made) return;
  init_pair(pair, c.fg, c.bg);
  c.made = true;
}

void TerminalBackend::put_cell(int index, const Cell& c) {
  const int row = terminal_row(index / kCols + 1);
  if (row == 0) return;
  const wchar_t text[2] = {glyph_[c.ch], L'\0'};
  cchar_t cc{};
  make_pair(pair_[c.attr]);
  setcchar(&cc, text, style_[c.attr], pair_[c.attr], nullptr);
  mvwadd_wch(stdscr, row - 1, index % kCols, &cc);
}

const cchar_t& TerminalBackend::curses_cell(const Cell& c) {
  MadeCell& m = made_cells_[(static_cast<std::size_t>(c.attr) * 7 + c.ch) % made_cells_.size()];
  if (!m.made || !(m.cell == c)) {
    const wchar_t text[2] = {glyph_[c.ch], L'\0'};
    m.cc = cchar_t{};
    make_pair(pair_[c.attr]);
    setcchar(&m.cc, text, style_[c.attr], pair_[c.attr], nullptr);
    m.cell = c;
    m.made = true;
  }
  return m.cc;
}

// A run of cells on one page row, from model_: the same cells as put_cell one
// by one would leave, in one call (the cursor is placed after the drawing).
void TerminalBackend::put_cells(int index, int count) {
  if (!narrow_glyphs_) {
    for (int i = index; i < index + count; ++i) put_cell(i, model_.cells[static_cast<std::size_t>(i)]);
    return;
  }
  const int row = terminal_row(index / kCols + 1);
  if (row == 0) return;
  std::array<cchar_t, kCols> run;
  for (int i = 0; i < count; ++i) run[static_cast<std::size_t>(i)] = curses_cell(model_.cells[static_cast<std::size_t>(index + i)]);
  mvwadd_wchnstr(stdscr, row - 1, index % kCols, run.data(), count);
}

int TerminalBackend::terminal_row(int page_row) const {
  if (left_out_ == 0 || page_row < left_out_) return page_row;
  return page_row == left_out_ ? 0 : page_row - 1;
}

namespace {

// A row that shows nothing: spaces on one background.
bool blank_row(const Page& page, int row) {
  const Cell first = page.at(row, 1);
  for (int c = 1; c <= kCols; ++c) {
    const Cell& cell = page.at(row, c);
    if ((cell.ch != 0 && cell.ch != ' ' && cell.ch != 255) || attr_background(cell.attr) != attr_background(first.attr) ||
        attr_blink(cell.attr) != attr_blink(first.attr))
      return false;
  }
  return true;
}

}  // namespace

// Many windows open at 80 x 24. A page with a blank row still shows whole
// there: the lowest blank row the cursor is not on is left out, and the rows
// below it move up one. 0 when the window has every row, -1 when no row can go.
int TerminalBackend::row_to_leave_out() const {
  if (lines_ >= kRows) return 0;
  if (lines_ < kRows - 1) return -1;
  for (int r = kRows; r >= 1; --r) {
    if (model_cursor_ && r == model_row_) continue;
    if (blank_row(model_, r)) return r;
  }
  return -1;
}

// Whether what the program presents can be shown in the window: a text page
// whole (one blank row may be left out), a picture while its captions fit.
bool TerminalBackend::fits(int& leave_out) const {
  leave_out = 0;
  if (model_mode_ == DisplayMode::Graphics) return model_fb_ && captions_fit(*model_fb_, cols_, lines_);
  if (cols_ < kCols) return false;
  leave_out = row_to_leave_out();
  return leave_out >= 0;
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
  mvwaddwstr(stdscr, left_out_ == 0 ? kRows - 1 : kRows - 2, 0, kPrintingNote);
  wattr_set(stdscr, A_NORMAL, 0, nullptr);
  wrefresh(stdscr);
}

void TerminalBackend::clear_printing_note() {
  if (!printing_noted_) return;
  printing_noted_ = false;
  if (!g_open) return;
  CursesSection cs;
  const int length = static_cast<int>(std::wcslen(kPrintingNote));
  // The page row on the window's last row of the page.
  const int row = left_out_ == kRows ? kRows - 2 : kRows - 1;
  for (int c = 0; c < length; ++c) put_cell(row * kCols + c, shown_.cells[static_cast<std::size_t>(row * kCols + c)]);
  if (cursor_row_ > 0) wmove(stdscr, terminal_row(cursor_row_) - 1, cursor_col_ - 1);
  wrefresh(stdscr);
}

// Brings the terminal up to the model: changed cells only, or the picture
// when the framebuffer changed.
void TerminalBackend::draw() {
  int leave_out = 0;
  if (!fits(leave_out)) {
    if (!too_small_) show_size_request();
    return;
  }
  if (too_small_) {
    // Large enough again: start from a clean screen and show the model.
    too_small_ = false;
    werase(stdscr);
    clearok(stdscr, TRUE);
    text_current_ = false;
    graphics_current_ = false;
    if (model_mode_ == DisplayMode::Graphics) {
      graphics_shown_ = false;
      wrefresh(stdscr);
    }
  }
  if (leave_out != left_out_) {
    // The rows below the one left out move: all of them are drawn again.
    left_out_ = leave_out;
    text_current_ = false;
    if (!graphics_shown_) werase(stdscr);
  }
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
  // Changed cells in runs along each row.
  for (int i = 0; i < kRows * kCols;) {
    const auto same = [&](int j) {
      const auto k = static_cast<std::size_t>(j);
      return text_current_ && model_.cells[k] == shown_.cells[k];
    };
    if (same(i)) {
      ++i;
      continue;
    }
    const int row_end = (i / kCols + 1) * kCols;
    int end = i + 1;
    while (end < row_end && !same(end)) ++end;
    put_cells(i, end - i);
    std::copy(model_.cells.begin() + i, model_.cells.begin() + end, shown_.cells.begin() + i);
    changed = true;
    i = end;
  }
  text_current_ = true;
  const int row = model_row_ < 1 ? 1 : (model_row_ > kRows ? kRows : model_row_);
  const int col = model_col_ < 1 ? 1 : (model_col_ > kCols ? kCols : model_col_);
  if (changed || model_cursor_ != cursor_visible_ || row != cursor_row_ || col != cursor_col_) {
    set_cursor(model_cursor_);
    wmove(stdscr, terminal_row(row) - 1, col - 1);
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
  const MosaicColours colours = mosaic_colours(traits_, colours_);
  if (form != GraphicsForm::Symbols) {
    // An image covers the picture's shape only: the rest of the window, and
    // the row below it, take its background, in its own value (a terminal
    // that shows images takes direct colours; its 16 may be set otherwise).
    if (!graphics_shown_) set_cursor(false);
    bytes += background_fill(*model_fb_, MosaicColours::Direct);
    text_current_ = false;
  } else if (!graphics_shown_) {
    set_cursor(false);
    bytes += "\x1b[0m\x1b[H\x1b[2J";
    text_current_ = false;
  }
  GraphicsTarget target;
  target.form = form;
  target.colours = colours;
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
  if (sixel_limit_) {
    target.max_width = sixel_limit_->width;
    target.max_height = sixel_limit_->height;
  }
  bytes += pictures_(*model_fb_, target);
  bytes += "\x1b[0m\x1b" "8";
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

// After a resize: the model again, or the size request where it does not fit.
void TerminalBackend::check_size() {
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

// Hides the screen behind a one-line request to enlarge the window, with what
// Esc does beneath it; asks the terminal once to grow.
void TerminalBackend::show_size_request() {
  if (!resize_asked_) {
    resize_asked_ = true;
    const std::string ask = "\x1b[8;" + std::to_string(lines_ < kRows ? kRows : lines_) + ";" +
                            std::to_string(cols_ < kCols ? kCols : cols_) + "t";
    write_all(STDOUT_FILENO, ask);
  }
  if (g_kitty_images) write_all(STDOUT_FILENO, kKittyDeleteImages);
  g_kitty_images = false;
  if (!have_resize_) have_resize_ = find_program("resize").has_value();
  const std::string text = size_request_text(cols_, lines_, *have_resize_);
  werase(stdscr);
  clearok(stdscr, TRUE);
  set_cursor(false);
  mvwaddnstr(stdscr, 0, 0, text.c_str(), cols_);
  if (lines_ > 1) mvwaddnstr(stdscr, 1, 0, kSizeRequestKeys, cols_);
  wrefresh(stdscr);
  too_small_ = true;
  text_current_ = false;
  graphics_shown_ = false;
  graphics_current_ = false;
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
