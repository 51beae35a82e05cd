#include "netdraw_program.h"
#include "rf/arguments.h"
#include "rf/program.h"
#include "rf/terminal_graphics.h"

int main(int argc, char** argv) {
  const rf::ProgramAbout about{"netdraw", "shows two pages of matching-circuit schematics"};
  if (auto done = rf::handle_arguments(about, argc, argv)) return *done;
  rf::use_terminal_pictures();  // sixel, kitty and iTerm images beside the mosaic
  return rf::terminal_main("netdraw", netdraw_main);
}
