// SPDX-License-Identifier: MIT
#include "rf/model/program.h"

#include <new>

#include "rf/model/numeric.h"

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

}  // namespace rf
