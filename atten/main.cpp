// SPDX-License-Identifier: MIT
#include "atten_program.h"
#include "rf/files/arguments.h"
#include "rf/terminal/terminal_main.h"

int main(int argc, char** argv) {
  const rf::ProgramAbout about{"atten", "computes resistive T and PI attenuators between two impedances"};
  if (auto done = rf::handle_arguments(about, argc, argv)) return *done;
  return rf::terminal_main("atten", atten_main);
}
