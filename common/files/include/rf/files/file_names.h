// SPDX-License-Identifier: MIT
// File names between the file system (UTF-8 bytes) and the code page 437
// text the programs show and the user types.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rf {

// The name as code page 437 text. A character the code page shows is itself;
// anything else is written with a backslash, so that no two names look alike:
//   \\        a backslash
//   \65E5     a character up to U+FFFF (four hex digits)
//   \+01F600  a character above it (six hex digits)
//   \xFF      a byte that is no part of a UTF-8 character
std::string shown_file_name(std::string_view fs_name);

// The file system name of a shown (typed) name: the inverse of
// shown_file_name. Hex digits and the "x" may be of either case; any other
// use of a backslash, or an escape for a character the code page shows
// itself, is no name (nullopt), so each text reaches at most one file.
std::optional<std::string> file_system_name(std::string_view shown);

}  // namespace rf
