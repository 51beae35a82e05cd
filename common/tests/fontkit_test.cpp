#include "rf/fontkit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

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
  kit.release();
  EXPECT_EQ(kit.registered_count(), 0);
  EXPECT_EQ(kit.loaded_count(), 0);
  rf::Framebuffer fb;
  kit.draw_text(fb, 10, 10, "A");
  EXPECT_EQ(count_colour(fb, 0), rf::kGraphicsWidth * rf::kGraphicsHeight);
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

}  // namespace
