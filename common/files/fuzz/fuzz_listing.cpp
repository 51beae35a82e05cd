// SPDX-License-Identifier: MIT
// Wildcard patterns and names from outside: matching keeps its rules, a
// listing entry its width, and a listing of a folder raises only the
// listing's numbered errors.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "rf/files/file_names.h"
#include "rf/files/listing.h"
#include "rf/headless/headless.h"

namespace fs = std::filesystem;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// A folder of a few files to list, removed when the run ends.
const fs::path& folder() {
  static const fs::path dir = [] {
    const fs::path d = fs::temp_directory_path() / ("rf-fuzz-listing-" + std::to_string(::getpid()));
    fs::create_directories(d / "SUB.DIR");
    for (const char* name : {"A.TUB", "b.dat", "LONGNAME.TXT", "noext", ".hidden", "x.y.z"})
      std::ofstream(d / name) << "1\n";
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(folder(), ec);
    });
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = in.find('\n');
  const std::string_view pattern = in.substr(0, cut);
  const std::string_view name = cut == std::string_view::npos ? std::string_view() : in.substr(cut + 1);

  check(rf::wildcard_match("*", name));
  check(rf::wildcard_match(pattern, pattern) || pattern.find_first_of("*?") != std::string_view::npos);
  if (pattern.find_first_of("*?") == std::string_view::npos) {
    bool same = pattern.size() == name.size();
    for (std::size_t i = 0; same && i < name.size(); ++i) same = lower(pattern[i]) == lower(name[i]);
    check(rf::wildcard_match(pattern, name) == same);
  }
  // Every name is reached by its shown form, and a typed text by no other.
  if (name.find('\0') == std::string_view::npos) check(rf::file_system_name(rf::shown_file_name(name)) == name);
  if (const auto back = rf::file_system_name(name)) {
    const std::string again = rf::shown_file_name(*back);
    check(again.size() == name.size());
    for (std::size_t i = 0; i < name.size(); ++i) check(lower(again[i]) == lower(name[i]));
  }
  for (const bool dir : {false, true}) {
    const std::string entry = rf::listing_entry(name, dir);
    check(entry.size() >= 18);
    if (name.find('\\') == std::string_view::npos) {
      check(entry.substr(entry.size() - 6) == (dir ? "<DIR> " : "      "));
    } else {
      // An escaped name may take the cell's blanks, but one stays before the next.
      check(entry.back() == ' ' && (!dir || entry.find("<DIR>") != std::string::npos));
    }
  }

  // Listing inside the scratch folder only; names that climb out are left.
  if (pattern.find("..") != std::string_view::npos || pattern.find('\0') != std::string_view::npos) return 0;
  rf::HeadlessBackend b;
  rf::Console con(b);
  try {
    rf::directory_listing(con, folder().string() + "/" + std::string(pattern));
  } catch (const rf::RunError& e) {
    check(e.number() == rf::err::file_not_found || e.number() == rf::err::path_not_found ||
          e.number() == rf::err::path_file_access_error || e.number() == rf::err::bad_file_name);
  }
  return 0;
}
