// SPDX-License-Identifier: MIT
// devfile: enters one active device at a time and writes its device data file.
#pragma once

#include "rf/model/console.h"

// Takes over the shared block, runs the dialogue and chains back to the main
// program with the block.
void devfile_main(rf::Console& con);
