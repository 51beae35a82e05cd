// SPDX-License-Identifier: MIT
#include "rf/files/file_names.h"

#include <algorithm>
#include <cstdint>

#include "rf/model/cp437.h"

namespace rf {

namespace {

constexpr char kEscape = '\\';

void append_hex(std::string& out, std::uint32_t value, int digits) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int i = digits - 1; i >= 0; --i) out.push_back(kHex[(value >> (4 * i)) & 0xF]);
}

// The value of `digits` hex digits at `at`, or nullopt.
std::optional<std::uint32_t> read_hex(std::string_view s, std::size_t at, int digits) {
  if (at + static_cast<std::size_t>(digits) > s.size()) return std::nullopt;
  std::uint32_t v = 0;
  for (int i = 0; i < digits; ++i) {
    const char c = s[at + static_cast<std::size_t>(i)];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else return std::nullopt;
    v = (v << 4) | static_cast<std::uint32_t>(d);
  }
  return v;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

}  // namespace

std::string shown_file_name(std::string_view fs_name) {
  std::string out;
  out.reserve(fs_name.size());
  std::size_t i = 0;
  while (i < fs_name.size()) {
    const auto lead = static_cast<unsigned char>(fs_name[i]);
    const auto n = static_cast<std::size_t>(utf8_length(lead));
    const auto cp = n > 0 && i + n <= fs_name.size() ? decode_utf8(fs_name.substr(i, n)) : std::nullopt;
    if (!cp) {
      out += "\\x";
      append_hex(out, lead, 2);
      ++i;
      continue;
    }
    const std::string_view seq = fs_name.substr(i, n);
    i += n;
    if (*cp == static_cast<char32_t>(kEscape)) {
      out += "\\\\";
      continue;
    }
    // Shown as a byte only where typing that byte gives these very bytes
    // back: two characters with one glyph (ohm and omega) must not meet, and
    // control pictures would act on the screen.
    const int b = unicode_to_cp437(*cp);
    if (b >= 32 && cp437_to_utf8(std::string(1, static_cast<char>(b))) == seq) {
      out.push_back(static_cast<char>(b));
    } else if (*cp <= 0xFFFF) {
      out.push_back(kEscape);
      append_hex(out, *cp, 4);
    } else {
      out += "\\+";
      append_hex(out, *cp, 6);
    }
  }
  return out;
}

std::optional<std::string> file_system_name(std::string_view shown) {
  std::string out;
  out.reserve(shown.size() + shown.size() / 2);
  std::size_t i = 0;
  while (i < shown.size()) {
    const char c = shown[i];
    if (c != kEscape) {
      out += cp437_to_utf8(shown.substr(i, 1));
      ++i;
      continue;
    }
    const char kind = i + 1 < shown.size() ? shown[i + 1] : '\0';
    if (kind == kEscape) {
      out.push_back(kEscape);
      i += 2;
    } else if (kind == 'x' || kind == 'X') {
      const auto v = read_hex(shown, i + 2, 2);
      if (!v) return std::nullopt;
      out.push_back(static_cast<char>(*v));
      i += 4;
    } else {
      const bool wide = kind == '+';
      const auto v = read_hex(shown, i + (wide ? 2 : 1), wide ? 6 : 4);
      if (!v || *v == 0 || *v > 0x10FFFF || (*v >= 0xD800 && *v <= 0xDFFF)) return std::nullopt;
      append_utf8(out, static_cast<char32_t>(*v));
      i += wide ? 8 : 5;
    }
  }
  // Only the form the listing shows: "\0041" is no second name for "A", and
  // "\xE6\x97\xA5" none for "\65E5".
  const std::string again = shown_file_name(out);
  const bool same = again.size() == shown.size() &&
                    std::equal(again.begin(), again.end(), shown.begin(),
                               [](char x, char y) { return lower(x) == lower(y); });
  if (!same) return std::nullopt;
  return out;
}

}  // namespace rf
