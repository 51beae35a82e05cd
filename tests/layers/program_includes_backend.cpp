// SPDX-License-Identifier: MIT
// A program's library must not see a back end: only main.cpp chooses one.
#include "rf/model/console.h"
#include "rf/terminal/terminal.h"

int layer_probe_program_backend() { return rf::kCols; }
