// SPDX-License-Identifier: MIT
#include "rf/model/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <clocale>
#include <cstring>
#include <cwchar>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// The C library's own code page 437 table, for the bytes it defines as
// characters (128..255); an independent check on ours.
std::vector<char32_t> iconv_upper_half() {
  iconv_t cd = iconv_open("UTF-32LE", "CP437");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::vector<char32_t> out;
  for (int b = 128; b < 256; ++b) {
    char in[1] = {static_cast<char>(b)};
    unsigned char u[4] = {};
    char* ip = in;
    char* op = reinterpret_cast<char*>(u);
    std::size_t il = 1, ol = 4;
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1)) {
      out.push_back(0);
      continue;
    }
    out.push_back(static_cast<char32_t>(u[0] | (u[1] << 8) | (u[2] << 16) | (u[3] << 24)));
  }
  iconv_close(cd);
  return out;
}

TEST(Cp437, UpperHalfMatchesTheCLibrary) {
  const auto ref = iconv_upper_half();
  if (ref.empty()) GTEST_SKIP() << "iconv has no CP437";
  for (int b = 128; b < 256; ++b)
    EXPECT_EQ(rf::cp437_to_unicode(static_cast<std::uint8_t>(b)), ref[static_cast<std::size_t>(b - 128)])
        << "byte " << b;
}

TEST(Cp437, GlyphsTheProgramsUse) {
  struct Case {
    int byte;
    char32_t cp;
  };
  const Case cases[] = {
      {0, U' '},        {1, U'\u263A'},   {2, U'\u263B'},   {3, U'\u2665'},   {7, U'\u2022'},
      {8, U'\u25D8'},   {10, U'\u25D9'},  {13, U'\u266A'},  {16, U'\u25BA'},  {24, U'\u2191'},
      {27, U'\u2190'},  {31, U'\u25BC'},  {32, U' '},       {65, U'A'},       {127, U'\u2302'},
      {179, U'\u2502'}, {186, U'\u2551'}, {187, U'\u2557'}, {188, U'\u255D'}, {196, U'\u2500'},
      {200, U'\u255A'}, {201, U'\u2554'}, {205, U'\u2550'}, {218, U'\u250C'}, {219, U'\u2588'},
      {220, U'\u2584'}, {221, U'\u258C'}, {222, U'\u2590'}, {223, U'\u2580'}, {230, U'\u00B5'},
      {234, U'\u03A9'}, {248, U'\u00B0'}, {253, U'\u00B2'}, {254, U'\u25A0'}, {255, U'\u00A0'},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rf::cp437_to_unicode(static_cast<std::uint8_t>(c.byte)), c.cp) << "byte " << c.byte;
}

