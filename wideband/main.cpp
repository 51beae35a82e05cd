// SPDX-License-Identifier: MIT
#include "rf/files/arguments.h"
#include "rf/terminal/terminal_main.h"
#include "wideband_program.h"

int main(int argc, char** argv) {
  const rf::ProgramAbout about{"wideband", "designs broadband Chebyshev band-pass impedance-matching ladders"};
  if (auto done = rf::handle_arguments(about, argc, argv)) return *done;
  return rf::terminal_main("wideband", wideband_main);
}
