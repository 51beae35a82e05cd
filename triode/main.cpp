// SPDX-License-Identifier: MIT
#include "rf/files/arguments.h"
#include "rf/terminal/terminal_main.h"
#include "triode/triode_program.h"

int main(int argc, char** argv) {
  const rf::ProgramAbout about{"triode", "designs grounded-grid triode power amplifiers and their matching networks"};
  if (auto done = rf::handle_arguments(about, argc, argv)) return *done;
  return rf::terminal_main("triode", triode_main);
}
