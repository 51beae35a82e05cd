// SPDX-License-Identifier: MIT
// One-line remarks about the user's settings and files that the screen has no
// room for. They are kept while the program owns the terminal and written to
// standard error once it has given the terminal back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rf {

// Adds a line as the last one; the same line twice is kept once.
void add_notice(std::string line);
const std::vector<std::string>& notices();
// Writes every line, each after "program: ", and forgets them.
void flush_notices(const char* program_name);

// The text with every byte that is not printable ASCII written as \xNN (and
// the backslash as \\), so a value from outside cannot drive the terminal.
std::string escaped(std::string_view text);

}  // namespace rf
