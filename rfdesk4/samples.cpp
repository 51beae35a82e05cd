// SPDX-License-Identifier: MIT
#include "samples.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "devfile/device_file.h"
#include "rf/files/data_folder.h"
#include "rf/files/listing.h"
#include "rf/model/numeric.h"

namespace fs = std::filesystem;

namespace rfdesk4 {

namespace {

bool has_file_like(const fs::path& folder, const char* pattern) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && rf::wildcard_match(pattern, it->path().filename().string())) return true;
  }
  return false;
}

bool is_sample(const fs::directory_entry& e) {
  std::error_code ec;
  const std::string name = e.path().filename().string();
  if (e.is_directory(ec)) return rf::wildcard_match("DATA", name);
  return e.is_regular_file(ec) && (rf::wildcard_match("*.TUB", name) || rf::wildcard_match("DAT.CFG", name));
}

int copy_missing(const fs::path& from, const fs::path& to) {
  int copied = 0;
  if (fs::is_directory(from)) {
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(from)) copied += copy_missing(e.path(), to / e.path().filename());
  } else if (fs::is_regular_file(from) && !fs::exists(fs::symlink_status(to))) {
    fs::copy_file(from, to);
    ++copied;
  }
  return copied;
}

}  // namespace

std::optional<std::string> sample_folder() {
  const auto found = rf::samples_folder();
  if (!found) return std::nullopt;
  const fs::path folder = *found;
  if (!has_file_like(folder, "*.TUB")) return std::nullopt;
  return folder.string();
}

bool folder_lacks_data() {
  if (has_file_like(".", "*.TUB") || has_file_like(".", "*.DAT")) return false;
  try {
    const std::string prefix = devfile::read_data_prefix();
    if (!prefix.empty() && has_file_like(prefix, "*.DAT")) return false;
  } catch (const rf::RunError&) {
    // No readable DAT.CFG: no data folder to look in.
  }
  return true;
}

int copy_samples(const std::string& from) {
  int copied = 0;
  for (const auto& e : fs::directory_iterator(from))
    if (is_sample(e)) copied += copy_missing(e.path(), fs::path(".") / e.path().filename());
  return copied;
}

}  // namespace rfdesk4
