// SPDX-License-Identifier: MIT
// The triode designer as a loop over named places, and the screens of its
// spine: opening screen, main menu, data-file screen.
#pragma once

#include <string_view>

#include "triode/design.h"
#include "rf/model/console.h"

void triode_main(rf::Console& con);

namespace triode {

enum class Place {
  Opening,
  DataFile,         // then the main menu
  Menu,
  Dialogue,         // the mode's questions, then the computation
  Results,          // drawn afresh
  ResultsRestored,  // put back from its saved image
  Network,          // drawn afresh
  NetworkRestored,  // put back from its saved image, key loop continues
  Dynamic,
  Quit,
};

// Everything the program keeps for its whole run.
struct ProgramState {
  TubeData tube;
  Design d;
};

// Spare screen pages holding the two pages' images while the user flips.
inline constexpr int kResultsImage = 1;
inline constexpr int kNetworkImage = 2;

inline constexpr std::string_view kTitleLine = " KEVOX  Triode Amplifier Design  V2.0 ";
inline constexpr std::string_view kCreditLine = "Kevox RF Design Suite Ver 2.0";
inline constexpr std::string_view kResultsTitle = " KEVOX  Grounded Grid Triode Amplifier ";
inline constexpr std::string_view kNetworkVersion = "   Version 2.0   ";
inline constexpr std::string_view kNetworkCredit = "  KEVOX RF SUITE ";

// The credit line at row 23, column 26, colours 7 on 1.
void credit_line(rf::Console& con);

Place opening_screen(rf::Console& con);
// Resets the per-design flags, draws the menu and waits for its keys; sets
// the design mode for F1 to F4.
Place main_menu(rf::Console& con, Design& d);
// Lists the tube files, reads a name and loads it into `tube`.
void data_file_screen(rf::Console& con, TubeData& tube);
// Colours 15 on 0, a cleared screen, the end.
[[noreturn]] void quit_program(rf::Console& con);

}  // namespace triode
