// The terminal back end on a pseudo-terminal: what it writes, which keys it
// delivers, how it ends. Each case runs the back end in a child process that
// owns the pty; the test reads the bytes it writes and plays the terminal.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "rf/model/backend.h"
#include "rf/model/notices.h"
#include "rf/model/program.h"
#include "rf/terminal/terminal.h"
#include "rf/terminal/terminal_graphics.h"

namespace {

using Clock = std::chrono::steady_clock;

// The child's side: report a number, wait for the go-ahead.
struct Link {
  int report_fd, go_fd;
  void report(int v) const { (void)!::write(report_fd, &v, sizeof v); }
  void wait_go() const {
    char c;
    (void)!::read(go_fd, &c, 1);
  }
};

class PtySession {
 public:
  // Starts body in a child on a cols x rows pty; its return value is the
  // child's exit status.
  PtySession(int cols, int rows, const std::function<int(const Link&)>& body) {
    int rep[2], go[2];
    if (::pipe(rep) != 0 || ::pipe(go) != 0) std::abort();
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      ::close(rep[0]);
      ::close(go[1]);
      ::setenv("TERM", "xterm-256color", 1);
      for (const char* v : {"TMUX", "STY", "KITTY_WINDOW_ID", "TERM_PROGRAM", "LC_TERMINAL", "RFDESK_GRAPHICS",
                            "COLORTERM", "ESCDELAY"})
        ::unsetenv(v);
      rf::use_terminal_pictures();
      ::_exit(body(Link{rep[1], go[0]}));
    }
    ::close(rep[1]);
    ::close(go[0]);
    report_ = rep[0];
    go_ = go[1];
  }
  ~PtySession() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(master_);
    ::close(report_);
    ::close(go_);
  }

  // The child's next report, reading its terminal output meanwhile; -999 on
  // timeout. A device attributes query is answered with da1_reply.
  int next_report(double seconds = 5) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < until) {
      pollfd fds[2] = {{master_, POLLIN, 0}, {report_, POLLIN, 0}};
      if (::poll(fds, 2, 50) <= 0) continue;
      if (fds[0].revents & POLLIN) pump();
      if (fds[1].revents & POLLIN) {
        int v = 0;
        if (::read(report_, &v, sizeof v) == static_cast<ssize_t>(sizeof v)) return v;
        return -998;
      }
    }
    return -999;
  }

  // Everything written since the last call, after waiting ms for stragglers.
  std::string take_output(int ms = 150) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < until) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) pump();
    }
    std::string out;
    out.swap(output_);
    return out;
  }

  void go() { (void)!::write(go_, "g", 1); }
  void type(const std::string& bytes) { (void)!::write(master_, bytes.data(), bytes.size()); }
  void resize(int cols, int rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ::ioctl(master_, TIOCSWINSZ, &ws);
  }
  void signal(int signo) { ::kill(pid_, signo); }
  // The terminal goes away under the program, as when its window is closed.
  void hang_up() {
    ::close(master_);
    master_ = -1;
  }

  // The child's wait status once it has ended (reading its output meanwhile).
  int wait_exit() {
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < until) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        pollfd p{master_, POLLIN, 0};
        while (::poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) pump();
        return status;
      }
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 25) > 0 && (p.revents & POLLIN)) {
        pump();
      } else {
        ::usleep(10000);  // the pty hangs up a moment before the child can be reaped
      }
    }
    return -1;
  }
  const std::string& output() const { return output_; }
  std::string da1_reply = "\x1b[?1;2c";
  std::string image_reply;  // what the kitty image query gets: nothing, as most terminals

 private:
  void pump() {
    char buf[65536];
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) return;
    output_.append(buf, static_cast<std::size_t>(n));
    seen_ += std::string(buf, static_cast<std::size_t>(n));
    if (seen_.find("\x1b_Gi=31") != std::string::npos) {
      seen_.erase(0, seen_.find("\x1b_Gi=31") + 8);
      type(image_reply);
    }
    if (seen_.find("\x1b[c") != std::string::npos) {
      seen_.clear();
      type(da1_reply);
    }
    if (seen_.size() > 16) seen_.erase(0, seen_.size() - 16);
  }

  pid_t pid_ = -1;
  int master_ = -1, report_ = -1, go_ = -1;
  bool reaped_ = false;
  std::string output_, seen_;
};

