// Program control: end, chain, and the wrappers that run a program on a
// console (tests) or in the user's terminal (executables).
#pragma once

#include <string>

#include "rf/console.h"

namespace rf {

// Ends the program; unwinds to the runner.
struct EndProgram {
  int status = 0;
};
[[noreturn]] void end_program(int status = 0);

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

// What an executable does once its program has run in the terminal and the
// terminal is restored: the exit status, or the chained program started in
// its place (a message and 1 when that cannot be done).
int carry_out(const char* program_name, const RunResult& result);

// The main() of an executable: checks for a terminal, opens it, runs the
// program, restores the terminal on every way out, and carries out a chain.
int terminal_main(const char* program_name, ProgramMain main);

}  // namespace rf
