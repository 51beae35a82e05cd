// SPDX-License-Identifier: MIT
#include "rf/files/data_folder.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "rf/files/files.h"

namespace rf {

// Looks for data files in the current folder first, then in the folder RFDESK_DATA names. If that
// is unset or empty, folders relative to the running executable are used instead. find_data_file
// returns the first match, while samples_folder names a folder without checking that it exists.
std::optional<std::string> find_data_file(const std::string& name) {
  namespace fs = std::filesystem;
  std::vector<fs::path> folders{"."};
  if (const char* data = std::getenv("RFDESK_DATA"); data && *data) {
    folders.emplace_back(data);
  } else {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
      folders.push_back(exe.parent_path());
      folders.push_back(exe.parent_path() / ".." / "share" / "rfdesk");
    }
  }
  for (const auto& folder : folders) {
    const std::string candidate = folder == "." ? name : (folder / name).string();
    if (auto found = find_file_nocase(candidate)) return found;
  }
  return std::nullopt;
}

std::optional<std::string> samples_folder() {
  namespace fs = std::filesystem;
  if (const char* data = std::getenv("RFDESK_DATA"); data && *data) return std::string(data);
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  // An executable /usr/bin/x gives /usr/share/rfdesk.
  return (exe.parent_path().parent_path() / "share" / "rfdesk").string();
}

}  // namespace rf