constexpr const char* kEnterAlternate = "\x1b[?1049h";
constexpr const char* kLeaveAlternate = "\x1b[?1049l";

::testing::AssertionResult exited_with(int status, int code) {
  if (WIFEXITED(status) && WEXITSTATUS(status) == code) return ::testing::AssertionSuccess();
  if (status == -1) return ::testing::AssertionFailure() << "still running";
  if (WIFSIGNALED(status)) return ::testing::AssertionFailure() << "killed by signal " << WTERMSIG(status);
  return ::testing::AssertionFailure() << "exit status " << WEXITSTATUS(status);
}

TEST(TerminalBackend, PresentWritesOnlyWhatChanged) {
  PtySession s(80, 25, [](const Link& link) {
    auto be = rf::open_terminal_backend("t");
    if (!be) return 9;
    rf::Screen scr;
    rf::Framebuffer fb;
    scr.visible.at(1, 1) = {'A', rf::make_attribute(15, 1)};
    be->present(scr, fb, rf::DisplayMode::Text);
    link.report(1);
    link.wait_go();
    be->present(scr, fb, rf::DisplayMode::Text);
    link.report(2);
    link.wait_go();
    scr.visible.at(10, 40) = {0xEA, rf::make_attribute(14, 1)};
    be->present(scr, fb, rf::DisplayMode::Text);
    link.report(3);
    link.wait_go();
    rf::restore_terminal();
    rf::restore_terminal();
    link.report(4);
    return 0;
  });
  ASSERT_EQ(s.next_report(), 1);
  const std::string first = s.take_output();
  EXPECT_NE(first.find(kEnterAlternate), std::string::npos);
  EXPECT_NE(first.find('A'), std::string::npos);
  s.go();
  ASSERT_EQ(s.next_report(), 2);
  EXPECT_EQ(s.take_output(), "") << "nothing changed, nothing written";
  s.go();
  ASSERT_EQ(s.next_report(), 3);
  const std::string one_cell = s.take_output();
  EXPECT_NE(one_cell.find("\xCE\xA9"), std::string::npos) << "the ohm sign";
  EXPECT_LT(one_cell.size(), 60u) << "one cell, not the page";
  s.go();
  ASSERT_EQ(s.next_report(), 4);
  const std::string last = s.take_output();
  EXPECT_NE(last.find(kLeaveAlternate), std::string::npos);
  EXPECT_EQ(last.find(kLeaveAlternate), last.rfind(kLeaveAlternate)) << "restored once";
  EXPECT_TRUE(exited_with(s.wait_exit(), 0));
}

