// SPDX-License-Identifier: MIT
// Signals and hang-up: every way the program can be ended from outside gives
// the terminal back first.
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>

#include <cerrno>
#include <cstdlib>
#include <exception>

#include "rf/model/program.h"
#include "terminal_backend.h"

namespace rf::terminal_detail {
namespace {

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

void restore_at_exit() { restore_now(); }

std::terminate_handler g_previous_terminate = nullptr;
void restore_and_terminate() {
  restore_now();
  if (g_previous_terminate) g_previous_terminate();
  std::abort();
}

}  // namespace

pid_t g_parent = 0;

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
  static bool hooks_installed = false;
  if (!hooks_installed) {
    hooks_installed = true;
    std::atexit(restore_at_exit);
    g_previous_terminate = std::set_terminate(restore_and_terminate);
  }
}

SignalsHeld::SignalsHeld() {
  sigset_t wake;
  sigemptyset(&wake);
  sigaddset(&wake, SIGWINCH);
  for (const int s : kFatalSignals) sigaddset(&wake, s);
  sigprocmask(SIG_BLOCK, &wake, &before);
}

SignalsHeld::~SignalsHeld() { sigprocmask(SIG_SETMASK, &before, nullptr); }

void TerminalBackend::hand_back_on_interrupt(bool on) {
  g_interrupts_hand_back = on ? 1 : 0;
  if (!on) g_interrupt = 0;
}

// An empty read is also what curses gives at end of file or on a hung-up
// terminal, and without a wait: left alone the loop of polls would spin
// for ever once the terminal is gone without a SIGHUP (nohup, a closed
// multiplexer pane) or the program that started us has died.
void TerminalBackend::check_terminal_still_there() {
  bool gone = g_parent != 0 && ::getppid() != g_parent;
  pollfd p{STDIN_FILENO, POLLIN, 0};
  int waiting = 0;
  if (!gone && ::poll(&p, 1, 0) > 0) {
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
      gone = true;
    } else if ((p.revents & POLLIN) && ::ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting > 0) {
      // Input that came just after curses gave up waiting stays for curses:
      // a byte taken here and handed back would be read alone, out of the
      // key sequence it begins.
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

}  // namespace rf::terminal_detail
