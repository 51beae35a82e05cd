// SPDX-License-Identifier: MIT
#include "devfile_program.h"
#include "rf/files/arguments.h"
#include "rf/terminal/terminal_main.h"

int main(int argc, char** argv) {
  const rf::ProgramAbout about{"devfile", "writes device data files (*.DAT) from S- or Y-parameters"};
  if (auto done = rf::handle_arguments(about, argc, argv)) return *done;
  return rf::terminal_main("devfile", devfile_main);
}