TEST(TerminalBackend, KeysBecomeConsoleCodes) {
  struct Case {
    const char* what;
    std::string bytes;
    int code;  // the next key delivered
  };
  const Case cases[] = {
      {"F1", "\x1bOP", 59 * 256},          {"F5", "\x1b[15~", 63 * 256},
      {"F10", "\x1b[21~", 68 * 256},       {"up", "\x1bOA", 72 * 256},
      {"down", "\x1bOB", 80 * 256},        {"left", "\x1bOD", 75 * 256},
      {"right", "\x1bOC", 77 * 256},       {"up, normal cursor mode", "\x1b[A", 72 * 256},
      {"home", "\x1bOH", 71 * 256},        {"home, vt220 style", "\x1b[1~", 71 * 256},
      {"end", "\x1bOF", 79 * 256},         {"page up", "\x1b[5~", 73 * 256},
      {"page down", "\x1b[6~", 81 * 256},  {"insert", "\x1b[2~", 82 * 256},
      {"delete", "\x1b[3~", 83 * 256},     {"backspace 127", "\x7f", 8},
      {"backspace 8", "\x08", 8},          {"enter", "\r", 13},
      {"tab", "\t", 9},                    {"escape alone", "\x1b", 27},
      {"letter", "q", 113},                {"capital", "Q", 81},
      {"e acute", "\xC3\xA9", 130},        {"Greek omega", "\xCE\xA9", 234},
      {"ohm sign", "\xE2\x84\xA6", 234},   {"ctrl-a", "\x01", 1},
      {"euro: no form, dropped", "\xE2\x82\xAC" "z", 122},
      {"note sign: not Enter", "\xE2\x99\xAA" "y", 121},
      {"bad byte, then a key", "\xFF" "a", 97},
      {"broken sequence keeps the next byte", "\xC3(", '('},
      {"stray continuation byte", "\x80" "b", 98},
      {"overlong form", "\xC0\xAF" "c", 99},
      {"alt+x is x, not Escape", "\x1bx", 'x'},
      {"alt+enter is Enter", "\x1b\r", 13},
      {"alt+e acute", "\x1b\xC3\xA9", 130},
      {"alt+F1 is F1", "\x1b\x1bOP", 59 * 256},
      {"unknown key sequence dropped whole", "\x1b[99;9~" "k", 'k'},
      {"late device attributes reply dropped", "\x1b[?62;4c" "m", 'm'},
      {"late colour reply dropped", "\x1b]11;rgb:0000/0000/0000\x1b\\" "n", 'n'},
      {"escape twice is two Escapes", "\x1b\x1b", 27},
      {"... the second", "", 27},
  };
  const int n = static_cast<int>(std::size(cases));
  PtySession s(80, 25, [count = n](const Link& link) {
    auto be = rf::open_terminal_backend("t");
    if (!be) return 9;
    rf::Screen scr;
    rf::Framebuffer fb;
    be->present(scr, fb, rf::DisplayMode::Text);
    link.report(0);
    for (int i = 0; i < count; ++i) {
      int k = 0;
      for (int polls = 0; polls < 400 && k == 0; ++polls) k = be->poll_key();
      link.report(k);
    }
    return 0;
  });
  ASSERT_EQ(s.next_report(), 0);
  s.take_output();
  for (const auto& c : cases) {
    s.type(c.bytes);
    EXPECT_EQ(s.next_report(), c.code) << c.what;
  }
  EXPECT_TRUE(exited_with(s.wait_exit(), 0));
}

// Polls that find nothing return soon, so a program's wait loop keeps going.
TEST(TerminalBackend, EmptyPollReturnsSoon) {
  PtySession s(80, 25, [](const Link& link) {
    auto be = rf::open_terminal_backend("t");
    if (!be) return 9;
    rf::Screen scr;
    rf::Framebuffer fb;
    be->present(scr, fb, rf::DisplayMode::Text);
    const double t0 = be->monotonic();
    for (int i = 0; i < 10; ++i)
      if (be->poll_key() != 0) return 8;
    link.report(static_cast<int>((be->monotonic() - t0) * 1000));
    return 0;
  });
  const int ms = s.next_report();
  EXPECT_GE(ms, 50) << "an empty poll idles a little";
  EXPECT_LE(ms, 1000) << "and never long";
  EXPECT_TRUE(exited_with(s.wait_exit(), 0));
}

TEST(TerminalBackend, SignalsRestoreTheTerminal) {
  struct Case {
    int signo;
    bool busy;  // computing, not inside the back end
  };
  for (const Case c : {Case{SIGINT, false}, Case{SIGTERM, false}, Case{SIGHUP, false}, Case{SIGINT, true},
                       Case{SIGTERM, true}}) {
    PtySession s(80, 25, [c](const Link& link) {
      auto be = rf::open_terminal_backend("t");
      if (!be) return 9;
      rf::Screen scr;
      rf::Framebuffer fb;
      be->present(scr, fb, rf::DisplayMode::Text);
      link.report(0);
      const double until = be->monotonic() + 5;
      volatile long spin = 0;
      while (be->monotonic() < until) {
        if (c.busy) {
          for (int i = 0; i < 100000; ++i) spin = spin + 1;
        } else {
          be->poll_key();
        }
      }
      return 7;
    });
    ASSERT_EQ(s.next_report(), 0);
    s.take_output(100);
    s.signal(c.signo);
    const int status = s.wait_exit();
    EXPECT_TRUE(exited_with(status, 128 + c.signo)) << "signal " << c.signo << (c.busy ? " busy" : " polling");
    EXPECT_NE(s.output().find(kLeaveAlternate), std::string::npos) << "signal " << c.signo;
  }
}

