#include "terminal_session.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "rf/chain.h"
#include "rf/program.h"
#include "rf/terminal.h"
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

int run_child_in_terminal(rf::Console& con, const std::string& path) {
  if (!g_terminal) return 127;
  g_terminal->close();

  // Ctrl-C and Ctrl-\ belong to the child while it runs.
  struct sigaction ignore {}, old_int {}, old_quit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  const std::string name = path.substr(path.find_last_of('/') + 1);
  char* argv[] = {const_cast<char*>(name.c_str()), nullptr};
  pid_t pid = 0;
  int status = 127;
  if (posix_spawn(&pid, path.c_str(), nullptr, &attr, argv, environ) == 0) {
    int ws = 0;
    while (waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
    }
    status = WIFEXITED(ws) ? WEXITSTATUS(ws) : WIFSIGNALED(ws) ? 128 + WTERMSIG(ws) : 1;
  }
  posix_spawnattr_destroy(&attr);
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);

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
  terminal.close();
  g_terminal = nullptr;

  return rf::carry_out("rfdesk4", result);
}

}  // namespace rfdesk4
