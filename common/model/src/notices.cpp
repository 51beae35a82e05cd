// SPDX-License-Identifier: MIT
#include "rf/model/notices.h"

#include <algorithm>
#include <cstdio>

namespace rf {

namespace {

// Keeps one process-wide list of notice lines, created on first use, that waits until a flush
// writes it to stderr and empties it.
std::vector<std::string>& lines() {
  static std::vector<std::string> all;
  return all;
}

}  // namespace

void add_notice(std::string line) {
  auto& all = lines();
  // Erasing an equal line first keeps entries unique and moves a repeat to the end: A, B, A
  // becomes B, A.
  all.erase(std::remove(all.begin(), all.end(), line), all.end());
  all.push_back(std::move(line));
}

const std::vector<std::string>& notices() { return lines(); }

void flush_notices(const char* program_name) {
  for (const auto& l : lines()) std::fprintf(stderr, "%s: %s\n", program_name ? program_name : "program", l.c_str());
  std::fflush(stderr);
  lines().clear();
}

std::string escaped(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    // Doubling the backslash keeps typed \x41 (out: \\x41) distinct from an escaped byte such as
    // 0xEA (out: \xea).
    if (b == '\\') {
      out += "\\\\";
    } else if (b >= 0x20 && b < 0x7F) {
      out.push_back(c);
    } else {
      out += "\\x";
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 15]);
    }
  }
  return out;
}

}  // namespace rf
