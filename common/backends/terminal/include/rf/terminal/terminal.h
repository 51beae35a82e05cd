// SPDX-License-Identifier: MIT
// The terminal back end: ncursesw owns the user's terminal.
#pragma once

#include <memory>
#include <string>

#include "rf/model/backend.h"
#include "rf/terminal/terminal_graphics.h"

namespace rf {

// Opens the terminal (alternate screen, colours, keys); nullptr and a one-line
// reason on standard error when standard input or output is not a terminal.
// The graphics screen is drawn with `pictures`.
std::unique_ptr<Backend> open_terminal_backend(const char* program_name, PictureRenderer pictures = render_mosaic);

// Restores the terminal if it is open; safe to call from any exit path.
void restore_terminal();

// The one line shown while the terminal is below 80 x 25 (cols x lines now):
// the longest form that fits, naming xterm's resize where it is installed.
std::string size_request_text(int cols, int lines, bool have_resize);

// Before a chain: restoring gives back the terminal's modes but keeps the
// program screen (the alternate screen and what it shows) for the program
// that takes over.
void keep_screen_for_chain();
// When the chain could not be carried out: leaves the kept screen.
void leave_kept_screen();

}  // namespace rf
