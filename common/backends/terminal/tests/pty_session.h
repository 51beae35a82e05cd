// SPDX-License-Identifier: MIT
// The terminal back end on a pseudo-terminal, for its tests: each case runs
// the back end in a child process that owns the pty; the test reads the bytes
// it writes and plays the terminal.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "rf/model/backend.h"
#include "rf/terminal/terminal.h"

namespace rf_test {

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

inline ::testing::AssertionResult exited_with(int status, int code) {
  if (WIFEXITED(status) && WEXITSTATUS(status) == code) return ::testing::AssertionSuccess();
  if (status == -1) return ::testing::AssertionFailure() << "still running";
  if (WIFSIGNALED(status)) return ::testing::AssertionFailure() << "killed by signal " << WTERMSIG(status);
  return ::testing::AssertionFailure() << "exit status " << WEXITSTATUS(status);
}

// A child's body: opens the back end on a text screen, reports 0, then
// reports each of `count` keys as it comes.
inline int report_keys(const Link& link, int count) {
  auto be = rf::open_terminal_backend("t", rf::render_graphics);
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
}

}  // namespace rf_test
