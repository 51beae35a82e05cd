// SPDX-License-Identifier: MIT
// The only place that talks to the user's terminal: its set-up and restore.
// The back end's output, input and signals have files of their own.
#include "rf/terminal/terminal.h"

#include <langinfo.h>
#include <sys/syscall.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "rf/model/cp437.h"
#include "rf/model/notices.h"
#include "terminal_backend.h"

namespace rf::terminal_detail {

bool g_open = false;
bool g_keep_screen = false;
bool g_kitty_images = false;
volatile sig_atomic_t g_in_curses = 0;
volatile sig_atomic_t g_pending_signal = 0;
volatile sig_atomic_t g_interrupts_hand_back = 0;
volatile sig_atomic_t g_interrupt = 0;
std::string* g_held_output = nullptr;

timespec timespec_of(double seconds) {
  timespec t{};
  t.tv_sec = static_cast<time_t>(seconds);
  t.tv_nsec = static_cast<long>((seconds - static_cast<double>(t.tv_sec)) * 1e9);
  return t;
}

void write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

void hold_output() {
  if (g_held_output == nullptr) g_held_output = new std::string();
}

void release_output() {
  if (g_held_output == nullptr) return;
  std::string* held = g_held_output;
  g_held_output = nullptr;
  write_all(STDOUT_FILENO, *held);
  delete held;
}

void restore_now() {
  release_output();
  if (!g_open) return;
  if (g_kitty_images) write_all(STDOUT_FILENO, kKittyDeleteImages);
  g_kitty_images = false;
  if (g_keep_screen) {
    // The chained program takes the screen as it is: only the line
    // discipline goes back, the program screen stays, so the shell never
    // shows in between and the last screen stays until the next one.
    reset_shell_mode();
    return;
  }
  g_open = false;
  endwin();
}

TerminalBackend::TerminalBackend(PictureRenderer pictures) : pictures_(pictures) {
  CursesSection cs;
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  wtimeout(stdscr, kPollWaitMs);
  set_escdelay(kEscapeDelayMs);
  define_common_keys();
  curs_set(0);
  cursor_visible_ = false;
  set_up_cells();
  getmaxyx(stdscr, lines_, cols_);
  shown_.cells.fill(Cell{0, 0});
  // Nothing is written until the first screen: whatever the terminal shows
  // (the last screen of a chaining program) stays until it is replaced. The
  // first screen also tells whether a small window will do.
}

void TerminalBackend::shutdown() { restore_terminal(); }

namespace {

// The glyphs need a UTF-8 character type; the number formats must not follow
// the user's locale, so only LC_CTYPE is taken from the environment.
void use_utf8_characters() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// A graphics setting we do not know is said once rather than ignored.
void check_graphics_setting() {
  const char* v = std::getenv("RFDESK_GRAPHICS");
  if (v == nullptr || *v == '\0') return;
  const std::string_view s(v);
  for (const char* known : {"auto", "symbols", "braille", "sextants", "quadrants", "halves", "sixel", "kitty", "iterm"})
    if (s == known) return;
  add_notice("RFDESK_GRAPHICS=" + escaped(s) +
             " is not one of auto, symbols, braille, sextants, quadrants, halves, sixel, kitty, iterm; chosen by the "
             "terminal instead");
}

}  // namespace

}  // namespace rf::terminal_detail

namespace rf {

using namespace terminal_detail;

std::unique_ptr<Backend> open_terminal_backend(const char* program_name, PictureRenderer pictures) {
  const char* name = program_name ? program_name : "program";
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "%s: needs an interactive terminal (80 x 25)\n", name);
    return nullptr;
  }
  if (g_open) {
    std::fprintf(stderr, "%s: the terminal is already in use\n", name);
    return nullptr;
  }
  use_utf8_characters();
  check_graphics_setting();
  // Ours before curses starts, so curses does not put its own in place.
  install_signal_handlers();
  // The window's own size, whatever LINES and COLUMNS say (curses would
  // take them over the window's size, and keep them after a resize).
  ::unsetenv("LINES");
  ::unsetenv("COLUMNS");
  SCREEN* screen = nullptr;
  bool usable = false;
  {
    CursesSection cs;
    hold_output();
    screen = newterm(nullptr, stdout, stdin);
    if (screen != nullptr) {
      set_term(screen);
      // A terminal that cannot place the cursor (dumb) cannot show a screen.
      const char* cup = tigetstr(const_cast<char*>("cup"));
      usable = cup != nullptr && cup != reinterpret_cast<char*>(-1);
      if (usable) {
        g_open = true;
      } else {
        endwin();
        delscreen(screen);
      }
    }
  }
  if (!usable) {
    release_output();
    const char* term = std::getenv("TERM");
    std::fprintf(stderr, "%s: cannot use this terminal (TERM=%s)\n", name, escaped(term ? term : "").c_str());
    return nullptr;
  }
  watch_parent();
  return std::make_unique<TerminalBackend>(pictures);
}

void restore_terminal() {
  CursesSection cs;
  restore_now();
}

void keep_screen_for_chain() { g_keep_screen = true; }

void leave_kept_screen() {
  CursesSection cs;
  g_keep_screen = false;
  restore_now();
}

}  // namespace rf

// Every write() of a program linked with --wrap=write; elsewhere unused.
extern "C" ssize_t __real_write(int fd, const void* buf, size_t n) __attribute__((weak));
extern "C" ssize_t __wrap_write(int fd, const void* buf, size_t n) {
  if (rf::terminal_detail::g_held_output != nullptr && fd == STDOUT_FILENO) {
    rf::terminal_detail::g_held_output->append(static_cast<const char*>(buf), n);
    return static_cast<ssize_t>(n);
  }
  return __real_write != nullptr ? __real_write(fd, buf, n) : ::syscall(SYS_write, fd, buf, n);
}
