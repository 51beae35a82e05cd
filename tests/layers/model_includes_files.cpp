// SPDX-License-Identifier: MIT
// The console model sees only itself: not the files layer above it.
#include "rf/model/console.h"
#include "rf/files/files.h"

int layer_probe_model_files() { return rf::kCols; }