TEST(TerminalBackend, TooSmallAsksAndWaits) {
  PtySession s(60, 20, [](const Link& link) {
    auto be = rf::open_terminal_backend("t");
    if (!be) return 9;
    rf::Screen scr;
    rf::Framebuffer fb;
    scr.visible.at(25, 1) = {'Z', rf::make_attribute(7, 0)};
    be->present(scr, fb, rf::DisplayMode::Text);
    link.report(1);
    link.wait_go();
    int k = 0;
    for (int i = 0; i < 20 && k == 0; ++i) k = be->poll_key();
    link.report(k);  // the key typed while too small
    link.wait_go();
    for (int i = 0; i < 20; ++i) be->poll_key();  // sees the resize
    be->present(scr, fb, rf::DisplayMode::Text);
    link.report(3);
    return 0;
  });
  ASSERT_EQ(s.next_report(), 1);
  const std::string small = s.take_output();
  EXPECT_NE(small.find("\x1b[8;25;80t"), std::string::npos) << "asks the terminal to grow";
  EXPECT_NE(small.find("Please enlarge the terminal to 80 x 25 (now 60 x 20)"), std::string::npos);
  EXPECT_EQ(small.find('Z'), std::string::npos) << "the screen waits";
  s.type("a");
  s.go();
  EXPECT_EQ(s.next_report(), 0) << "keys typed while too small are dropped";
  s.resize(80, 25);
  s.go();
  ASSERT_EQ(s.next_report(), 3);
  const std::string grown = s.take_output();
  EXPECT_NE(grown.find('Z'), std::string::npos) << "the model shown once it fits";
  EXPECT_EQ(grown.find("\x1b[8;"), std::string::npos) << "asked once only";
  EXPECT_TRUE(exited_with(s.wait_exit(), 0));
}

