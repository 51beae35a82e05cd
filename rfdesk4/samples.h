// SPDX-License-Identifier: MIT
// The sample tubes and devices the suite ships, offered to a working folder
// that has no tube or device files of its own.
#pragma once

#include <optional>
#include <string>

namespace rfdesk4 {

// The menu's line for a folder without data, with the key that copies.
inline constexpr const char* kSamplesOffer =
    "This folder has no tube or device files. Press C to copy the samples here.";

// The installed samples: the folder RFDESK_DATA names, or share/rfdesk beside
// the programs' folder; nullopt when it holds no tube file.
std::optional<std::string> sample_folder();

// Whether the current folder has no tube files (*.TUB) and no device files
// (*.DAT, here or in the data folder its DAT.CFG names).
bool folder_lacks_data();

// Copies the samples' tube files, DAT.CFG and DATA folder from `from` into the
// current folder. Files already there are kept. Returns the number of files
// copied; throws std::filesystem::filesystem_error when a copy fails.
int copy_samples(const std::string& from);

}  // namespace rfdesk4
