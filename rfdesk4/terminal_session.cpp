// SPDX-License-Identifier: MIT
#include "terminal_session.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "rf/files/chain.h"
#include "rf/model/program.h"
#include "rf/terminal/terminal.h"
#include "rf/terminal/terminal_main.h"
#include "rfdesk4_program.h"

extern char** environ;

namespace rfdesk4 {

namespace {

ReopenableTerminal* g_terminal = nullptr;

}  // namespace

bool ReopenableTerminal::open() {
  if (!inner_) inner_ = rf::open_terminal_backend("rfdesk4");
  return inner_ != nullptr;
}

void ReopenableTerminal::close() {
  if (!inner_) return;
  inner_->shutdown();
  inner_.reset();
  rf::restore_terminal();
}

namespace {

volatile sig_atomic_t g_child = 0;         // the child that runs now
volatile sig_atomic_t g_passed_on = 0;     // a signal that asked rfdesk4 to end while it ran

// While a child runs, a request to end is the child's first: it gets the
// signal, rfdesk4 waits for it to give the terminal back and then ends too.
// Ctrl-C typed at the terminal has reached the child already and ends only it.
extern "C" void pass_on_to_child(int signo, siginfo_t* info, void*) {
  if (signo == SIGINT && info != nullptr && info->si_code == SI_KERNEL) return;
  g_passed_on = signo;
  if (g_child > 0) ::kill(static_cast<pid_t>(g_child), signo);
}

constexpr int kPassedOn[] = {SIGTERM, SIGHUP, SIGINT};

}  // namespace

int run_child_in_terminal(rf::Console& con, const std::string& path) {
  if (!g_terminal) return 127;
  g_terminal->close();

  // Ctrl-\ belongs to the child while it runs. On Ctrl-Z rfdesk4 stops only
  // once the child has stopped, so the shell's "Stopped" line comes after the
  // child has given the screen back; on fg only the child may repaint: curses'
  // own stop handler would draw rfdesk4's closed screen over the child's.
  struct sigaction ignore {}, pass {}, old_quit {}, old_tstp {};
  struct sigaction old_passed[3] {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  pass.sa_sigaction = pass_on_to_child;
  pass.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&pass.sa_mask);
  sigaction(SIGQUIT, &ignore, &old_quit);
  sigaction(SIGTSTP, &ignore, &old_tstp);
  g_passed_on = 0;
  g_child = 0;
  for (int i = 0; i < 3; ++i) {
    sigaction(kPassedOn[i], nullptr, &old_passed[i]);
    // What the user's shell told rfdesk4 to ignore (nohup) stays ignored.
    if (old_passed[i].sa_handler != SIG_IGN) sigaction(kPassedOn[i], &pass, nullptr);
  }

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int s : {SIGINT, SIGQUIT, SIGTERM, SIGTSTP}) sigaddset(&defaults, s);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  // The child ends when rfdesk4 is gone (killed outright, for instance).
  std::vector<std::string> env_text;
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "RFDESK_PARENT_PID=", 18) != 0) env_text.emplace_back(*e);
  env_text.push_back("RFDESK_PARENT_PID=" + std::to_string(::getpid()));
  std::vector<char*> envp;
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  const std::string name = path.substr(path.find_last_of('/') + 1);
  char* argv[] = {const_cast<char*>(name.c_str()), nullptr};
  pid_t pid = 0;
  int status = 127;
  // The handler must not see a half-set child.
  sigset_t block, old_mask;
  sigemptyset(&block);
  for (const int s : kPassedOn) sigaddset(&block, s);
  sigprocmask(SIG_BLOCK, &block, &old_mask);
  const int spawned = posix_spawn(&pid, path.c_str(), nullptr, &attr, argv, envp.data());
  if (spawned == 0) g_child = pid;
  sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  if (spawned == 0) {
    if (g_passed_on != 0) ::kill(pid, g_passed_on);
    int ws = 0;
    for (;;) {
      if (waitpid(pid, &ws, WUNTRACED) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (!WIFSTOPPED(ws)) break;
      ::kill(::getpid(), SIGSTOP);
    }
    status = WIFEXITED(ws) ? WEXITSTATUS(ws) : WIFSIGNALED(ws) ? 128 + WTERMSIG(ws) : 1;
  }
  g_child = 0;
  posix_spawnattr_destroy(&attr);
  for (int i = 0; i < 3; ++i) sigaction(kPassedOn[i], &old_passed[i], nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  sigaction(SIGTSTP, &old_tstp, nullptr);

  // Asked to end: the child has given the terminal back, and so do we.
  if (const int signo = g_passed_on) rf::end_program(128 + signo);
  if (!g_terminal->open()) rf::end_program(2);
  con.present();
  return status;
}

int terminal_session_main(rf::ProgramMain main) {
  ReopenableTerminal terminal;
  if (!terminal.open()) return 2;
  g_terminal = &terminal;
  set_child_runner(run_child_in_terminal);
  rf::RunResult result;
  {
    rf::Console con(terminal);
    result = rf::run_program(con, main);
    try {
      con.printer().end_job();
    } catch (const rf::RunError& e) {
      std::fprintf(stderr, "rfdesk4: printer: %s\n", e.what());
    }
  }
  if (result.kind == rf::RunResult::Kind::Chained) rf::keep_screen_for_chain();
  terminal.close();
  g_terminal = nullptr;

  return rf::carry_out("rfdesk4", result);
}

}  // namespace rfdesk4
