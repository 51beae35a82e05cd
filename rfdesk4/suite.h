// SPDX-License-Identifier: MIT
// The programs the menu offers and the shared-block bytes rfdesk4 keeps for
// itself.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "rf/files/shared_block.h"

namespace rfdesk4 {

enum class Start { Child, Chain };

struct Program {
  int key;                  // menu key (upper case)
  const char* name;         // executable
  const char* description;  // menu text
  Start start;
};

inline constexpr std::array<Program, 5> kPrograms = {{
    {'A', "atten", "Attenuator calculator", Start::Child},
    {'T', "triode", "Triode amplifier designer", Start::Child},
    {'W', "wideband", "Broadband matching network designer", Start::Child},
    {'S', "netdraw", "Matching-circuit schematics", Start::Chain},
    {'D', "devfile", "Device data file entry", Start::Chain},
}};

// The mode codes handed to devfile, in the order the menu steps through them.
inline constexpr std::array<const char*, 3> kModeCodes = {"", "N5", "N6"};
// The next mode code after `current` (anything unknown steps to the first).
std::string next_mode_code(const std::string& current);
// What a mode code means, for the menu.
std::string mode_code_text(const std::string& mode);

// rfdesk4's own text field: the program it chained to last.
inline constexpr std::size_t kChainedTo = 0;

// What a return status of devfile says.
std::string return_status_text(rf::Single status);

}  // namespace rfdesk4