// The longest line that fits the width; xterm's resize only where it is.
TEST(TerminalBackend, SizeRequestNamesTheWaysThatFit) {
  struct Case {
    int cols, lines;
    bool have_resize;
    const char* text;
  };
  const Case cases[] = {
      {80, 24, true, "Enlarge the window to 80 x 25 (now 80 x 24), or quit and run: resize -s 25 80"},
      {80, 24, false, "Please enlarge the terminal to 80 x 25 (now 80 x 24)"},
      {132, 24, true, "Enlarge the window to 80 x 25 (now 132 x 24), or quit and run: resize -s 25 80"},
      {77, 20, true, "Enlarge the window to 80 x 25 (now 77 x 20), or quit and run: resize -s 25 80"},
      {76, 20, true, "Please enlarge the terminal to 80 x 25 (now 76 x 20)"},
      {52, 20, false, "Please enlarge the terminal to 80 x 25 (now 52 x 20)"},
      {51, 20, true, "80 x 25 please (now 51 x 20)"},
      {10, 5, true, "80 x 25 please (now 10 x 5)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rf::size_request_text(c.cols, c.lines, c.have_resize), c.text) << c.cols << " x " << c.lines;
  }
}

TEST(TerminalBackend, GraphicsScreenDrawnOnChangeOnly) {
  PtySession s(80, 25, [](const Link& link) {
    auto be = rf::open_terminal_backend("t");
    if (!be) return 9;
    rf::Screen scr;
    rf::Framebuffer fb;
    const char* text = "HELLO";
    for (int i = 0; text[i]; ++i) scr.visible.at(1, 1 + i) = {static_cast<std::uint8_t>(text[i]), 7};
    be->present(scr, fb, rf::DisplayMode::Text);
    link.report(1);
    link.wait_go();
    be->expect_graphics();  // the question goes out now; the answer comes meanwhile
    link.report(2);
    link.wait_go();
    fb.clear(1);
    be->present(scr, fb, rf::DisplayMode::Graphics);
    link.report(3);
    link.wait_go();
    be->present(scr, fb, rf::DisplayMode::Graphics);
    link.report(4);
    link.wait_go();
    fb.set(320, 175, 14);
    be->present(scr, fb, rf::DisplayMode::Graphics);
    link.report(5);
    link.wait_go();
    be->present(scr, fb, rf::DisplayMode::Text);
    link.report(6);
    return 0;
  });
  s.da1_reply = "\x1b[?62;4;22c";  // a sixel terminal
  ASSERT_EQ(s.next_report(), 1);
  s.take_output();
  s.go();
  ASSERT_EQ(s.next_report(), 2);
  EXPECT_NE(s.take_output().find("\x1b[c"), std::string::npos) << "asks what the terminal can do";
  s.go();
  ASSERT_EQ(s.next_report(), 3);
  const std::string pic = s.take_output();
  EXPECT_NE(pic.find("\x1bP"), std::string::npos) << "and sends a sixel image";
  EXPECT_EQ(pic.find("\xe2\xa0"), std::string::npos) << "without a mosaic first";
  s.go();
  ASSERT_EQ(s.next_report(), 4);
  EXPECT_EQ(s.take_output(), "") << "same picture, nothing written";
  s.go();
  ASSERT_EQ(s.next_report(), 5);
  const std::string again = s.take_output();
  EXPECT_NE(again.find("\x1bP"), std::string::npos) << "a changed picture is sent again";
  EXPECT_EQ(again.find("\x1b[c"), std::string::npos) << "asked once only";
  s.go();
  ASSERT_EQ(s.next_report(), 6);
  EXPECT_NE(s.take_output().find("HELLO"), std::string::npos) << "text page repainted";
  EXPECT_TRUE(exited_with(s.wait_exit(), 0));
}

// A terminal that has not answered by the first picture gets the mosaic at
// once; its answer, whenever it comes, is no key, and a sixel terminal's
// brings the same page again as an image. Keys typed before it are kept.
TEST(TerminalBackend, LateImageAnswerRedrawsThePicture) {
  PtySession s(80, 25, [](const Link& link) {
    auto be = rf::open_terminal_backend("t");
    if (!be) return 9;
    rf::Screen scr;
    rf::Framebuffer fb;
    fb.clear(1);
    fb.set(320, 175, 14);
    be->present(scr, fb, rf::DisplayMode::Graphics);
    link.report(1);
    link.wait_go();
    // The keys typed meanwhile, then nothing but the answer.
    std::string keys;
    while (keys.size() < 2)
      if (const int k = be->wait_key(); k != 0) keys.push_back(static_cast<char>(k));
    const double until = be->monotonic() + 0.5;
    int more = 0;
    while (be->monotonic() < until) more += be->poll_key() != 0;
    link.report(keys == "ab" && more == 0 ? 2 : 90 + more);
    return 0;
  });
  s.da1_reply = "";  // the answer is typed by hand, late
  ASSERT_EQ(s.next_report(), 1);
  const std::string first = s.take_output();
  EXPECT_NE(first.find("\x1b[c"), std::string::npos) << "asks";
  EXPECT_NE(first.find("\xe2\xa0"), std::string::npos) << "the mosaic without waiting";
  EXPECT_EQ(first.find("\x1bP"), std::string::npos);
  s.go();
  s.type("a");
  s.type("\x1b[?62;4;22c");
  s.type("b");
  EXPECT_EQ(s.next_report(), 2) << "the answer read as keys, or keys lost";
  const std::string redrawn = s.take_output();
  EXPECT_NE(redrawn.find("\x1b[2J"), std::string::npos) << "the mosaic is cleared";
  EXPECT_NE(redrawn.find("\x1bP0;1;0q"), std::string::npos) << "and the page drawn as a sixel image";
  EXPECT_TRUE(exited_with(s.wait_exit(), 0));
}

// The terminal hangs up while SIGHUP is ignored (nohup): the next polls see
// the end of the terminal and end the program instead of spinning.
TEST(TerminalBackend, HangUpWithoutSighupEndsTheProgram) {
  PtySession s(80, 25, [](const Link& link) {
    ::signal(SIGHUP, SIG_IGN);
    auto be = rf::open_terminal_backend("t");
    if (!be) return 9;
    rf::Screen scr;
    rf::Framebuffer fb;
    be->present(scr, fb, rf::DisplayMode::Text);
    link.report(0);
    try {
      const double until = be->monotonic() + 5;
      while (be->monotonic() < until) be->poll_key();
    } catch (const rf::EndProgram& e) {
      return e.status;
    }
    return 7;
  });
  ASSERT_EQ(s.next_report(), 0);
  s.take_output(100);
  const auto t0 = Clock::now();
  s.hang_up();
  EXPECT_TRUE(exited_with(s.wait_exit(), 128 + SIGHUP));
  EXPECT_LT(Clock::now() - t0, std::chrono::seconds(1));
}

// Settings that would make the screen unusable are refused or ignored.
TEST(TerminalBackend, OddSettings) {
  struct Case {
    const char* what;
    const char* term;
    const char* lines_cols;  // LINES and COLUMNS, or nullptr
    bool opens;
    const char* says;      // on the terminal
    const char* not_says;  // never on the terminal
  };
  const Case cases[] = {
      {"dumb terminal", "dumb", nullptr, false, "cannot use this terminal (TERM=dumb)", nullptr},
      {"escape sequence in TERM", "x\x1b]0;owned\x07", nullptr, false, "(TERM=x\\x1b]0;owned\\x07)", "\x1b]0;"},
      {"LINES and COLUMNS do not shrink the window", "xterm-256color", "10", true, nullptr, "enlarge"},
  };
  for (const auto& c : cases) {
    PtySession s(80, 25, [c](const Link& link) {
      ::setenv("TERM", c.term, 1);
      if (c.lines_cols) {
        ::setenv("LINES", c.lines_cols, 1);
        ::setenv("COLUMNS", c.lines_cols, 1);
      }
      auto be = rf::open_terminal_backend("t");
      if (be) {
        rf::Screen scr;
        rf::Framebuffer fb;
        be->present(scr, fb, rf::DisplayMode::Text);
        rf::restore_terminal();
      }
      link.report(be ? 1 : 0);
      return 0;
    });
    EXPECT_EQ(s.next_report(), c.opens ? 1 : 0) << c.what;
    EXPECT_TRUE(exited_with(s.wait_exit(), 0)) << c.what;
    if (c.says) {
      EXPECT_NE(s.output().find(c.says), std::string::npos) << c.what << ": " << s.output();
    }
    if (c.not_says) {
      EXPECT_EQ(s.output().find(c.not_says), std::string::npos) << c.what;
    }
  }
}

// The image query ends at the device attributes reply; the replies pick the
// form, and keys typed while it was out reach the program. The terminal here
// answers before the question is read, so the answer is there within the
// program's short wait for it however busy the machine is.
TEST(TerminalBackend, ImageQueryRepliesPickTheForm) {
  struct Case {
    const char* what;
    std::string image_reply, da1_reply;
    const char* image_start;
  };
  const Case cases[] = {
      {"kitty", "\x1b_Gi=31;OK\x1b\\", "\x1b[?62;c", "\x1b_Ga=T"},
      {"sixel", "", "\x1b[?62;4;22c", "\x1bP"},
      {"neither: a mosaic", "\x1b_Gi=31;ENOTSUPPORTED\x1b\\", "\x1b[?1;2c", "\xe2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PtySession s(80, 25, [](const Link& link) {
      auto be = rf::open_terminal_backend("t");
      if (!be) return 9;
      link.report(1);
      link.wait_go();  // the answer is waiting by now
      rf::Screen scr;
      rf::Framebuffer fb;
      fb.clear(1);
      for (int x = 100; x < 500; ++x) fb.set(x, 100, 15);
      be->present(scr, fb, rf::DisplayMode::Graphics);
      int k = 0;
      for (int polls = 0; polls < 200 && k == 0; ++polls) k = be->poll_key();
      link.report(k);
      return 0;
    });
    s.da1_reply.clear();  // answered once, below, not again on seeing the query
    ASSERT_EQ(s.next_report(), 1);
    s.type(c.image_reply + "z" + c.da1_reply);  // with a key typed while the query is out
    s.go();
    ASSERT_EQ(s.next_report(), 'z');
    const std::string out = s.take_output();
    const auto da = out.find("\x1b[c"), image = out.find(c.image_start, da);
    EXPECT_NE(out.find("\x1b_Gi=31,"), std::string::npos);
    EXPECT_NE(image, std::string::npos);
    EXPECT_TRUE(exited_with(s.wait_exit(), 0));
  }
}

