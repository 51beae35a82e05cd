// SPDX-License-Identifier: MIT
// Code page 437 and Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rf {

// The Unicode character a code page 437 byte shows as (0 -> blank, the
// control range as the PC's glyphs: 1 -> U+263A and so on).
char32_t cp437_to_unicode(std::uint8_t ch);
// The code page 437 byte of a Unicode character, or -1 when it has none.
int unicode_to_cp437(char32_t cp);
// Code page 437 text as UTF-8; CR, LF and form feed pass through as controls.
std::string cp437_to_utf8(std::string_view text);
// UTF-8 text (a file name from the file system) as code page 437: a
// character the code page lacks, and every byte that is no part of a valid
// UTF-8 sequence, becomes the replacement "?".
std::string utf8_to_cp437(std::string_view text, char replacement = '?');
// Appends one code point as UTF-8.
void append_utf8(std::string& out, char32_t cp);
// Bytes a UTF-8 character with this first byte takes (1 to 4); 0 for a byte
// that cannot start one.
int utf8_length(unsigned char lead);
// The character of a complete UTF-8 sequence; nullopt for a broken, overlong
// or surrogate one, or one of the wrong length.
std::optional<char32_t> decode_utf8(std::string_view bytes);

}  // namespace rf
