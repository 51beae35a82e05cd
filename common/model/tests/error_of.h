// SPDX-License-Identifier: MIT
// The console error number that a call raises, for the model's tests.
#pragma once

#include <functional>

#include "rf/model/numeric.h"

namespace rf_test {

// The number of the RunError that f raises; 0 when it raises none.
inline int error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const rf::RunError& e) {
    return e.number();
  }
  return 0;
}

}  // namespace rf_test
