// SPDX-License-Identifier: MIT
// Device data files and the data folder setting in DAT.CFG.
#pragma once

#include <string>

#include "device_record.h"

namespace devfile {

inline constexpr const char* kConfigFile = "DAT.CFG";

// The data folder prefix: the first item of DAT.CFG in the working folder,
// put before file names unchanged. Missing file: 53; empty file: 62.
std::string read_data_prefix();
// The same from the text of a DAT.CFG.
std::string data_prefix_from_text(std::string text);

// prefix + name + ".DAT"; ".DAT" is appended even to a name that has it.
std::string device_file_name(const std::string& prefix, const std::string& typed_name);

// Writes the 20 lines (quoted texts, plain-form numbers, CR LF) through a
// temporary file renamed into place, replacing any file of that name.
void write_device_file(const std::string& path, const DeviceRecord& record);

// Reads a device file as the main program does: two text items, then 18
// number items in any plain form (integers, ".5", exponent forms). Raises the
// file errors: 53 missing, 62 too short, 6 a number no single can hold.
DeviceRecord read_device_file(const std::string& path);

}  // namespace devfile
