// SPDX-License-Identifier: MIT
// Where the sample tubes are, for a user who started triode in a folder with
// no tube file of its own.
#pragma once

#include <optional>
#include <string>

#include "rf/model/console.h"

namespace triode {

// The suite's sample tubes: the folder RFDESK_DATA names, or share/rfdesk
// beside the programs' folder; nullopt when it holds no *.TUB.
std::optional<std::string> sample_tube_folder();

// Below the error panel, when the working folder has no *.TUB: where the
// samples are and how to get them here. Nothing when the folder has some.
void samples_hint(rf::Console& con);

}  // namespace triode
