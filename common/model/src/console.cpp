// SPDX-License-Identifier: MIT
#include "rf/model/console.h"

#include "rf/model/program.h"

#include <algorithm>

namespace rf {

// Turns text output, typed input and print jobs into changes of one in-memory screen and one
// pending job, which a Backend then shows or prints. Characters reach the screen through put_char
// and line_end, which keep the cursor inside the grid and scroll at the bottom. The back end sees
// the result only when present runs, so the key functions and pause call it before they wait.
// Typed lines pass from wait_key through line_entry to the input functions, and an interrupt key
// leaves that path by unwinding.
int upper_key(int code) { return (code >= 'a' && code <= 'z') ? code - 32 : code; }

// ---- printer ---------------------------------------------------------------

void Printer::print(std::string_view text) {
  for (char c : text) {
    job_.push_back(c);
    ++column_;
  }
}

void Printer::print_line(std::string_view text) {
  print(text);
  job_ += "\r\n";
  column_ = 1;
}

// Moves forward only: from column 10, tab(5) ends the line and then prints four blanks to reach
// column 5.
void Printer::tab(int column) {
  if (column_ > column) print_line();
  while (column_ < column) print(" ");
}

void Printer::form_feed() {
  job_.push_back('\f');
  column_ = 1;
  end_job();
}

void Printer::end_job() {
  if (job_.empty()) return;
  std::string job;
  // The buffer is emptied before the back end is called, so a job whose printing throws is not
  // sent again by a later end_job or by the destructor.
  job.swap(job_);
  backend_.print_job(job);
}

// ---- console ---------------------------------------------------------------

Console::Console(Backend& backend) : backend_(backend), printer_(backend) {}

Console::~Console() {
  // A destructor is noexcept by default, so an exception leaving it would terminate the process.
  try {
    printer_.end_job();
  } catch (...) {  // a spool fault at the very end has nowhere to be shown
  }
}

// Affects only cells written later. Backgrounds 8 to 15 are kept here, but make_attribute drops
// their high bit, so 9 is drawn as 1.
void Console::color(int fg, int bg) {
  screen_.fg = std::clamp(fg, 0, 31);
  screen_.bg = std::clamp(bg, 0, 15);
}

void Console::cls() {
  const Cell blank{' ', make_attribute(screen_.fg, screen_.bg)};
  screen_.visible.cells.fill(blank);
  screen_.row = 1;
  screen_.col = 1;
  dirty_ = true;
}

void Console::locate(int row, int col) {
  screen_.row = std::clamp(row, 1, kRows);
  screen_.col = std::clamp(col, 1, kCols);
}

void Console::scroll_up() {
  auto& c = screen_.visible.cells;
  std::copy(c.begin() + kCols, c.end(), c.begin());
  const Cell blank{' ', make_attribute(screen_.fg, screen_.bg)};
  std::fill(c.end() - kCols, c.end(), blank);
}

void Console::line_end() {
  screen_.col = 1;
  if (screen_.row < kRows) {
    ++screen_.row;
  } else {
    scroll_up();
  }
  dirty_ = true;
}

// Wraps as soon as column 80 is filled, not at the next character; at row 25 this scrolls the page
// at once.
void Console::put_char(std::uint8_t ch) {
  screen_.visible.at(screen_.row, screen_.col) = Cell{ch, make_attribute(screen_.fg, screen_.bg)};
  if (screen_.col < kCols) {
    ++screen_.col;
  } else {
    line_end();
  }
}

void Console::print(std::string_view text) {
  for (char c : text) put_char(static_cast<std::uint8_t>(c));
  dirty_ = true;
}

// Text that exactly fills a row has already wrapped in put_char, so line_end then leaves an empty
// row below it.
void Console::print_line(std::string_view text) {
  print(text);
  line_end();
}

void Console::print_at(int row, int col, std::string_view text) {
  locate(row, col);
  print_line(text);
}

// The clamp is also what ends the loop: put_char wraps after column 80, so a larger target would
// never be reached.
void Console::tab(int column) {
  column = std::clamp(column, 1, kCols);
  if (screen_.col > column) line_end();
  while (screen_.col < column) put_char(' ');
  dirty_ = true;
}

// Pages 1 and 2 map to spare[0] and spare[1]. Only the cells are kept; the cursor and current
// colours stay as they are on saving and restoring.
void Console::save_page(int page) {
  screen_.spare.at(static_cast<std::size_t>(std::clamp(page, 1, 2) - 1)) = screen_.visible;
}

void Console::restore_page(int page) {
  screen_.visible = screen_.spare.at(static_cast<std::size_t>(std::clamp(page, 1, 2) - 1));
  dirty_ = true;
}

namespace {
// What back ends are shown until the graphics screen exists: zero bytes in
// .bss, never written, so a text program never touches its pages.
Framebuffer g_no_graphics;
}  // namespace

Framebuffer& Console::graphics() {
  if (!fb_) fb_ = std::make_unique<Framebuffer>();
  return *fb_;
}

void Console::present() {
  backend_.present(screen_, fb_ ? *fb_ : g_no_graphics, mode_);
  dirty_ = false;
}

int Console::poll_key() {
  present();
  return unless_interrupt(backend_.poll_key());
}

int Console::unless_interrupt(int k) {
  if (k == key::interrupt) {
    if (hand_back_) throw HandBackRequest{};
    // Exit status 130 is the usual 128 plus SIGINT's number 2.
    end_program(130);  // as the signal itself would
  }
  return k;
}

void Console::hand_back_on_interrupt(bool on) {
  hand_back_ = on;
  backend_.hand_back_on_interrupt(on);
}

int Console::wait_key() {
  for (;;) {
    present();
    // Zero counts as no key, so the loop presents the screen again and goes on waiting.
    if (const int k = unless_interrupt(backend_.wait_key())) return k;
  }
}

std::string Console::line_entry() {
  std::string text;
  const bool was_shown = screen_.cursor_shown;
  screen_.cursor_shown = true;
  // Takes back the last typed character: the cursor steps back and blanks it.
  const auto take_back = [&] {
    text.pop_back();
    // Undoes put_char's wrap. A character typed at row 25, column 80 scrolls up to row 24 and
    // leaves the cursor at row 25, column 1; stepping back finds it at row 24, column 80.
    if (screen_.col > 1) {
      --screen_.col;
    } else if (screen_.row > 1) {
      --screen_.row;
      screen_.col = kCols;
    }
    screen_.visible.at(screen_.row, screen_.col) = Cell{' ', make_attribute(screen_.fg, screen_.bg)};
  };
  for (;;) {
    const int k = wait_key();
    if (k == key::enter) break;
    if (k == key::backspace) {
      if (!text.empty()) {
        take_back();
        dirty_ = true;
      }
      continue;
    }
    if (k == key::escape) {
      // Escape wipes what has been typed, as the console's line entry does.
      while (!text.empty()) take_back();
      dirty_ = true;
      continue;
    }
    // Extended keys and control characters have no place in a typed line.
    if (k < 32 || k > 255) continue;
    if (text.size() >= kMaxLine) {
      beep();
      continue;
    }
    text.push_back(static_cast<char>(k));
    print(std::string(1, static_cast<char>(k)));
  }
  screen_.cursor_shown = was_shown;
  line_end();
  return text;
}

Single Console::input_number(std::string_view prompt) {
  for (;;) {
    print(prompt);
    const std::string text = line_entry();
    if (const auto v = parse_typed_number(text)) return Single(*v);
    print_line("Redo from start");
  }
}

std::string Console::input_text(std::string_view prompt) {
  for (;;) {
    print(prompt);
    const std::string text = line_entry();
    if (text.find(',') != std::string::npos) {
      print_line("Redo from start");
      continue;
    }
    // Trims blanks at both ends and keeps inner ones: "  A B " gives first 2, last 4 and the
    // result "A B".
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
  }
}

void Console::beep() { backend_.beep(); }
double Console::timer() { return backend_.timer(); }
double Console::monotonic() { return backend_.monotonic(); }

// Sleeps in slices of at most 0.05 s and rereads the clock after each, so 0.12 s takes about 0.05,
// 0.05 and 0.02. Zero or less only presents the screen.
void Console::pause(double seconds) {
  present();
  const double until = backend_.monotonic() + seconds;
  for (double now = backend_.monotonic(); now < until; now = backend_.monotonic()) {
    backend_.sleep(std::min(until - now, 0.05));
  }
}

void Console::expect_graphics() { backend_.expect_graphics(); }

void Console::set_graphics_mode() {
  backend_.expect_graphics();
  mode_ = DisplayMode::Graphics;
  graphics().clear(0);
  dirty_ = true;
}

void Console::set_text_mode() {
  mode_ = DisplayMode::Text;
  color(7, 0);  // a mode switch starts from the console's default colours
  cls();
}

}  // namespace rf
