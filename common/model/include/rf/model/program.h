// SPDX-License-Identifier: MIT
// Program control: end, chain, and running a program on a console.
#pragma once

#include <string>

#include "rf/model/console.h"

namespace rf {

// Ends the program; unwinds to the runner.
struct EndProgram {
  int status = 0;
};
[[noreturn]] void end_program(int status = 0);

// Thrown by a back end whose keys are used up (a test's key script), so a
// program that waits for more never hangs.
struct ScriptEnded {};

// Asks the runner to replace this program with another one.
struct ChainRequest {
  std::string program;
};

using ProgramMain = void (*)(Console&);

struct RunResult {
  enum class Kind { Ended, ScriptEnded, Chained, Stopped };
  Kind kind = Kind::Ended;
  int status = 0;          // EndProgram status, or the error number when Stopped
  std::string chained_to;  // program name when Chained
};

// Runs a program on a console. A run-time error that no trap caught stops the
// program as the console does: its standard text, a key, the end.
RunResult run_program(Console& con, ProgramMain main);

}  // namespace rf