// A program that leaves the image forms out draws the mosaic, even for a
// terminal that could show a sixel image.
TEST(TerminalBackend, WithoutTheImageFormsTheMosaic) {
  PtySession s(80, 25, [](const Link& link) {
    rf::terminal_picture_renderer = rf::render_mosaic;  // as before use_terminal_pictures()
    auto be = rf::open_terminal_backend("t");
    if (!be) return 9;
    rf::Screen scr;
    rf::Framebuffer fb;
    fb.clear(1);
    for (int x = 100; x < 500; ++x) fb.set(x, 100, 15);
    be->present(scr, fb, rf::DisplayMode::Graphics);
    int k = 0;
    for (int polls = 0; polls < 200 && k == 0; ++polls) k = be->poll_key();
    fb.set(320, 175, 14);
    be->present(scr, fb, rf::DisplayMode::Graphics);
    link.report(k);
    return 0;
  });
  s.da1_reply = "z\x1b[?62;4;22c";
  ASSERT_EQ(s.next_report(), 'z');
  const std::string out = s.take_output();
  EXPECT_NE(out.find("\xe2\xa0"), std::string::npos) << "braille cells";
  EXPECT_EQ(out.find("\x1bP"), std::string::npos) << "no sixel image";
  EXPECT_TRUE(exited_with(s.wait_exit(), 0));
}

