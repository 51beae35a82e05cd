// SPDX-License-Identifier: MIT
// The console's directory listing, and the wildcard match it uses.
#pragma once

#include <string>
#include <string_view>

#include "rf/model/console.h"

namespace rf {

struct ListingOptions {
  // When nothing matches: true shows an empty listing instead of error 53.
  bool allow_empty = false;
};

// Writes the directory listing for a wildcard pattern ("*.TUB", "DATA/*.DAT")
// from the cursor: the directory, the 18-character entries, the free bytes.
// No match: error 53; a missing directory: error 76.
void directory_listing(Console& con, std::string_view pattern, ListingOptions opt = {});

// The 18-character entry of a name ("A       .TUB      "); a name or
// extension too long for its part ends in "~" ("LONGERN~.DAT      ").
std::string listing_entry(std::string_view name, bool is_dir);

// Whether a name matches a wildcard pattern (* and ?), ignoring case.
bool wildcard_match(std::string_view pattern, std::string_view name);

}  // namespace rf
