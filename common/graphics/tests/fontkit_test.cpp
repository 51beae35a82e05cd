// SPDX-License-Identifier: MIT
#include "rf/graphics/fontkit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;

// Two faces, written by tools/make_fon.py --fixture: 5 x 8 (FNT 2.00) and
// 9 x 16 (FNT 3.00). Every glyph but the blank is a top bar and a left bar.
const std::string kFixture = (fs::path(__FILE__).parent_path() / "data" / "fontkit_fixture.fon").string();

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int count_colour(const rf::Framebuffer& fb, int c) {
  int n = 0;
  for (auto p : fb.pixels) n += p == c;
  return n;
}

TEST(FontKit, RegistersBothFaceVersionsInFileOrder) {
  rf::FontKit kit;
  kit.set_limits(12, 12);
  ASSERT_EQ(kit.register_fonts(kFixture), 2);
  EXPECT_EQ(kit.registered_face(1).height, 8);
  EXPECT_EQ(kit.registered_face(1).avg_width, 5);
  EXPECT_EQ(kit.registered_face(2).height, 16);
  EXPECT_EQ(kit.registered_face(2).avg_width, 9);
  EXPECT_EQ(kit.registered_face(2).name, "Fixture 9x16");
}

TEST(FontKit, DrawsTopLeftAtThePointAndOnlySetPixels) {
  rf::FontKit kit;
  kit.register_fonts(kFixture);
  ASSERT_EQ(kit.load_fonts("n1 / n2"), 2);
  struct Case {
    int font, w, h;
  };
  for (const Case c : {Case{1, 5, 8}, Case{2, 9, 16}}) {
    SCOPED_TRACE(c.font);
    rf::Framebuffer fb;
    fb.clear(1);
    kit.select_font(c.font);
    kit.set_color(14);
    const rf::TextEnd end = kit.draw_text(fb, 100, 50, "AB C");
    EXPECT_EQ(end.width, 4 * c.w);
    EXPECT_EQ(end.x.value(), 100.0f + static_cast<float>(4 * c.w));
    EXPECT_EQ(end.y.value(), 50.0f);
    for (int ch : {0, 1, 3}) {  // the blank (2) draws nothing
      const int x0 = 100 + ch * c.w;
      EXPECT_EQ(fb.get(x0, 50), 14);                // top-left corner of the cell
      EXPECT_EQ(fb.get(x0 + c.w - 1, 50), 14);      // end of the top bar
      EXPECT_EQ(fb.get(x0, 50 + c.h - 1), 14);      // foot of the left bar
      EXPECT_EQ(fb.get(x0 + 1, 51), 1);             // background shows through
    }
    EXPECT_EQ(fb.get(99, 50), 1);
    EXPECT_EQ(fb.get(100, 49), 1);
    EXPECT_EQ(fb.get(100, 50 + c.h), 1);
    EXPECT_EQ(fb.get(100 + 2 * c.w, 50), 1);  // the blank
    EXPECT_EQ(count_colour(fb, 14), 3 * (c.w + c.h - 1));
  }
}

TEST(FontKit, RealCoordinatesRoundHalvesToEven) {
  rf::FontKit kit;
  kit.register_fonts(kFixture);
  kit.load_fonts("n1");
  rf::Framebuffer fb;
  kit.draw_text(fb, 10.5, 20.5, "A");  // to (10, 20)
  EXPECT_EQ(fb.get(10, 20), 15);
  EXPECT_EQ(fb.get(11, 21), 0);
  kit.draw_text(fb, 31.5, 40.4, "A");  // to (32, 40)
  EXPECT_EQ(fb.get(32, 40), 15);
  EXPECT_EQ(fb.get(31, 40), 0);
}

TEST(FontKit, LoadSpecificationPicksAndOrders) {
  struct Case {
    const char* wanted;
    int loaded;
    int first_height;  // of loaded font 1
  };
  const Case cases[] = {
      {"n1 / n2 / n3 /n4 / n5 / n6", 2, 8},  // names beyond the file are skipped
      {"n2/n1", 2, 16},
      {" N2 ", 1, 16},
      {"n2 / x / n0 / n7 / 5", 1, 16},
      {"n2 / n2", 2, 16},  // one face, loaded twice
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted);
    rf::FontKit kit;
    kit.register_fonts(kFixture);
    EXPECT_EQ(kit.load_fonts(c.wanted), c.loaded);
    if (c.loaded) {
      EXPECT_EQ(kit.loaded_face(1).height, c.first_height);
    }
  }
}

