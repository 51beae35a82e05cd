#include "netdraw_program.h"
#include "rf/arguments.h"
#include "rf/program.h"

int main(int argc, char** argv) {
  const rf::ProgramAbout about{"netdraw", "shows two pages of matching-circuit schematics"};
  if (auto done = rf::handle_arguments(about, argc, argv)) return *done;
  return rf::terminal_main("netdraw", netdraw_main);
}
