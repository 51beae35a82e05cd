// SPDX-License-Identifier: MIT
#include "netdraw_program.h"
#include "rf/files/arguments.h"
#include "rf/terminal/terminal_main.h"
#include "rf/terminal/terminal_graphics.h"

int main(int argc, char** argv) {
  const rf::ProgramAbout about{"netdraw", "shows two pages of matching-circuit schematics"};
  if (auto done = rf::handle_arguments(about, argc, argv)) return *done;
  // sixel, kitty and iTerm images beside the mosaic
  return rf::terminal_main("netdraw", netdraw_main, rf::render_graphics);
}
