// SPDX-License-Identifier: MIT
// The screens of devfile and the program-wide values they share.
#pragma once

#include <string>

#include "device_record.h"
#include "rf/model/console.h"
#include "rf/files/shared_block.h"
#include "y_to_s.h"

namespace devfile {

enum class EntryKind { S, Y };

// The program-wide values of one run.
struct Devfile {
  rf::SharedBlock block;
  DeviceRecord record;
  EntryKind kind = EntryKind::S;
  std::string prefix;      // data folder, from DAT.CFG
  std::string typed_name;  // as typed, without prefix and ".DAT"
  std::string file_name;   // prefix + name + ".DAT"
  TwoPort typed{};         // the eight values of the parameter screen

  bool zero_allowed() const;
};

// Opening screen: S or Y starts a pass; Esc leaves (false).
bool opening_screen(rf::Console& con, Devfile& d);
// Device screen (and the HFE/FT screen for "BI") with its confirmation;
// repeated from the part number until the answer is Y.
void device_screen(rf::Console& con, Devfile& d);
// Parameter screen of the chosen kind, conversion for Y, and its confirmation;
// repeated until the answer is Y.
void parameter_screen(rf::Console& con, Devfile& d);
// File-name screen: listing of the data folder, the caution, the typed name.
void file_name_screen(rf::Console& con, Devfile& d);
// Writes the file, shows "Data File Created", pauses, asks "Another File (N)?"
// and returns true for another pass.
bool closing_screen(rf::Console& con, Devfile& d);
// "LOADING MAIN PROGRAM" and the chain back; returns only by an error.
[[noreturn]] void leaving_screen(rf::Console& con, Devfile& d);

inline constexpr const char* kMainProgram = "rfdesk4";

}  // namespace devfile
