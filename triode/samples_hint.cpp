// SPDX-License-Identifier: MIT
#include "triode/samples_hint.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "rf/model/cp437.h"
#include "rf/files/data_folder.h"
#include "rf/files/files.h"
#include "rf/files/listing.h"
#include "rf/model/screen.h"

namespace fs = std::filesystem;

namespace triode {

namespace {

// Error codes stand in for exceptions here, so a folder that is absent or can't be read ends the
// loop at once and counts as one without tube files.
bool has_tube_file(const fs::path& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && rf::wildcard_match("*.TUB", it->path().filename().string())) return true;
  return false;
}

// At most `width` cells: a long path keeps its end, which names the folder.
std::string fitted(const std::string& text, std::size_t width) {
  if (text.size() <= width) return text;
  // The three dots count towards the width: at a width of 10, a 15-character path becomes the dots
  // and its last 7 characters. The width must be at least 3, since the subtraction is unsigned.
  return "..." + text.substr(text.size() - (width - 3));
}

}  // namespace

std::optional<std::string> sample_tube_folder() {
  const auto found = rf::samples_folder();
  if (!found) return std::nullopt;
  const fs::path folder = *found;
  if (!has_tube_file(folder)) return std::nullopt;
  std::error_code ec;
  const fs::path absolute = fs::absolute(folder, ec);
  // If the absolute path can't be formed, the folder is given as it was found. lexically_normal
  // only tidies the text, so it adds no further disk error.
  return (ec ? folder : absolute).lexically_normal().string();
}

void samples_hint(rf::Console& con) {
  if (has_tube_file(".")) return;
  con.color(14, 0);
  const auto samples = sample_tube_folder();
  if (!samples) {
    con.print_at(19, 3, "This folder has no tube files (*.TUB), and the suite's samples were not found.");
    return;
  }
  con.print_at(19, 3, "This folder has no tube files (*.TUB). The suite's sample tubes are in");
  con.print_at(20, 3, rf::utf8_to_cp437(fitted(*samples, rf::kCols - 4)));
  con.print_at(21, 3, "Copy them here, or start rfdesk4 here and press C to copy the samples.");
}

}  // namespace triode
