// SPDX-License-Identifier: MIT
#include "rf/terminal/terminal_keys.h"

#include "rf/model/cp437.h"

namespace rf {

int key_from_char(char32_t ch) {
  if (ch == U'\n' || ch == U'\r') return 13;
  if (ch == 127 || ch == 8) return 8;
  // Tab, Escape and the other control characters arrive as the PC gives them.
  if (ch < 32) return static_cast<int>(ch);
  const int b = unicode_to_cp437(ch);
  // The PC's pictures for the control codes (a typed note sign is 13) must not
  // act as Enter, Backspace and the like.
  if (b < 32 || b == 127) return 0;
  return b;
}

AfterEscape decode_after_escape(std::string_view after) {
  using Kind = AfterEscape::Kind;
  if (after.empty()) return {Kind::Escape, 0, 0};
  const auto first = static_cast<unsigned char>(after[0]);
  // A second Escape is a key of its own.
  if (first == 0x1B) return {Kind::Escape, 0, 0};
  if (after.size() > kMaxEscapeSequence) return {Kind::Ignored, 0, after.size()};
  if (first == '[') {
    // CSI: parameters, intermediates, one final byte.
    for (std::size_t i = 1; i < after.size(); ++i) {
      const auto b = static_cast<unsigned char>(after[i]);
      if (b >= 0x40 && b <= 0x7E) return {Kind::Ignored, 0, i + 1};
      if (b < 0x20 || b > 0x3F) return {Kind::Ignored, 0, i};  // broken: drop what came so far
    }
    return {Kind::More, 0, after.size()};
  }
  if (first == 'O') {
    if (after.size() < 2) return {Kind::More, 0, after.size()};
    return {Kind::Ignored, 0, 2};
  }
  if (first == ']' || first == 'P' || first == '_' || first == '^') {
    // OSC, DCS, APC, PM: up to BEL or the string terminator Esc backslash.
    for (std::size_t i = 1; i < after.size(); ++i) {
      if (after[i] == '\a') return {Kind::Ignored, 0, i + 1};
      if (after[i] == '\x1b' && i + 1 < after.size()) return {Kind::Ignored, 0, after[i + 1] == '\\' ? i + 2 : i};
    }
    return {Kind::More, 0, after.size()};
  }
  // Alt+key: the key, decoded as the terminal's UTF-8.
  const int n = utf8_length(first);
  if (n == 0) return {Kind::Ignored, 0, 1};
  if (after.size() < static_cast<std::size_t>(n)) {
    for (std::size_t i = 1; i < after.size(); ++i)
      if ((static_cast<unsigned char>(after[i]) & 0xC0) != 0x80) return {Kind::Ignored, 0, i};
    return {Kind::More, 0, after.size()};
  }
  const auto ch = decode_utf8(after.substr(0, static_cast<std::size_t>(n)));
  if (!ch) return {Kind::Ignored, 0, 1};
  return {Kind::Key, *ch, static_cast<std::size_t>(n)};
}

}  // namespace rf
