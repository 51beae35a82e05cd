// SPDX-License-Identifier: MIT
// Inside the terminal back end: the state every exit path needs, and the
// back end itself. Its parts live in terminal.cpp (set-up and restore),
// terminal_output.cpp, terminal_input.cpp (keys, replies, waiting) and
// terminal_signals.cpp (signals and hang-up).
#pragma once

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <signal.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "rf/files/chain.h"
#include "rf/model/backend.h"
#include "rf/terminal/terminal_graphics.h"

namespace rf::terminal_detail {

// How long an empty poll waits for a key, in milliseconds: short enough that
// a poll "never waits", long enough that a loop of polls sleeps.
constexpr int kPollWaitMs = 20;
// How long a lone Escape waits for the rest of a key sequence.
constexpr int kEscapeDelayMs = 25;
// How long the rest of a UTF-8 character may take to arrive.
constexpr int kUtf8WaitMs = 10;
// How long the first picture waits for the terminal's answer to the image
// question, counted from when the question went out. A local terminal answers
// within it; on a slow link, or from a terminal that never answers, the
// mosaic comes at once and a better picture follows when the answer does.
constexpr double kReplyGraceSeconds = 0.001;
// How long the rest of a begun terminal reply may take.
constexpr int kReplyRestWaitMs = 200;

// --- process-wide state the exit paths need ----------------------------------

extern bool g_open;                   // curses owns the terminal
extern bool g_keep_screen;            // a chained program takes the screen over
extern bool g_kitty_images;           // kitty images may be on the screen
extern volatile sig_atomic_t g_in_curses;        // depth of ncurses stretches
extern volatile sig_atomic_t g_pending_signal;   // signal that came while g_in_curses
extern volatile sig_atomic_t g_interrupts_hand_back;  // Ctrl-C and Ctrl-\ come as key::interrupt
extern volatile sig_atomic_t g_interrupt;        // ... and one is waiting
extern pid_t g_parent;                // the program that started us and waits for us, if any
// Output held back while curses sets the terminal up (see hold_output).
extern std::string* g_held_output;

timespec timespec_of(double seconds);
void write_all(int fd, std::string_view data);

// Setting the terminal up, curses writes each setting on its own. Where
// write() comes through __wrap_write (the static programs link with
// --wrap=write), those pieces are held back and go out with the first screen
// in one write.
void hold_output();
void release_output();

// Gives the terminal back now; the exit paths and the signals call it.
void restore_now();

inline constexpr std::array<int, 4> kFatalSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The handlers of the signals that end the program, and the hooks that
// restore the terminal at exit and on std::terminate.
void install_signal_handlers();
// A program started by rfdesk4 as a child ends with it.
void watch_parent();

// Marks a stretch of ncurses calls; a signal that arrived meanwhile ends the
// program as soon as the stretch is over.
class CursesSection {
 public:
  CursesSection() { g_in_curses = g_in_curses + 1; }
  ~CursesSection() {
    g_in_curses = g_in_curses - 1;
    if (g_in_curses > 0) return;
    if (const int signo = g_pending_signal) {
      restore_now();
      ::_exit(128 + signo);
    }
  }
  CursesSection(const CursesSection&) = delete;
  CursesSection& operator=(const CursesSection&) = delete;
};

// Blocks a resize and the signals that end or interrupt the program for its
// lifetime.
struct SignalsHeld {
  sigset_t before;
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
};

// --- the back end -------------------------------------------------------------

double now_seconds(clockid_t clock);
// Teaches curses the sequences terminals send for the console's keys.
void define_common_keys();

class TerminalBackend final : public Backend {
 public:
  explicit TerminalBackend(PictureRenderer pictures);
  ~TerminalBackend() override { shutdown(); }

  // terminal_output.cpp
  void present(const Screen& screen, const Framebuffer& fb, DisplayMode mode) override;
  void beep() override;
  void print_job(const std::string& cp437_text) override;

  // terminal_input.cpp
  int poll_key() override;
  int wait_key() override;
  double timer() override;
  double monotonic() override;
  void sleep(double seconds) override;
  void expect_graphics() override;

  void shutdown() override;                      // terminal.cpp
  void hand_back_on_interrupt(bool on) override;  // terminal_signals.cpp

 private:
  // terminal_input.cpp
  int key_from_input(int c);
  void check_terminal_still_there();  // terminal_signals.cpp
  int key_after_escape();
  std::optional<char32_t> read_utf8(int lead);
  void take_replies(double until);
  void take_answer(const TerminalReplies& replies);

  // terminal_output.cpp
  void set_up_cells();
  void put_cell(int index, const Cell& c);
  void put_cells(int index, int count);
  const cchar_t& curses_cell(const Cell& c);
  void set_cursor(bool visible);
  void note_printing();
  void clear_printing_note();
  void draw();
  void draw_graphics();
  void check_size();
  int row_to_leave_out() const;
  bool fits(int& leave_out) const;
  void show_size_request();
  int terminal_row(int page_row) const;  // from 1; 0 for the row left out

  const PictureRenderer pictures_;
  std::array<wchar_t, 256> glyph_{};
  std::array<attr_t, 256> style_{};
  std::array<short, 256> pair_{};
  // Each pair's colours, given to curses when a cell first needs the pair.
  struct PairColours {
    short fg = 0, bg = 0;
    bool made = true;
  };
  std::array<PairColours, 129> pairs_{};
  void make_pair(short pair);
  // The curses cells last made, by byte and attribute: a page has few kinds.
  struct MadeCell {
    bool made = false;
    Cell cell;
    cchar_t cc{};
  };
  std::array<MadeCell, 512> made_cells_{};
  // Every glyph one column wide, so a run of cells can go in at once.
  bool narrow_glyphs_ = false;
  int colours_ = 8;

  int lines_ = 0, cols_ = 0;
  bool too_small_ = false;
  // The page row a window one row short leaves out (0: none), as drawn.
  int left_out_ = 0;
  bool resize_asked_ = false;
  // Many terminals open at 80 x 24 and refuse the request; xterm's resize
  // is the other way to the 25th row.
  // (Looked for on the first request, not at start-up.)
  std::optional<bool> have_resize_;

  // What the program last presented.
  Page model_{};
  std::unique_ptr<Framebuffer> model_fb_;
  DisplayMode model_mode_ = DisplayMode::Text;
  bool model_cursor_ = false;
  int model_row_ = 1, model_col_ = 1;

  // What the terminal shows.
  Page shown_{};
  bool text_current_ = false;      // shown_ is on the screen
  bool graphics_shown_ = false;    // a picture covers the screen
  bool graphics_current_ = false;  // ... and it is of model_fb_
  bool cursor_visible_ = false;
  int cursor_row_ = 0, cursor_col_ = 0;
  bool printing_noted_ = false;

  std::optional<GraphicsForm> form_;     // decided: by the settings or the terminal's answer
  GraphicsForm shown_form_ = GraphicsForm::Symbols;  // ... and the form the picture on screen has
  bool asking_ = false;                  // the image question is out, unanswered
  double asked_at_ = 0;
  std::optional<PixelSize> sixel_limit_;  // the terminal's largest sixel image, if it said
  TerminalTraits traits_ = terminal_traits_from_environment();
};

}  // namespace rf::terminal_detail
