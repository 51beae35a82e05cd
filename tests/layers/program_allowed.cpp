// SPDX-License-Identifier: MIT
// A program's library sees the console model and the files layer.
#include "rf/files/files.h"
#include "rf/model/console.h"

int layer_probe_program_allowed() { return rf::kCols; }