TEST(FontKit, SelectWrapsOverTheLoadedFonts) {
  rf::FontKit kit;
  kit.register_fonts(kFixture);
  kit.load_fonts("n1/n2");
  const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {3, 1}, {4, 2}, {7, 1}};
  for (auto [n, want] : cases) {
    kit.select_font(n);
    EXPECT_EQ(kit.current_font(), want) << n;
  }
}

TEST(FontKit, LimitsCapRegisteredAndLoadedFonts) {
  rf::FontKit kit;
  kit.set_limits(1, 12);
  EXPECT_EQ(kit.register_fonts(kFixture), 1);
  rf::FontKit kit2;
  kit2.set_limits(12, 1);
  kit2.register_fonts(kFixture);
  EXPECT_EQ(kit2.load_fonts("n1/n2"), 1);
}

TEST(FontKit, WithoutFontsSelectAndDrawDoNothing) {
  const std::string garbage = "MZ this is no font at all";
  struct Case {
    const char* what;
    std::function<int(rf::FontKit&)> reg;
  };
  const Case cases[] = {
      {"missing file", [](rf::FontKit& k) { return k.register_fonts("/nonexistent/helva.fon"); }},
      {"a folder", [](rf::FontKit& k) { return k.register_fonts("/tmp"); }},
      {"not a font", [&](rf::FontKit& k) { return k.register_fonts_from_memory(garbage); }},
      {"empty", [](rf::FontKit& k) { return k.register_fonts_from_memory(""); }},
      {"cut short", [](rf::FontKit& k) { return k.register_fonts_from_memory(read_all(kFixture).substr(0, 700)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rf::FontKit kit;
    EXPECT_EQ(c.reg(kit), 0);
    EXPECT_EQ(kit.load_fonts("n1 / n2 / n3 /n4 / n5 / n6"), 0);
    kit.select_font(2);
    kit.set_color(14);
    rf::Framebuffer fb;
    const auto end = kit.draw_text(fb, 10, 10, "RSH");
    EXPECT_EQ(end.width, 0);
    EXPECT_EQ(count_colour(fb, 0), rf::kGraphicsWidth * rf::kGraphicsHeight);
  }
}

TEST(FontKit, ReleaseForgetsEveryFont) {
  rf::FontKit kit;
  kit.register_fonts(kFixture);
  kit.load_fonts("n1");
  rf::Framebuffer before;
  kit.draw_text(before, 10, 10, "A");
  kit.release();
  EXPECT_EQ(kit.registered_count(), 0);
  EXPECT_EQ(kit.loaded_count(), 0);
  rf::Framebuffer fb;
  kit.draw_text(fb, 10, 10, "A");
  EXPECT_EQ(count_colour(fb, 0), rf::kGraphicsWidth * rf::kGraphicsHeight);
  // The same file again works as the first time.
  ASSERT_EQ(kit.register_fonts(kFixture), 2);
  ASSERT_EQ(kit.load_fonts("n2"), 1);
  EXPECT_EQ(kit.draw_text(fb, 10, 10, "A").width, 9);
  EXPECT_EQ(fb.get(10, 10), 15);
}

TEST(FontKit, TextRunningOffTheScreenIsClipped) {
  rf::FontKit kit;
  kit.register_fonts(kFixture);
  kit.load_fonts("n2");
  rf::Framebuffer fb;
  kit.draw_text(fb, 636, 345, "AAAA");
  kit.draw_text(fb, -5, 2, "A");  // its left bar is off the screen, part of its top bar is not
  EXPECT_EQ(fb.get(639, 345), 15);
  EXPECT_EQ(fb.get(636, 349), 15);
  EXPECT_EQ(fb.get(0, 2), 15);
  EXPECT_EQ(fb.get(3, 2), 15);
  EXPECT_EQ(fb.get(4, 2), 0);
  EXPECT_EQ(fb.get(0, 3), 0);
}

// --- a font file written byte by byte -----------------------------------------
//
// The smallest .FON the format allows, laid out here field by field, so that the
// kit is checked against the format itself and not only against our own writer:
// an MZ stub whose e_lfanew points at an NE header, the NE resource table with
// one RT_FONT resource, and that resource, a raster FNT of version 2.00 or 3.00
// with three rows and the two glyphs 'A' and 'B'.

void put16(std::string& b, std::size_t at, unsigned v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& b, std::size_t at, unsigned long v) {
  put16(b, at, static_cast<unsigned>(v & 0xFFFF));
  put16(b, at + 2, static_cast<unsigned>(v >> 16));
}

// 'A' is 3 wide:   'B' is 10 wide, so that it takes two bytes of each row:
//   X.X              X........X
//   .X.              .X......X.
//   XXX              XXXXXXXXXX
// FNT bitmaps run in columns of bytes: all rows of the first 8 pixels, then
// all rows of the next 8; the top bit of a byte is its leftmost pixel.
const unsigned char kBitsA[] = {0xA0, 0x40, 0xE0};
const unsigned char kBitsB[] = {0x80, 0x40, 0xFF, /* next column */ 0x40, 0x80, 0xC0};

// With a_beyond_file, the table sends 'A' to a bitmap past the end of the
// resource, which FreeType refuses to read.
std::string tiny_fon(int version, bool a_beyond_file = false) {
  const bool v3 = version == 3;
  // The FNT resource.
  const std::size_t header = v3 ? 148 : 118;  // the fixed part of the FNT header
  const std::size_t entry = v3 ? 6 : 4;       // char table entry: width (2), bitmap offset (2, or 4 in 3.00)
  const std::size_t table = header;           // entries for 'A', 'B' and the closing absolute space
  const std::size_t bits_a = table + 3 * entry, bits_b = bits_a + 3, bits_space = bits_b + 6;
  const std::size_t face_name = bits_space + 3;
  const std::string name = "Tiny";
  const std::size_t fnt_size = face_name + name.size() + 1;
  std::string fnt(fnt_size, '\0');
  put16(fnt, 0, v3 ? 0x0300 : 0x0200);  // dfVersion
  put32(fnt, 2, fnt_size);              // dfSize
  fnt.replace(6, 12, "hand-written");   // dfCopyright, 60 bytes
  put16(fnt, 66, 0);                    // dfType: raster
  put16(fnt, 68, 2);                    // dfPoints
  put16(fnt, 70, 96);                   // dfVertRes
  put16(fnt, 72, 96);                   // dfHorizRes
  put16(fnt, 74, 2);                    // dfAscent: baseline under row 2
  put16(fnt, 76, 0);                    // dfInternalLeading
  put16(fnt, 78, 0);                    // dfExternalLeading
  // 80 dfItalic, 81 dfUnderline, 82 dfStrikeOut: 0
  put16(fnt, 83, 400);                  // dfWeight
  fnt[85] = 0;                          // dfCharSet: ANSI
  put16(fnt, 86, 0);                    // dfPixWidth: 0, the glyphs' widths differ
  put16(fnt, 88, 3);                    // dfPixHeight
  fnt[90] = 0x20;                       // dfPitchAndFamily: variable pitch, Swiss
  put16(fnt, 91, 3);                    // dfAvgWidth
  put16(fnt, 93, 10);                   // dfMaxWidth
  fnt[95] = 'A';                        // dfFirstChar
  fnt[96] = 'B';                        // dfLastChar
  fnt[97] = 1;                          // dfDefaultChar, counted from dfFirstChar: 'B'
  fnt[98] = 0;                          // dfBreakChar
  put16(fnt, 99, 2);                    // dfWidthBytes
  put32(fnt, 101, 0);                   // dfDevice
  put32(fnt, 105, face_name);           // dfFace
  put32(fnt, 109, 0);                   // dfBitsPointer
  put32(fnt, 113, bits_a);              // dfBitsOffset
  // 117 dfReserved; 3.00 goes on with dfFlags (118), dfAspace, dfBspace,
  // dfCspace (122, 124, 126), dfColorPointer (128) and 16 reserved bytes.
  if (v3) put32(fnt, 118, 0x0002);      // DFF_PROPORTIONAL
  const std::pair<unsigned, std::size_t> glyphs[] = {
      {3, a_beyond_file ? fnt_size + 64 : bits_a}, {10, bits_b}, {3, bits_space}};
  for (std::size_t i = 0; i < 3; ++i) {
    put16(fnt, table + i * entry, glyphs[i].first);
    if (v3) put32(fnt, table + i * entry + 2, glyphs[i].second);
    else put16(fnt, table + i * entry + 2, static_cast<unsigned>(glyphs[i].second));
  }
  fnt.replace(bits_a, 3, reinterpret_cast<const char*>(kBitsA), 3);
  fnt.replace(bits_b, 6, reinterpret_cast<const char*>(kBitsB), 6);
  fnt.replace(face_name, name.size(), name);

  // The executable around it, resources aligned to 16 bytes (shift 4).
  const std::size_t ne = 0x40, restab = 0x40, resident_names = restab + 24, font_at = 0xA0;
  const std::size_t font_units = (fnt_size + 15) / 16;
  std::string b(font_at + font_units * 16, '\0');
  b[0] = 'M';                           // MZ stub: e_magic
  b[1] = 'Z';
  put32(b, 0x3C, ne);                   // e_lfanew: where the NE header starts
  b[ne] = 'N';                          // NE header: ne_magic
  b[ne + 1] = 'E';
  put16(b, ne + 0x24, restab);          // ne_rsrctab, from the NE header
  put16(b, ne + 0x26, resident_names);  // ne_restab, from the NE header
  const std::size_t rt = ne + restab;   // the resource table:
  put16(b, rt, 4);                      //   rscAlignShift
  put16(b, rt + 2, 0x8008);             //   TYPEINFO: rtTypeID RT_FONT (8 | 0x8000)
  put16(b, rt + 4, 1);                  //     rtResourceCount
  // rt + 6: rtReserved (4 bytes)
  put16(b, rt + 10, static_cast<unsigned>(font_at >> 4));  //   NAMEINFO: rnOffset, in 16-byte units
  put16(b, rt + 12, static_cast<unsigned>(font_units));    //     rnLength, in 16-byte units
  put16(b, rt + 14, 0x1C30);            //     rnFlags: moveable, pure, preload
  put16(b, rt + 16, 0x8001);            //     rnID: integer id 1
  // rt + 18: rnHandle, rnUsage; rt + 22: rtTypeID 0 ends the table
  b.replace(ne + resident_names, 5, "\x04TINY");  // resident names: the module name
  b.replace(font_at, fnt_size, fnt);
  return b;
}

// The pixels from (x, y) over w x 3 as rows of 'X' and '.'.
std::string picture(const rf::Framebuffer& fb, int x, int y, int w) {
  std::string rows;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < w; ++c) rows += fb.get(x + c, y + r) == 14 ? 'X' : '.';
    rows += '\n';
  }
  return rows;
}

TEST(FontKit, ReadsAHandWrittenFontFile) {
  for (int version : {2, 3}) {
    SCOPED_TRACE(version);
    rf::FontKit kit;
    ASSERT_EQ(kit.register_fonts_from_memory(tiny_fon(version)), 1);
    EXPECT_EQ(kit.registered_face(1).name, "Tiny");
    EXPECT_EQ(kit.registered_face(1).height, 3);
    EXPECT_EQ(kit.registered_face(1).avg_width, 3);
    EXPECT_EQ(kit.registered_face(1).ascent, 2);
    ASSERT_EQ(kit.load_fonts("n1"), 1);
    kit.set_color(14);

    // One blank column around the text shows nothing is drawn beyond the cells.
    rf::Framebuffer fb;
    const rf::TextEnd end = kit.draw_text(fb, 10, 20, "AB");
    EXPECT_EQ(end.width, 13);
    EXPECT_EQ(picture(fb, 9, 20, 15),
              ".X.XX........X.\n"
              "..X..X......X..\n"
              ".XXXXXXXXXXXXX.\n");
    EXPECT_EQ(picture(fb, 9, 19, 15).substr(0, 15), "...............");  // the row above
    EXPECT_EQ(picture(fb, 9, 23, 15).substr(0, 15), "...............");  // the row below

    // A code outside 'A' to 'B' draws the default character, 'B'.
    rf::Framebuffer other;
    EXPECT_EQ(kit.draw_text(other, 10, 20, "z").width, 10);
    EXPECT_EQ(picture(other, 10, 20, 10),
              "X........X\n"
              ".X......X.\n"
              "XXXXXXXXXX\n");
  }
}

TEST(FontKit, AGlyphFreeTypeCannotReadDrawsNothingAndTakesNoRoom) {
  for (int version : {2, 3}) {
    SCOPED_TRACE(version);
    rf::FontKit kit;
    ASSERT_EQ(kit.register_fonts_from_memory(tiny_fon(version, true)), 1);
    ASSERT_EQ(kit.load_fonts("n1"), 1);
    kit.set_color(14);
    rf::Framebuffer fb;
    // 'A' again after 'B': it fails alike every time it is asked for.
    const rf::TextEnd end = kit.draw_text(fb, 10, 20, "ABA");
    EXPECT_EQ(end.width, 10);
    EXPECT_EQ(picture(fb, 9, 20, 12),
              ".X........X.\n"
              "..X......X..\n"
              ".XXXXXXXXXX.\n");
    ASSERT_EQ(fb.texts.size(), 1u);
    EXPECT_EQ(fb.texts[0].width, 10);
  }
}

}  // namespace
