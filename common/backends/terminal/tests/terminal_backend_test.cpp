// SPDX-License-Identifier: MIT
// The terminal back end's set-up and restore, signals and hang-up: how it
// opens, refuses and ends, and what a chain leaves on the screen.
#include <gtest/gtest.h>

#include "pty_session.h"
#include "rf/model/notices.h"
#include "rf/model/program.h"
#include "rf/terminal/terminal.h"
#include "rf/terminal/terminal_graphics.h"

namespace {

using namespace rf_test;  // the pty harness

TEST(TerminalBackend, SignalsRestoreTheTerminal) {
  struct Case {
    int signo;
    bool busy;  // computing, not inside the back end
  };
  for (const Case c : {Case{SIGINT, false}, Case{SIGTERM, false}, Case{SIGHUP, false}, Case{SIGINT, true},
                       Case{SIGTERM, true}}) {
    PtySession s(80, 25, [c](const Link& link) {
      auto be = rf::open_terminal_backend("t", rf::render_graphics);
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

// The terminal hangs up while SIGHUP is ignored (nohup): the next polls see
// the end of the terminal and end the program instead of spinning.
TEST(TerminalBackend, HangUpWithoutSighupEndsTheProgram) {
  PtySession s(80, 25, [](const Link& link) {
    ::signal(SIGHUP, SIG_IGN);
    auto be = rf::open_terminal_backend("t", rf::render_graphics);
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
      auto be = rf::open_terminal_backend("t", rf::render_graphics);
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

// A chain keeps the program screen: the next program takes it over, and
// nothing it writes before its first screen clears the last one.
TEST(TerminalBackend, ChainKeepsTheProgramScreen) {
  PtySession s(80, 25, [](const Link& link) {
    {
      auto be = rf::open_terminal_backend("t", rf::render_graphics);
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
    auto be = rf::open_terminal_backend("t", rf::render_graphics);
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
      auto be = rf::open_terminal_backend("t", rf::render_graphics);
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
