// SPDX-License-Identifier: MIT
// Input and replies: keys as the console knows them, the terminal's answers
// to the image question, and waiting.
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <string>

#include "rf/model/console.h"
#include "rf/model/cp437.h"
#include "rf/terminal/terminal_keys.h"
#include "terminal_backend.h"

namespace rf::terminal_detail {
namespace {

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

}  // namespace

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

double now_seconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

int TerminalBackend::poll_key() {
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
int TerminalBackend::wait_key() {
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

// The key code of what wgetch returned; resizes are handled here.
int TerminalBackend::key_from_input(int c) {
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
  // screen is hidden behind the size request are dropped, with a beep, but
  // Esc, which leaves the hidden screen as it would a shown one.
  if (too_small_ && k != key::escape && k != key::none) {
    ::beep();
    return key::none;
  }
  return k;
}

// curses gives an Escape for a sequence it does not know, and for one whose
// rest came after it stopped waiting or behind an Escape handed back to it.
// A sequence curses knows is its key; Alt+key is the key; the sequence of a
// key the console lacks, or a reply of the terminal that came late, is
// dropped whole; only a lone Escape is the Escape key.
int TerminalBackend::key_after_escape() {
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
    if (d.kind == AfterEscape::Kind::Ignored) {
      const int code = key_defined(("\x1b" + after.substr(0, d.used)).c_str());
      if (code >= KEY_MIN) k = key_from_keycode(code);
    }
    break;
  }
  wtimeout(stdscr, kPollWaitMs);
  return k;
}

// The rest of a UTF-8 character whose first byte is lead. A broken
// sequence is dropped, and a byte that cannot continue it is read again as
// the next key, so bad input never swallows a good key.
std::optional<char32_t> TerminalBackend::read_utf8(int lead) {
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

double TerminalBackend::timer() {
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

double TerminalBackend::monotonic() { return now_seconds(CLOCK_MONOTONIC); }

void TerminalBackend::sleep(double seconds) {
  if (!(seconds > 0)) return;
  if (seconds > 86400) seconds = 86400;
  timespec req = timespec_of(seconds);
  timespec rem{};
  while (nanosleep(&req, &rem) != 0 && errno == EINTR) req = rem;
}

// Unless the settings decide it, asks whether the terminal takes kitty
// images, how large a sixel image it shows, then for its primary device
// attributes, which every terminal answers, and answers last; sixel
// terminals list attribute 4. The answer
// is taken wherever input is read, so nothing waits for it for long.
void TerminalBackend::expect_graphics() {
  if (!g_open || form_ || asking_) return;
  if (const auto f = graphics_form_from_traits(traits_)) {
    form_ = *f;
    return;
  }
  // The set-up first: whatever the terminal makes of the question then
  // lands on the program's screen, which the picture clears.
  release_output();
  write_all(STDOUT_FILENO,
            std::string(kImageQuery) + std::string(kSixelGeometryQuery) + std::string(kDeviceAttributesQuery));
  asking_ = true;
  asked_at_ = monotonic();
}

// Reads what the terminal sends until its answer is in or `until` has
// passed. Keys typed meanwhile, and an answer still on its way, go back to
// curses in order: the rest of the answer is then taken as a late reply.
void TerminalBackend::take_replies(double until) {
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
void TerminalBackend::take_answer(const TerminalReplies& replies) {
  if (!asking_) return;
  // The size comes before the attributes, and may come alone.
  if (replies.sixel_limit) sixel_limit_ = replies.sixel_limit;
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

}  // namespace rf::terminal_detail
