// SPDX-License-Identifier: MIT
// Chaining: the running program ends and another takes its place, the shared
// block handed over.
#pragma once

#include <optional>
#include <string>

#include "rf/files/shared_block.h"

namespace rf {

// The executable a program name stands for: the folder of the running
// executable first, then each folder of PATH. A name holding a "/" is taken as
// a path. nullopt when nothing executable is found.
std::optional<std::string> find_program(const std::string& name);

// Chains to `program`: raises file-not-found (53) when it cannot be found,
// hands the block over, then throws ChainRequest for the runner to start it.
[[noreturn]] void chain_to(const std::string& program, const SharedBlock& block);

}  // namespace rf