// A reply that comes after its question was given up is dropped wherever
// keys are read: it must not read as Escape and the keys behind it.
TEST(TerminalBackend, LateRepliesAreNoKeys) {
  struct Case {
    const char* what;
    std::string first, rest;  // rest comes 60 ms after first
    int code;
  };
  const Case cases[] = {
      {"device attributes", "\x1b[?62;4;6;22cq", "", 'q'},
      {"kitty image reply", "\x1b_Gi=31;OK\x1b\\w", "", 'w'},
      {"a reply split by the link", "\x1b[?6", "2;22ce", 'e'},
      {"Escape still a key", "\x1b", "", 27},
      {"a cursor key still a key", "\x1b[A", "", 72 * 256},
  };
  const int n = static_cast<int>(std::size(cases));
  PtySession s(80, 25, [count = n](const Link& link) {
    auto be = rf::open_terminal_backend("t");
    if (!be) return 9;
    rf::Screen scr;
    rf::Framebuffer fb;
    be->present(scr, fb, rf::DisplayMode::Text);
    link.report(0);
    for (int i = 0; i < count; ++i) {
      int k = 0;
      for (int polls = 0; polls < 400 && k == 0; ++polls) k = be->poll_key();
      link.report(k);
    }
    return 0;
  });
  ASSERT_EQ(s.next_report(), 0);
  s.take_output();
  for (const auto& c : cases) {
    s.type(c.first);
    if (!c.rest.empty()) {
      ::usleep(60000);
      s.type(c.rest);
    }
    EXPECT_EQ(s.next_report(), c.code) << c.what;
  }
  EXPECT_TRUE(exited_with(s.wait_exit(), 0));
}

