// SPDX-License-Identifier: MIT
// The command line of an interactive program: --help and --version answer
// and end it before the terminal is touched; any other argument is a usage
// error (a one-line message and exit status 2). No argument: run.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rf {

struct ProgramAbout {
  const char* name;     // the executable's name
  const char* summary;  // what it does, after its name: "computes ..."
};

struct ArgumentsAnswer {
  std::optional<int> status;  // set when the program ends without running
  std::string out;            // for standard output
  std::string err;            // for standard error
};

// The version of the suite the programs belong to.
const char* suite_version();

ArgumentsAnswer answer_arguments(const ProgramAbout& about, const std::vector<std::string>& args);

// answer_arguments() on main's arguments, written out; the exit status when
// the program is to end (1 when the answer could not be written).
std::optional<int> handle_arguments(const ProgramAbout& about, int argc, char** argv);

}  // namespace rf
