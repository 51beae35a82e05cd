// SPDX-License-Identifier: MIT
// The console every program talks to: text screen, keys, line entry, printer,
// clock and graphics screen. Programs never reach the terminal, the printer or
// the clock except through here.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "rf/model/backend.h"
#include "rf/model/format.h"
#include "rf/model/framebuffer.h"
#include "rf/model/numeric.h"
#include "rf/model/screen.h"

namespace rf {

// Key codes: ordinary keys give their character code, extended keys scan * 256.
namespace key {
inline constexpr int none = 0;
inline constexpr int backspace = 8;
inline constexpr int tab = 9;
inline constexpr int enter = 13;
inline constexpr int escape = 27;
inline constexpr int f1 = 59 * 256, f2 = 60 * 256, f3 = 61 * 256, f4 = 62 * 256, f5 = 63 * 256,
                     f6 = 64 * 256, f7 = 65 * 256, f8 = 66 * 256, f9 = 67 * 256, f10 = 68 * 256;
inline constexpr int up = 72 * 256, down = 80 * 256, left = 75 * 256, right = 77 * 256;
inline constexpr int home = 71 * 256, end = 79 * 256, page_up = 73 * 256, page_down = 81 * 256;
inline constexpr int insert = 82 * 256, del = 83 * 256;
// Ctrl-C or Ctrl-\ while the program hands back on them; no key of the
// keyboard has this code.
inline constexpr int interrupt = 0x10000;
}  // namespace key

// Thrown by a poll when the user pressed Ctrl-C or Ctrl-\ in a program that
// hands the shared block back on them (Console::hand_back_on_interrupt).
struct HandBackRequest {};

// The upper-casing the programs apply to single keys: only "a".."z" change.
int upper_key(int code);

// Collects one printer job; lines end CR LF; the job goes to the back end's
// spool at a form feed or at end_job().
class Printer {
 public:
  explicit Printer(Backend& b) : backend_(b) {}
  void print(std::string_view cp437_text);
  void print_line(std::string_view cp437_text = {});
  void print_number(Single v) { print(plain_screen(v)); }
  void tab(int column);
  void form_feed();
  // Hands the collected lines to the spool; raises the printer errors.
  void end_job();
  int column() const { return column_; }

 private:
  Backend& backend_;
  std::string job_;
  int column_ = 1;
};

class Console {
 public:
  explicit Console(Backend& backend);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // --- text screen ---------------------------------------------------------
  void color(int fg, int bg);
  void cls();                               // blanks in the current colours, cursor to 1,1
  void locate(int row, int col);
  void print(std::string_view cp437_text);  // no line end; wraps at column 80
  void print_line(std::string_view cp437_text = {});  // then to column 1 of the next row
  void print_at(int row, int col, std::string_view cp437_text);  // locate + print_line
  void print_number(Single v) { print(plain_screen(v)); }
  void tab(int column);
  void line_end();
  void save_page(int page);     // visible -> spare page 1 or 2
  void restore_page(int page);  // spare page -> visible

  // --- keys ----------------------------------------------------------------
  int poll_key();       // a pending key code or 0; never waits
  // A program started by the main program with its block turns this on:
  // Ctrl-C and Ctrl-\ then throw HandBackRequest from the polls instead of
  // ending the program.
  void hand_back_on_interrupt(bool on);
  int wait_key();       // a loop of polls
  // Line entry with echo in the current colours; Backspace removes the last
  // character, Enter ends and moves the cursor to the start of the next row.
  std::string line_entry();
  // Prompt, then line entry, until the text is a number by the input rule
  // ("Redo from start" otherwise). An empty line gives 0.
  Single input_number(std::string_view prompt = {});
  // Prompt, then line entry; blanks at either end removed; a comma re-asks.
  std::string input_text(std::string_view prompt = {});

  // --- other devices -------------------------------------------------------
  Printer& printer() { return printer_; }
  void beep();
  double timer();                 // seconds since midnight
  double monotonic();             // seconds, never goes back
  void pause(double seconds);     // lets time pass, reading no key

  // --- graphics screen -----------------------------------------------------
  void set_graphics_mode();       // clears the framebuffer to black
  // Said as early as possible by a program that starts on the graphics
  // screen: the terminal's answer on how to show it then overlaps the work.
  void expect_graphics();
  void set_text_mode();           // clears the text screen
  DisplayMode mode() const { return mode_; }
  // The graphics screen, made on first use: a text program never pays for it.
  Framebuffer& graphics();

  // --- state open to tests and back ends -----------------------------------
  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  Backend& backend() { return backend_; }
  // Shows what has changed; done before every key poll.
  void present();

  static constexpr std::size_t kMaxLine = 255;

 private:
  void put_char(std::uint8_t ch);
  // k, unless it is Ctrl-C or Ctrl-\: those hand back or end the program.
  int unless_interrupt(int k);
  void scroll_up();

  Backend& backend_;
  Screen screen_;
  std::unique_ptr<Framebuffer> fb_;
  bool hand_back_ = false;
  DisplayMode mode_ = DisplayMode::Text;
  Printer printer_;
  bool dirty_ = true;
};

}  // namespace rf