// A chain keeps the program screen: the next program takes it over, and
// nothing it writes before its first screen clears the last one.
TEST(TerminalBackend, ChainKeepsTheProgramScreen) {
  PtySession s(80, 25, [](const Link& link) {
    {
      auto be = rf::open_terminal_backend("t");
      if (!be) return 9;
      rf::Screen scr;
      rf::Framebuffer fb;
      scr.visible.at(12, 30) = {'L', 14};
      be->present(scr, fb, rf::DisplayMode::Text);
      link.report(1);
      link.wait_go();
      rf::keep_screen_for_chain();
      be->shutdown();
      rf::restore_terminal();
    }
    link.report(2);
    link.wait_go();
    rf::leave_kept_screen();  // as when the chain fails
    link.report(3);
    return 0;
  });
  ASSERT_EQ(s.next_report(), 1);
  s.take_output();
  s.go();
  ASSERT_EQ(s.next_report(), 2);
  const std::string handed_over = s.take_output();
  EXPECT_EQ(handed_over.find(kLeaveAlternate), std::string::npos);
  EXPECT_EQ(handed_over.find("\x1b[2J"), std::string::npos);
  s.go();
  ASSERT_EQ(s.next_report(), 3);
  EXPECT_NE(s.take_output().find(kLeaveAlternate), std::string::npos) << "a failed chain leaves it";
  EXPECT_TRUE(exited_with(s.wait_exit(), 0));

  // The program taking over writes nothing that clears before its first screen.
  PtySession next(80, 25, [](const Link& link) {
    auto be = rf::open_terminal_backend("t");
    if (!be) return 9;
    link.report(1);
    link.wait_go();
    rf::Screen scr;
    rf::Framebuffer fb;
    scr.visible.at(1, 1) = {'M', 14};
    be->present(scr, fb, rf::DisplayMode::Text);
    link.report(2);
    return 0;
  });
  ASSERT_EQ(next.next_report(), 1);
  const std::string opening = next.take_output();
  EXPECT_EQ(opening.find("\x1b[2J"), std::string::npos) << "the last screen stays";
  EXPECT_EQ(opening.find(kLeaveAlternate), std::string::npos);
  next.go();
  ASSERT_EQ(next.next_report(), 2);
  EXPECT_NE(next.take_output().find('M'), std::string::npos);
  EXPECT_TRUE(exited_with(next.wait_exit(), 0));
}

// A graphics setting the program does not know is one line, not silence.
TEST(TerminalBackend, UnknownGraphicsSettingIsSaid) {
  for (const char* setting : {"sixels", "auto"}) {
    PtySession s(80, 25, [setting](const Link& link) {
      ::setenv("RFDESK_GRAPHICS", setting, 1);
      auto be = rf::open_terminal_backend("t");
      rf::restore_terminal();
      int said = 0;
      for (const auto& line : rf::notices())
        if (line.find("RFDESK_GRAPHICS=") == 0) ++said;
      link.report(be ? said : -1);
      return 0;
    });
    EXPECT_EQ(s.next_report(), std::string_view(setting) == "auto" ? 0 : 1) << setting;
    EXPECT_TRUE(exited_with(s.wait_exit(), 0));
  }
}

TEST(TerminalBackend, RefusesWithoutATerminal) {
  int err[2];
  ASSERT_EQ(::pipe(err), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(err[1], 2);
    auto be = rf::open_terminal_backend("atten");
    rf::restore_terminal();
    ::_exit(be ? 1 : 0);
  }
  ::close(err[1]);
  std::string text;
  char buf[256];
  ssize_t n;
  while ((n = ::read(err[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  ::close(err[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(exited_with(status, 0)) << "no back end";
  EXPECT_EQ(text, "atten: needs an interactive terminal (80 x 25)\n");
}

}  // namespace
