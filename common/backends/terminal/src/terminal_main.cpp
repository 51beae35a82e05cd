// SPDX-License-Identifier: MIT
#include "rf/terminal/terminal_main.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "rf/files/chain.h"
#include "rf/model/console.h"
#include "rf/model/notices.h"
#include "rf/terminal/terminal.h"

namespace rf {

// Runs a program on a terminal backend and turns its outcome into an exit status, or into another
// program through exec. The backend is shut down and the terminal restored before carry_out
// flushes the notices and acts on the result. If no backend opens, the program never runs and the
// status is 2.
int terminal_main(const char* program_name, ProgramMain main, PictureRenderer pictures) {
  auto backend = open_terminal_backend(program_name, pictures);
  if (!backend) return 2;
  RunResult result;
  {
    // The inner scope destroys the console while the backend it refers to still exists.
    Console con(*backend);
    result = run_program(con, main);
    // A program clears the screen before it ends or chains; without an
    // alternate screen to leave, what it last drew is what stays on view.
    con.present();
    // A failing print job is reported on stderr but leaves result, and so the exit status,
    // unchanged.
    try {
      con.printer().end_job();
    } catch (const RunError& e) {
      std::fprintf(stderr, "%s: printer: %s\n", program_name, e.what());
    }
  }
  if (result.kind == RunResult::Kind::Chained) keep_screen_for_chain();
  backend->shutdown();
  restore_terminal();
  backend.reset();

  return carry_out(program_name, result);
}

int carry_out(const char* program_name, const RunResult& result) {
  flush_notices(program_name);
  switch (result.kind) {
    case RunResult::Kind::Ended: return result.status;
    case RunResult::Kind::ScriptEnded: return 0;
    case RunResult::Kind::Stopped: return 1;
    case RunResult::Kind::Chained: {
      const std::string path = find_program(result.chained_to).value_or(std::string());
      if (!path.empty()) {
        char* argv[] = {const_cast<char*>(result.chained_to.c_str()), nullptr};
        ::execv(path.c_str(), argv);
      }
      // A successful execv never returns, so here nothing was started; errno is saved because
      // leave_kept_screen may overwrite it before strerror reads it.
      const int e = errno;
      leave_kept_screen();
      errno = e;
      std::fprintf(stderr, "%s: cannot start %s: %s\n", program_name, result.chained_to.c_str(),
                   path.empty() ? "not found" : std::strerror(errno));
      return 1;
    }
  }
  return 0;
}

}  // namespace rf
