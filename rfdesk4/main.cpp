// SPDX-License-Identifier: MIT
#include "rf/files/arguments.h"
#include "rfdesk4_program.h"
#include "terminal_session.h"

int main(int argc, char** argv) {
  const rf::ProgramAbout about{"rfdesk4", "is the main menu that starts the other programs"};
  if (auto done = rf::handle_arguments(about, argc, argv)) return *done;
  return rfdesk4::terminal_session_main(rfdesk4_main);
}
