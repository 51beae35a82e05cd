// SPDX-License-Identifier: MIT
// The console model's sources see the model.
#include "rf/model/console.h"

int layer_probe_model_allowed() { return rf::kCols; }
