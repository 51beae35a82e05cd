// SPDX-License-Identifier: MIT
#include "rf/model/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace rf {
namespace {

// What each code page 437 byte looks like on a PC screen. The control range
// shows the PC's glyphs, 0 shows as a blank.
constexpr std::array<char32_t, 256> kGlyphs = {
    U' ',    U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ',    U'!',    U'"',    U'#',    U'$',    U'%',    U'&',    U'\'',
    U'(',    U')',    U'*',    U'+',    U',',    U'-',    U'.',    U'/',
    U'0',    U'1',    U'2',    U'3',    U'4',    U'5',    U'6',    U'7',
    U'8',    U'9',    U':',    U';',    U'<',    U'=',    U'>',    U'?',
    U'@',    U'A',    U'B',    U'C',    U'D',    U'E',    U'F',    U'G',
    U'H',    U'I',    U'J',    U'K',    U'L',    U'M',    U'N',    U'O',
    U'P',    U'Q',    U'R',    U'S',    U'T',    U'U',    U'V',    U'W',
    U'X',    U'Y',    U'Z',    U'[',    U'\\',   U']',    U'^',    U'_',
    U'`',    U'a',    U'b',    U'c',    U'd',    U'e',    U'f',    U'g',
    U'h',    U'i',    U'j',    U'k',    U'l',    U'm',    U'n',    U'o',
    U'p',    U'q',    U'r',    U's',    U't',    U'u',    U'v',    U'w',
    U'x',    U'y',    U'z',    U'{',    U'|',    U'}',    U'~',    U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

using Entry = std::pair<char32_t, std::uint8_t>;

// Characters people type for a PC glyph that Unicode spells twice: the ohm
// sign, beta for the sharp s, Greek mu for micro, n-ary sum and a few more.
constexpr std::array<Entry, 7> kAliases = {{
    {U'\u03B2', 225},  // beta
    {U'\u03BC', 230},  // Greek mu
    {U'\u2126', 234},  // ohm sign
    {U'\u00F8', 237},  // o with stroke, written for phi
    {U'\u2205', 237},  // empty set
    {U'\u2208', 238},  // element of
    {U'\u2211', 228},  // n-ary sum
}};

// Non-ASCII characters to bytes, sorted for binary search.
constexpr auto kReverse = [] {
  // The size must equal the number of entries added: 31 control glyphs, byte 127, 128 upper bytes
  // and the aliases, 167 in all. Unfilled slots would stay as zero entries and sort to the front.
  // Byte 0 is left out because its glyph is a plain space, which belongs to byte 32.
  std::array<Entry, 31 + 1 + 128 + kAliases.size()> table{};
  std::size_t n = 0;
  for (int b = 1; b < 32; ++b) table[n++] = {kGlyphs[static_cast<std::size_t>(b)], static_cast<std::uint8_t>(b)};
  // Byte 127 lies in the ASCII range but shows a non-ASCII glyph, U+2302, so it needs an entry of
  // its own.
  table[n++] = {kGlyphs[127], 127};
  for (int b = 128; b < 256; ++b)
    table[n++] = {kGlyphs[static_cast<std::size_t>(b)], static_cast<std::uint8_t>(b)};
  // Aliases work in one direction only: U+2126 becomes byte 234, which converts back to U+03A9.
  // Their code points must not occur in kGlyphs, or one character would have two entries.
  for (const auto& a : kAliases) table[n++] = a;
  // Pairs compare by code point first, which is the order the binary search in unicode_to_cp437
  // relies on.
  std::sort(table.begin(), table.end());
  return table;
}();

}  // namespace

// Gives the glyph for control bytes too, so 13 becomes U+266A rather than a carriage return;
// cp437_to_utf8 handles line controls before it looks up glyphs.
char32_t cp437_to_unicode(std::uint8_t ch) { return kGlyphs[ch]; }

// Returns -1 when the code page lacks the character. A result below 32 may come from an ASCII
// control or from a picture such as U+263A, which gives 1, so callers that print the byte must
// tell these apart.
int unicode_to_cp437(char32_t cp) {
  // ASCII, controls included, is the same in code page 437.
  if (cp < 0x80) return static_cast<int>(cp);
  // Byte 0 sorts before the stored bytes of the same code point, so the search lands on the
  // matching entry itself, not after it.
  const auto it = std::lower_bound(kReverse.begin(), kReverse.end(), Entry{cp, 0});
  if (it != kReverse.end() && it->first == cp) return it->second;
  return -1;
}

// The lead byte carries the length and the top bits, and each following byte carries six more.
// U+00E9 gives C3 A9, and U+2588 gives E2 96 88.
void append_utf8(std::string& out, char32_t cp) {
  // Surrogates and values past the Unicode range have no UTF-8 form; writing U+FFFD for them keeps
  // the output well formed.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Returns 0 for bytes that cannot start a character: 80 to BF are continuation bytes, C0 and C1
// could only begin overlong forms, and F5 upwards would pass U+10FFFF.
int utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The view must hold exactly one character; missing or extra bytes give no value.
std::optional<char32_t> decode_utf8(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const int n = utf8_length(lead);
  if (n == 0 || static_cast<std::size_t>(n) != bytes.size()) return std::nullopt;
  if (n == 1) return static_cast<char32_t>(lead);
  // The shift leaves just the payload bits of the lead byte: mask 1F for two bytes, 0F for three
  // and 07 for four.
  char32_t cp = static_cast<char32_t>(lead & (0x7F >> n));
  for (int i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | static_cast<char32_t>(b & 0x3F);
  }
  const char32_t lowest = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;  // shorter forms are overlong
  // Well-shaped sequences can still be invalid: E0 80 80 decodes to 0, below 0x800; ED A0 80 to
  // the surrogate D800; F4 90 80 80 to 0x110000.
  if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return cp;
}

std::string cp437_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (const char c : text) {
    const auto b = static_cast<std::uint8_t>(c);
    // These three keep their control meaning, so line and page breaks survive; other control bytes
    // turn into their glyphs.
    if (b == '\r' || b == '\n' || b == '\f') {
      out.push_back(c);
    } else {
      append_utf8(out, kGlyphs[b]);
    }
  }
  return out;
}

std::string utf8_to_cp437(std::string_view text, char replacement) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    const auto n = static_cast<std::size_t>(utf8_length(lead));
    // A character cut off by the end of the text counts as broken, so a final E2 82 gives two
    // replacements, one for each byte.
    const auto cp = n > 0 && i + n <= text.size() ? decode_utf8(text.substr(i, n)) : std::nullopt;
    if (!cp) {
      out.push_back(replacement);  // one broken byte, one mark; the next byte starts afresh
      ++i;
      continue;
    }
    // A valid character without a usable byte gives one replacement for its whole sequence, unlike
    // broken bytes. The -1 for unknown characters falls under the same test as the control
    // pictures.
    const int b = unicode_to_cp437(*cp);
    // Control pictures stay out of names: they would act on the screen.
    out.push_back(b >= 32 ? static_cast<char>(b) : replacement);
    i += n;
  }
  return out;
}

}  // namespace rf
