// SPDX-License-Identifier: MIT
// Where the suite finds the files it ships (fonts and the like).
//
// A file is looked for in the current folder first, then in the suite's data
// folder: RFDESK_DATA when it is set, otherwise the folder of the running
// executable and ../share/rfdesk beside it.
#pragma once

#include <optional>
#include <string>

namespace rf {

std::optional<std::string> find_data_file(const std::string& name);

// The folder the samples are installed in: RFDESK_DATA when it is set,
// otherwise ../share/rfdesk beside the running executable; nothing when the
// executable cannot be found.
std::optional<std::string> samples_folder();

}  // namespace rf
