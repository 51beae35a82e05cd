// SPDX-License-Identifier: MIT
// rfdesk4: the stand-in for the suite's main program. A menu that runs the
// stand-alone programs as children and chains to netdraw and devfile with the
// shared block, choosing the mode code devfile gets; when a program chains
// back it shows what came back.
#pragma once

#include <string>

#include "rf/model/console.h"

void rfdesk4_main(rf::Console& con);

namespace rfdesk4 {

// Runs a program as a child on the user's terminal and waits for it; returns
// its exit status. Tests put a stand-in here.
using ChildRunner = int (*)(rf::Console& con, const std::string& path);
void set_child_runner(ChildRunner runner);

}  // namespace rfdesk4
