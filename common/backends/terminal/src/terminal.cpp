// The only place that talks to the user's terminal.
#include "rf/terminal/terminal.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/ioctl.h>
#include <time.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "rf/files/chain.h"
#include "rf/model/console.h"
#include "rf/model/cp437.h"
#include "rf/model/notices.h"
#include "rf/files/printer_spool.h"
#include "rf/model/program.h"
#include "rf/terminal/terminal_graphics.h"
#include "rf/terminal/terminal_keys.h"

namespace rf {
namespace {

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

bool g_open = false;                  // curses owns the terminal
bool g_keep_screen = false;           // a chained program takes the screen over
bool g_kitty_images = false;          // kitty images may be on the screen
volatile sig_atomic_t g_in_curses = 0;        // depth of ncurses stretches
volatile sig_atomic_t g_pending_signal = 0;   // signal that came while g_in_curses
volatile sig_atomic_t g_interrupts_hand_back = 0;  // Ctrl-C and Ctrl-\ come as key::interrupt
volatile sig_atomic_t g_interrupt = 0;        // ... and one is waiting
pid_t g_parent = 0;                   // the program that started us and waits for us, if any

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

// Setting the terminal up, curses writes each setting on its own. Where
// write() comes through __wrap_write below (the static programs link with
// --wrap=write), those pieces are held back and go out with the first screen
// in one write.
std::string* g_held_output = nullptr;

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

extern "C" void on_fatal_signal(int signo) {
  // A program holding the main program's block hands it back instead.
  if (g_interrupts_hand_back && (signo == SIGINT || signo == SIGQUIT)) {
    g_interrupt = 1;
    return;
  }
  // Inside ncurses its buffers are half written: let the call finish and
  // restore on the way out of it (at most one poll wait later).
  if (g_in_curses) {
    g_pending_signal = signo;
    return;
  }
  restore_now();
  ::_exit(128 + signo);
}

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

constexpr std::array<int, 4> kFatalSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void install_signal_handlers() {
  struct sigaction sa {};
  sa.sa_handler = on_fatal_signal;
  sigemptyset(&sa.sa_mask);
  for (const int s : kFatalSignals) sigaddset(&sa.sa_mask, s);
  for (const int s : kFatalSignals) {
    struct sigaction old {};
    sigaction(s, nullptr, &old);
    // A signal the parent told us to ignore (nohup) stays ignored.
    if (old.sa_handler == SIG_IGN) continue;
    sigaction(s, &sa, nullptr);
  }
}

void restore_at_exit() { restore_now(); }

std::terminate_handler g_previous_terminate = nullptr;
void restore_and_terminate() {
  restore_now();
  if (g_previous_terminate) g_previous_terminate();
  std::abort();
}

// The glyphs need a UTF-8 character type; the number formats must not follow
// the user's locale, so only LC_CTYPE is taken from the environment.
void use_utf8_characters() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// --- keys ---------------------------------------------------------------------

int extended(int scan) { return scan * 256; }

// An extended key as curses decoded it from the terminal's sequence.
int key_from_keycode(int k) {
  if (k >= KEY_F(1) && k <= KEY_F(10)) return extended(59 + (k - KEY_F(1)));
  switch (k) {
    case KEY_F(11): return extended(133);
    case KEY_F(12): return extended(134);
    case KEY_UP: return key::up;
    case KEY_DOWN: return key::down;
    case KEY_LEFT: return key::left;
    case KEY_RIGHT: return key::right;
    case KEY_HOME: case KEY_A1: return key::home;
    case KEY_END: case KEY_C1: return key::end;
    case KEY_PPAGE: case KEY_A3: return key::page_up;
    case KEY_NPAGE: case KEY_C3: return key::page_down;
    case KEY_B2: return extended(76);
    case KEY_IC: return key::insert;
    case KEY_DC: return key::del;
    case KEY_BTAB: return extended(15);
    case KEY_BACKSPACE: return key::backspace;
    case KEY_ENTER: return key::enter;
    default: return key::none;
  }
}

// Sequences that terminals send for these keys whatever their terminfo entry
// says (a TERM copied from another terminal, tmux under an xterm TERM).
void define_common_keys() {
  struct Alias {
    const char* seq;
    int code;
  };
  static constexpr Alias kAliases[] = {
      {"\x1b[1~", KEY_HOME}, {"\x1b[7~", KEY_HOME}, {"\x1b[H", KEY_HOME},   {"\x1bOH", KEY_HOME},
      {"\x1b[4~", KEY_END},  {"\x1b[8~", KEY_END},  {"\x1b[F", KEY_END},    {"\x1bOF", KEY_END},
      {"\x1b[2~", KEY_IC},   {"\x1b[3~", KEY_DC},   {"\x1b[5~", KEY_PPAGE}, {"\x1b[6~", KEY_NPAGE},
      {"\x1b[A", KEY_UP},    {"\x1b[B", KEY_DOWN},  {"\x1b[C", KEY_RIGHT},  {"\x1b[D", KEY_LEFT},
      {"\x1bOA", KEY_UP},    {"\x1bOB", KEY_DOWN},  {"\x1bOC", KEY_RIGHT},  {"\x1bOD", KEY_LEFT},
      {"\x1bOP", KEY_F(1)},  {"\x1bOQ", KEY_F(2)},  {"\x1bOR", KEY_F(3)},   {"\x1bOS", KEY_F(4)},
      {"\x1b[11~", KEY_F(1)}, {"\x1b[12~", KEY_F(2)}, {"\x1b[13~", KEY_F(3)}, {"\x1b[14~", KEY_F(4)},
      {"\x1b[15~", KEY_F(5)}, {"\x1b[17~", KEY_F(6)}, {"\x1b[18~", KEY_F(7)}, {"\x1b[19~", KEY_F(8)},
      {"\x1b[20~", KEY_F(9)}, {"\x1b[21~", KEY_F(10)},
  };
  for (const Alias& a : kAliases)
    if (key_defined(a.seq) == 0) define_key(a.seq, a.code);
}

// --- the back end -------------------------------------------------------------

double now_seconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Pages are compared as bytes.
static_assert(sizeof(Page) == sizeof(Cell) * kRows * kCols && sizeof(Cell) == 2);

class TerminalBackend final : public Backend {
 public:
  TerminalBackend() {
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
    // (the last screen of a chaining program) stays until it is replaced.
    if (lines_ < kRows || cols_ < kCols) check_size();
  }

