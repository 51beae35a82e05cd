// SPDX-License-Identifier: MIT
// The font kit: registers the raster faces of a Windows font file (.FON),
// loads some of them, and draws text with them on the graphics screen.
//
//   rf::FontKit fonts;
//   fonts.set_limits(12, 12);
//   fonts.register_fonts("helva.fon");
//   fonts.load_fonts("n1 / n2 / n3 /n4 / n5 / n6");
//   fonts.select_font(2);
//   fonts.set_color(14);
//   fonts.draw_text(con.graphics(), 245, 110, "RSH");
//
// With no font loaded, selecting and drawing do nothing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rf/model/framebuffer.h"
#include "rf/model/numeric.h"

struct FT_FaceRec_;

namespace rf {

// A face as the file describes it.
struct FontFace {
  std::string name;
  int height = 0;       // cell height in pixels
  int avg_width = 0;
  int ascent = 0;
};

// A glyph ready for drawing: its set pixels as runs along the rows of its
// cell (a cell is at most 255 pixels each way).
struct Glyph {
  struct Run {
    std::uint8_t row, x, length;
  };
  int width = 0;
  int advance = 0;
  std::vector<Run> runs;
};

// Where a drawn text ended.
struct TextEnd {
  Single x, y;
  int width = 0;
};

class FontKit {
 public:
  FontKit();
  ~FontKit();
  FontKit(const FontKit&) = delete;
  FontKit& operator=(const FontKit&) = delete;

  // Room for registered and loaded fonts; faces beyond it are left out.
  void set_limits(int max_registered, int max_loaded);

  // Registers the raster faces of a font file, in the order the file holds
  // them; returns how many were registered. A missing or unreadable file, or
  // one that is no Windows raster font, registers none.
  int register_fonts(const std::string& path);
  // The same for a file already in memory.
  int register_fonts_from_memory(std::string bytes);

  // Loads registered fonts by a load list: items separated by "/", each
  // "n<number>" naming a registered font (blanks and case ignored). Items
  // naming no registered font are skipped. Returns how many were loaded.
  int load_fonts(std::string_view wanted);

  // Selects loaded font n; a number above the count wraps: (n - 1) mod count + 1.
  void select_font(Num n);
  void set_color(Num colour);

  // Draws a text with the top-left corner of its first character cell at
  // (x, y); only the glyphs' set pixels are plotted. Returns the point after
  // the text and its width.
  TextEnd draw_text(Framebuffer& fb, Num x, Num y, std::string_view text) const;

  // Forgets every registered and loaded font.
  void release();

  int registered_count() const { return static_cast<int>(registered_.size()); }
  int loaded_count() const { return static_cast<int>(loaded_.size()); }
  int current_font() const { return current_; }  // 0 when none
  int color() const { return color_; }
  const FontFace& registered_face(int n) const { return registered_.at(static_cast<std::size_t>(n - 1)).face; }
  const FontFace& loaded_face(int n) const { return loaded_.at(static_cast<std::size_t>(n - 1)).face; }

 private:
  // The FreeType face stays open from registration on (it reads from file),
  // so loading a font costs no parsing and each glyph is made on first use.
  struct Registered {
    std::shared_ptr<const std::string> file;
    std::shared_ptr<FT_FaceRec_> ft;
    FontFace face;
  };
  struct Loaded {
    std::shared_ptr<const std::string> file;
    std::shared_ptr<FT_FaceRec_> ft;
    FontFace face;
    // The glyphs made so far, and for each code its place there plus one
    // (0 while not made).
    mutable std::vector<Glyph> glyphs;
    mutable std::array<std::uint16_t, 256> place{};
  };
  bool load_one(const Registered& r);
  // Valid until the next call for the same font.
  static const Glyph& glyph(const Loaded& font, unsigned char code);

  void* library_ = nullptr;  // FT_Library
  int max_registered_ = 10;
  int max_loaded_ = 10;
  std::vector<Registered> registered_;
  std::vector<Loaded> loaded_;
  int current_ = 0;
  int color_ = 15;
};

}  // namespace rf
