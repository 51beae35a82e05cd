#include "rf/program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "rf/chain.h"
#include "rf/headless.h"
#include "rf/notices.h"
#include "rf/numeric.h"
#include "rf/terminal.h"

namespace rf {

void end_program(int status) { throw EndProgram{status}; }

namespace {

// How the console stops a program that has no error trap: the error's text on
// the screen, then any key ends it. The program's own colours may hide it
// (atten clears to cyan on cyan before it computes), so it goes on a cleared
// screen in the colours a program leaves behind when it ends.
RunResult stop_with_error(Console& con, int number) {
  RunResult r{RunResult::Kind::Stopped, number, {}};
  try {
    if (con.mode() != DisplayMode::Text) con.set_text_mode();
    con.color(15, 0);
    con.cls();
    con.print_line(standard_error_text(number));
    con.print_line("Press any key to continue");
    con.wait_key();
  } catch (const ScriptEnded&) {
  } catch (const RunError&) {
  }
  return r;
}

}  // namespace

RunResult run_program(Console& con, ProgramMain main) {
  try {
    main(con);
    return {RunResult::Kind::Ended, 0, {}};
  } catch (const EndProgram& e) {
    return {RunResult::Kind::Ended, e.status, {}};
  } catch (const ScriptEnded&) {
    return {RunResult::Kind::ScriptEnded, 0, {}};
  } catch (const HandBackRequest&) {
    return {RunResult::Kind::Ended, 130, {}};  // a program that has nothing to hand back
  } catch (const ChainRequest& c) {
    return {RunResult::Kind::Chained, 0, c.program};
  } catch (const RunError& e) {
    return stop_with_error(con, e.number());
  } catch (const std::bad_alloc&) {
    return stop_with_error(con, err::out_of_memory);
  }
}

int terminal_main(const char* program_name, ProgramMain main) {
  auto backend = open_terminal_backend(program_name);
  if (!backend) return 2;
  RunResult result;
  {
    Console con(*backend);
    result = run_program(con, main);
    // A program clears the screen before it ends or chains; without an
    // alternate screen to leave, what it last drew is what stays on view.
    con.present();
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
