// SPDX-License-Identifier: MIT
// The main() of an executable on the user's terminal.
#pragma once

#include "rf/model/program.h"
#include "rf/terminal/terminal_graphics.h"

namespace rf {

// What an executable does once its program has run in the terminal and the
// terminal is restored: the exit status, or the chained program started in
// its place (a message and 1 when that cannot be done).
int carry_out(const char* program_name, const RunResult& result);

// Checks for a terminal, opens it (its pictures drawn with `pictures`), runs
// the program, restores the terminal on every way out, and carries out a chain.
int terminal_main(const char* program_name, ProgramMain main, PictureRenderer pictures = render_mosaic);

}  // namespace rf