TEST(Cp437, EveryByteButZeroComesBack) {
  std::set<char32_t> seen;
  for (int b = 1; b < 256; ++b) {
    const char32_t u = rf::cp437_to_unicode(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(seen.insert(u).second) << "byte " << b << " shares its glyph";
    EXPECT_EQ(rf::unicode_to_cp437(u), b) << "byte " << b;
  }
}

TEST(Cp437, UnicodeToCp437) {
  struct Case {
    char32_t cp;
    int byte;
  };
  const Case cases[] = {
      {U'\r', 13},       {U'\n', 10},       {U'\x1b', 27},     {U'~', 126},       {U'\x7f', 127},
      {U'\u00E9', 130},  {U'\u00BD', 171},  {U'\u2126', 234},  {U'\u03A9', 234},  {U'\u03BC', 230},
      {U'\u00B5', 230},  {U'\u03B2', 225},  {U'\u00DF', 225},  {U'\u2211', 228},  {U'\u00A0', 255},
      {U'\u20AC', -1},   {U'\u00C0', -1},   {U'\uFFFD', -1},   {U'\U0001F600', -1}, {0xD800, -1},
      {0x110000, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(rf::unicode_to_cp437(c.cp), c.byte) << "U+" << std::hex << static_cast<unsigned>(c.cp);
}

TEST(Cp437, TextToUtf8) {
  EXPECT_EQ(rf::cp437_to_utf8("\xC9\xCD\xBB"), "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97");  // ╔═╗
  EXPECT_EQ(rf::cp437_to_utf8("12.5 \xEA"), "12.5 \xCE\xA9");                              // Ω
  // Line ends and the form feed stay controls for the printer.
  EXPECT_EQ(rf::cp437_to_utf8("A\r\n\fB"), "A\r\n\fB");
  // Other control bytes are the PC's pictures, and 0 a blank.
  EXPECT_EQ(rf::cp437_to_utf8(std::string("\x01\x00\x09", 3)), "\xE2\x98\xBA \xE2\x97\x8B");
  EXPECT_EQ(rf::cp437_to_utf8(""), "");
}

TEST(Cp437, AppendUtf8) {
  struct Case {
    char32_t cp;
    const char* utf8;
  };
  const Case cases[] = {
      {U'A', "A"},
      {U'\u00E9', "\xC3\xA9"},
      {U'\u07FF', "\xDF\xBF"},
      {U'\u0800', "\xE0\xA0\x80"},
      {U'\u2588', "\xE2\x96\x88"},
      {U'\uFFFF', "\xEF\xBF\xBF"},
      {U'\U00010000', "\xF0\x90\x80\x80"},
      {U'\U0010FFFF', "\xF4\x8F\xBF\xBF"},
      {0xD800, "\xEF\xBF\xBD"},    // a lone surrogate is no character
      {0x110000, "\xEF\xBF\xBD"},  // beyond Unicode
  };
  for (const auto& c : cases) {
    std::string out = "x";
    rf::append_utf8(out, c.cp);
    EXPECT_EQ(out, std::string("x") + c.utf8) << "U+" << std::hex << static_cast<unsigned>(c.cp);
  }
}

// Whole sequences only, of the right length, in the shortest form, and of a
// character; what append_utf8 writes reads back.
TEST(Cp437, DecodeUtf8) {
  struct Case {
    std::string bytes;
    std::optional<char32_t> cp;
  };
  const Case cases[] = {
      {"A", U'A'},
      {"\x7F", U'\x7F'},
      {"\xC3\xA9", U'\u00E9'},
      {"\xE2\x96\x88", U'\u2588'},
      {"\xF4\x8F\xBF\xBF", U'\U0010FFFF'},
      {"", std::nullopt},
      {"\xC3", std::nullopt},              // cut short
      {"\xC3\xA9\x41", std::nullopt},      // one byte too many
      {"\xC3\x41", std::nullopt},          // no continuation byte
      {"\x80", std::nullopt},              // a continuation byte first
      {"\xC0\x80", std::nullopt},          // overlong, by its first byte
      {"\xE0\x9F\xBF", std::nullopt},      // overlong, by its value
      {"\xF0\x8F\xBF\xBF", std::nullopt},  // overlong, four bytes
      {"\xED\xA0\x80", std::nullopt},      // a surrogate
      {"\xF4\x90\x80\x80", std::nullopt},  // beyond Unicode
      {"\xF5\x80\x80\x80", std::nullopt},  // no first byte at all
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rf::decode_utf8(c.bytes), c.cp) << testing::PrintToString(c.bytes);
    if (c.cp) {
      EXPECT_EQ(rf::utf8_length(static_cast<unsigned char>(c.bytes[0])), static_cast<int>(c.bytes.size()));
    }
  }
  for (const char32_t cp : {U'\u0080', U'\u07FF', U'\u0800', U'\uFFFF', U'\U00010000', U'\U0010FFFF'}) {
    std::string s;
    rf::append_utf8(s, cp);
    EXPECT_EQ(rf::decode_utf8(s), cp);
  }
}

// The terminal gives each cell one column: a glyph of two columns, or of none,
// would shift the rest of its row.
TEST(Cp437, EveryGlyphTakesOneColumn) {
  const std::string old = std::setlocale(LC_CTYPE, nullptr);
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(rf::cp437_to_unicode(static_cast<std::uint8_t>(b)))), 1)
        << "byte " << b;
  std::setlocale(LC_CTYPE, old.c_str());
}

}  // namespace
