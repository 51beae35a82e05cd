// SPDX-License-Identifier: MIT
// Reading a tube data file into the tube record.
#pragma once

#include <string>

#include "triode/design.h"

namespace triode {

// Reads the 81 fields of a tube file; raises the file errors (53, 62, ...).
TubeData read_tube_file(const std::string& path);
// The data-file screen's load: opens `typed_name` + ".TUB"; `tube` is replaced
// only when the whole file was read.
void load_tube_data(TubeData& tube, const std::string& typed_name);

}  // namespace triode