  ~TerminalBackend() override { shutdown(); }

  void present(const Screen& screen, const Framebuffer& fb, DisplayMode mode) override {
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

  int poll_key() override {
    release_output();
    if (!g_open) {
      sleep(kPollWaitMs * 1e-3);
      return key::none;
    }
    if (g_interrupt) {
      g_interrupt = 0;
      return key::interrupt;
    }
    CursesSection cs;
    const int c = wgetch(stdscr);
    if (g_interrupt) {
      if (c != ERR) ungetch(c);
      g_interrupt = 0;
      return key::interrupt;
    }
    if (c == ERR) {
      check_terminal_still_there();
      return key::none;
    }
    return key_from_input(c);
  }

  // Sleeps in poll until the terminal has input or a signal comes (a resize,
  // Ctrl-C, or one that ends the program), so a program waiting for a key
  // never wakes on its own.
  int wait_key() override {
    release_output();
    if (!g_open) return poll_key();
    // The signals stay blocked between the look at the input and the poll, so
    // one that comes in that gap still wakes the poll.
    SignalsHeld held;
    if (g_interrupt) {
      g_interrupt = 0;
      return key::interrupt;
    }
    {
      CursesSection cs;
      wtimeout(stdscr, 0);
      int c = wgetch(stdscr);
      if (c == ERR) {
        // Readable with nothing to read is a terminal that has gone.
        check_terminal_still_there();
        c = wgetch(stdscr);
      }
      wtimeout(stdscr, kPollWaitMs);
      if (c != ERR) return key_from_input(c);
    }
    pollfd p{STDIN_FILENO, POLLIN, 0};
    ::ppoll(&p, 1, nullptr, &held.before);
    if (g_interrupt) {
      g_interrupt = 0;
      return key::interrupt;
    }
    return key::none;
  }

  // Blocks a resize and the signals that end or interrupt the program for its
  // lifetime.
  struct SignalsHeld {
    sigset_t before;
    SignalsHeld() {
      sigset_t wake;
      sigemptyset(&wake);
      sigaddset(&wake, SIGWINCH);
      for (const int s : kFatalSignals) sigaddset(&wake, s);
      sigprocmask(SIG_BLOCK, &wake, &before);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
  };

  // The key code of what wgetch returned; resizes are handled here.
  int key_from_input(int c) {
    if (c == KEY_RESIZE) {
      getmaxyx(stdscr, lines_, cols_);
      check_size();
      return key::none;
    }
    int k = key::none;
    if (c >= KEY_MIN) {
      k = key_from_keycode(c);
    } else if (c == 0x1B) {
      k = key_after_escape();
    } else if (c < 0x80) {
      k = key_from_char(static_cast<char32_t>(c));
    } else if (const auto ch = read_utf8(c)) {
      k = key_from_char(*ch);
    }
    // What the user cannot see, the user cannot mean: keys typed while the
    // screen is hidden behind the size request are dropped.
    return too_small_ ? key::none : k;
  }

  // An empty read is also what curses gives at end of file or on a hung-up
  // terminal, and without a wait: left alone the loop of polls would spin
  // for ever once the terminal is gone without a SIGHUP (nohup, a closed
  // multiplexer pane) or the program that started us has died.
  void check_terminal_still_there() {
    bool gone = g_parent != 0 && ::getppid() != g_parent;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (!gone && ::poll(&p, 1, 0) > 0) {
      if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
        gone = true;
      } else if (p.revents & POLLIN) {
        unsigned char b = 0;
        const ssize_t n = ::read(STDIN_FILENO, &b, 1);
        if (n == 1) {
          ungetch(b);  // a key that came just after curses gave up waiting
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
          gone = true;
        }
      }
    }
    if (!gone) return;
    restore_now();
    end_program(128 + SIGHUP);
  }

  // curses gives an Escape for a sequence it does not know. Alt+key is the
  // key; the sequence of a key the console lacks, or a reply of the terminal
  // that came late, is dropped whole; only a lone Escape is the Escape key.
  int key_after_escape() {
    std::string after;
    int k = key::escape;
    wtimeout(stdscr, 0);
    for (;;) {
      const int c = wgetch(stdscr);
      if (c == ERR || c >= KEY_MIN) {
        if (c >= KEY_MIN && after.empty()) {
          k = key_from_keycode(c);  // Alt with a key curses knows
        } else {
          if (c >= KEY_MIN) ungetch(c);
          k = after.empty() ? key::escape : key::none;
        }
        break;
      }
      after.push_back(static_cast<char>(c));
      const AfterEscape d = decode_after_escape(after);
      if (d.kind == AfterEscape::Kind::More) {
        // The rest of a sequence may take a moment to arrive; the rest of a
        // terminal's reply (ESC [ ? or ESC _), over a slow link, longer.
        const bool reply = classify_late_reply(after) == LateReply::Partial && (after.size() >= 2 || after[0] == '_');
        wtimeout(stdscr, reply ? kReplyRestWaitMs : kEscapeDelayMs);
        continue;
      }
      if (asking_ && classify_late_reply(after) == LateReply::Complete)
        take_answer(split_terminal_replies("\x1b" + after));
      for (std::size_t i = after.size(); i > d.used; --i) ungetch(static_cast<unsigned char>(after[i - 1]));
      k = d.kind == AfterEscape::Kind::Escape ? key::escape
          : d.kind == AfterEscape::Kind::Key  ? key_from_char(d.ch)
                                              : key::none;
      break;
    }
    wtimeout(stdscr, kPollWaitMs);
    return k;
  }

  // The rest of a UTF-8 character whose first byte is lead. A broken
  // sequence is dropped, and a byte that cannot continue it is read again as
  // the next key, so bad input never swallows a good key.
  std::optional<char32_t> read_utf8(int lead) {
    const int length = utf8_length(static_cast<unsigned char>(lead));
    if (length < 2) return std::nullopt;
    std::string bytes(1, static_cast<char>(lead));
    wtimeout(stdscr, kUtf8WaitMs);
    while (static_cast<int>(bytes.size()) < length) {
      const int c = wgetch(stdscr);
      if (c == ERR) break;
      if (c >= KEY_MIN || (c & 0xC0) != 0x80) {
        ungetch(c);
        break;
      }
      bytes.push_back(static_cast<char>(c));
    }
    wtimeout(stdscr, kPollWaitMs);
    return decode_utf8(bytes);
  }

  void beep() override {
    if (!g_open) return;
    CursesSection cs;
    ::beep();
  }

  double timer() override {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
                           static_cast<double>(ts.tv_nsec) * 1e-9;
    // The PC clock ticks 1193180 / 65536 times a second.
    constexpr double kTicksPerSecond = 1193180.0 / 65536.0;
    return std::floor(seconds * kTicksPerSecond) / kTicksPerSecond;
  }

  double monotonic() override { return now_seconds(CLOCK_MONOTONIC); }

  void sleep(double seconds) override {
    if (!(seconds > 0)) return;
    if (seconds > 86400) seconds = 86400;
    timespec req = timespec_of(seconds);
    timespec rem{};
    while (nanosleep(&req, &rem) != 0 && errno == EINTR) req = rem;
  }

  void print_job(const std::string& cp437_text) override {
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

  void shutdown() override { restore_terminal(); }

  void hand_back_on_interrupt(bool on) override {
    g_interrupts_hand_back = on ? 1 : 0;
    if (!on) g_interrupt = 0;
  }

  // Unless the settings decide it, asks whether the terminal takes kitty
  // images, then for its primary device attributes, which every terminal
  // answers, and answers last; sixel terminals list attribute 4. The answer
  // is taken wherever input is read, so nothing waits for it for long.
  void expect_graphics() override {
    if (!g_open || form_ || asking_) return;
    if (const auto f = graphics_form_from_traits(traits_)) {
      form_ = *f;
      return;
    }
    // The set-up first: whatever the terminal makes of the question then
    // lands on the program's screen, which the picture clears.
    release_output();
    write_all(STDOUT_FILENO, std::string(kImageQuery) + std::string(kDeviceAttributesQuery));
    asking_ = true;
    asked_at_ = monotonic();
  }

 private:
  // One cell as curses shows it, for each of the 256 bytes and attributes.
  void set_up_cells() {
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

  void put_cell(int index, const Cell& c) {
    const wchar_t text[2] = {glyph_[c.ch], L'\0'};
    cchar_t cc{};
    setcchar(&cc, text, style_[c.attr], pair_[c.attr], nullptr);
    mvwadd_wch(stdscr, index / kCols, index % kCols, &cc);
  }

  void set_cursor(bool visible) {
    if (visible == cursor_visible_) return;
    curs_set(visible ? 1 : 0);
    cursor_visible_ = visible;
  }

  // A slow printer (a command that takes its time) gets one line on the
  // bottom row while it runs, so the screen does not seem frozen.
  static constexpr const wchar_t* kPrintingNote = L" printing\u2026 ";
  void note_printing() {
    if (!g_open || printing_noted_ || too_small_ || model_mode_ != DisplayMode::Text) return;
    printing_noted_ = true;
    CursesSection cs;
    wattr_set(stdscr, A_REVERSE, 0, nullptr);
    mvwaddwstr(stdscr, kRows - 1, 0, kPrintingNote);
    wattr_set(stdscr, A_NORMAL, 0, nullptr);
    wrefresh(stdscr);
  }
  void clear_printing_note() {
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
  void draw() {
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

  void draw_graphics() {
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
    bytes += terminal_picture_renderer(*model_fb_, target);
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

  // Reads what the terminal sends until its answer is in or `until` has
  // passed. Keys typed meanwhile, and an answer still on its way, go back to
  // curses in order: the rest of the answer is then taken as a late reply.
  void take_replies(double until) {
    std::string input;
    TerminalReplies replies;
    while (!replies.kitty_images && !replies.device_attributes && input.size() < 4096) {
      const double left = std::max(0.0, until - monotonic());
      pollfd p{STDIN_FILENO, POLLIN, 0};
      const timespec wait = timespec_of(left);
      if (::ppoll(&p, 1, &wait, nullptr) <= 0 || !(p.revents & POLLIN)) break;
      char buf[256];
      const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
      if (n <= 0) break;
      input.append(buf, static_cast<std::size_t>(n));
      replies = split_terminal_replies(input);
    }
    std::string replay = replies.typed;
    if (replies.unfinished != std::string::npos) replay += input.substr(replies.unfinished);
    // ungetch is last in, first out.
    for (auto it = replay.rbegin(); it != replay.rend(); ++it) ungetch(static_cast<unsigned char>(*it));
    take_answer(replies);
  }

  // The terminal's answer decides the form for good. A picture already up in
  // the stand-in form is drawn again in the new one.
  void take_answer(const TerminalReplies& replies) {
    if (!asking_) return;
    if (!replies.kitty_images && !replies.device_attributes) return;
    asking_ = false;
    form_ = replies.kitty_images ? GraphicsForm::Kitty
            : reply_reports_sixel(*replies.device_attributes) ? GraphicsForm::Sixel
                                                               : GraphicsForm::Symbols;
    if (graphics_shown_ && *form_ != shown_form_ && model_mode_ == DisplayMode::Graphics && !too_small_) {
      graphics_shown_ = false;  // so the new picture clears the old one
      graphics_current_ = false;
      draw();
    }
  }

  // Shows the size request while the terminal is below 80 x 25, and the
  // model again once it is large enough.
  void check_size() {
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

  std::array<wchar_t, 256> glyph_{};
  std::array<attr_t, 256> style_{};
  std::array<short, 256> pair_{};
  int colours_ = 8;

  int lines_ = 0, cols_ = 0;
  bool too_small_ = false;
  bool resize_asked_ = false;
  // Many terminals open at 80 x 24 and refuse the request; xterm's resize
  // is the other way to the 25th row.
  const bool have_resize_ = find_program("resize").has_value();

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
  TerminalTraits traits_ = terminal_traits_from_environment();
};

// A program started by rfdesk4 as a child ends with it: rfdesk4 names itself
// in RFDESK_PARENT_PID, and the child asks for SIGTERM when it dies (the polls
// notice as well, should the signal be missed).
void watch_parent() {
  const char* v = std::getenv("RFDESK_PARENT_PID");
  if (v == nullptr) return;
  char* end = nullptr;
  const long pid = std::strtol(v, &end, 10);
  ::unsetenv("RFDESK_PARENT_PID");
  if (end == v || *end != '\0' || pid <= 1 || static_cast<pid_t>(pid) != ::getppid()) return;
  g_parent = static_cast<pid_t>(pid);
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // It may have died before the request was made.
  if (::getppid() != g_parent) ::kill(::getpid(), SIGTERM);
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

std::unique_ptr<Backend> open_terminal_backend(const char* program_name) {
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
  static bool hooks_installed = false;
  if (!hooks_installed) {
    hooks_installed = true;
    std::atexit(restore_at_exit);
    g_previous_terminate = std::set_terminate(restore_and_terminate);
  }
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
  return std::make_unique<TerminalBackend>();
}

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
  if (rf::g_held_output != nullptr && fd == STDOUT_FILENO) {
    rf::g_held_output->append(static_cast<const char*>(buf), n);
    return static_cast<ssize_t>(n);
  }
  return __real_write != nullptr ? __real_write(fd, buf, n) : ::syscall(SYS_write, fd, buf, n);
}
