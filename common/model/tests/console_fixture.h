// SPDX-License-Identifier: MIT
// A console on the headless back end, for the model's tests.
#pragma once

#include "rf/headless/headless.h"
#include "rf/model/console.h"

namespace rf_test {

struct ConsoleFixture {
  rf::HeadlessBackend b;
  rf::Console con{b};
  const rf::Cell& at(int r, int c) const { return con.screen().visible.at(r, c); }
};

}  // namespace rf_test
