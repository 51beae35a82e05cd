// SPDX-License-Identifier: MIT
#include "rf/graphics/fontkit.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_WINFONTS_H
#include FT_MODULE_H

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "rf/files/files.h"
#include "rf/model/numeric.h"

namespace rf {

namespace {

// A face larger than this is no screen font; refusing it keeps a damaged file
// from asking for huge glyph tables.
constexpr int kMaxCell = 255;
constexpr std::size_t kMaxFontFile = 16u << 20;

FT_Library lib(void* p) { return static_cast<FT_Library>(p); }

struct FaceCloser {
  void operator()(FT_Face f) const { FT_Done_Face(f); }
};
using FacePtr = std::unique_ptr<FT_FaceRec_, FaceCloser>;

// With no driver, FreeType asks each of its drivers in turn whether the file
// is of its format.
FacePtr open_face(void* library, const std::string& file, long index, FT_Module driver = nullptr) {
  FT_Open_Args args{};
  args.flags = FT_OPEN_MEMORY | (driver ? FT_OPEN_DRIVER : 0);
  args.memory_base = reinterpret_cast<const FT_Byte*>(file.data());
  args.memory_size = static_cast<FT_Long>(file.size());
  args.driver = driver;
  FT_Face face = nullptr;
  if (FT_Open_Face(lib(library), &args, index, &face) != 0) return nullptr;
  return FacePtr(face);
}

}  // namespace

FontKit::FontKit() {
  FT_Library l = nullptr;
  if (FT_Init_FreeType(&l) == 0) library_ = l;
}

FontKit::~FontKit() {
  release();
  if (library_) FT_Done_FreeType(lib(library_));
}

void FontKit::set_limits(int max_registered, int max_loaded) {
  max_registered_ = max_registered;
  max_loaded_ = max_loaded;
}

int FontKit::register_fonts(const std::string& path) {
  // A font file is small; anything that cannot be read whole (a FIFO, a
  // device, a file too large) registers nothing.
  std::string bytes;
  try {
    bytes = read_regular_file(path, kMaxFontFile);
  } catch (const RunError&) {
    return 0;
  }
  return register_fonts_from_memory(std::move(bytes));
}

int FontKit::register_fonts_from_memory(std::string bytes) {
  if (!library_ || bytes.empty()) return 0;
  auto file = std::make_shared<const std::string>(std::move(bytes));
  FacePtr probe = open_face(library_, *file, -1);
  if (!probe) return 0;
  const long faces = probe->num_faces;
  // The drivers FreeType asks before its Windows font driver turn a file down
  // by its format alone, whatever the face index; so once that driver has
  // taken the file, each face goes straight to it. Asking them all again costs
  // more than reading the face.
  FT_Module winfnt = FT_Get_Module(lib(library_), "winfonts");
  if (reinterpret_cast<FT_Module>(probe->driver) != winfnt) winfnt = nullptr;
  probe.reset();

  int added = 0;
  for (long i = 0; i < faces && registered_count() < max_registered_; ++i) {
    FacePtr face = open_face(library_, *file, i, winfnt);
    if (!face) continue;
    FT_WinFNT_HeaderRec header;
    // Only Windows raster faces: FreeType would read other formats too.
    if (FT_Get_WinFNT_Header(face.get(), &header) != 0) continue;
    if (header.pixel_height == 0 || header.pixel_height > kMaxCell || header.max_width > kMaxCell) continue;
    Registered r;
    r.file = file;
    r.face.name = face->family_name ? face->family_name : "";
    r.face.height = header.pixel_height;
    r.face.avg_width = header.avg_width;
    r.face.ascent = header.ascent;
    r.ft = std::shared_ptr<FT_FaceRec_>(face.release(), FaceCloser());
    registered_.push_back(std::move(r));
    ++added;
  }
  return added;
}

bool FontKit::load_one(const Registered& r) {
  FT_Face face = r.ft.get();
  if (face->num_fixed_sizes < 1 || FT_Select_Size(face, 0) != 0) return false;
  if (face->num_charmaps > 0) FT_Set_Charmap(face, face->charmaps[0]);
  Loaded& loaded = loaded_.emplace_back();
  loaded.file = r.file;
  loaded.ft = r.ft;
  loaded.face = r.face;
  return true;
}

// A glyph FreeType cannot load, or that is no plain bitmap, stays empty: it
// draws nothing and does not advance.
const Glyph& FontKit::glyph(const Loaded& font, unsigned char code) {
  if (font.place[code]) return font.glyphs[font.place[code] - 1u];
  Glyph& g = font.glyphs.emplace_back();
  font.place[code] = static_cast<std::uint16_t>(font.glyphs.size());
  FT_Face face = font.ft.get();
  // The character map of a raster face is its own 8-bit code; codes outside
  // its range give glyph 0, the face's default character.
  const FT_UInt index = FT_Get_Char_Index(face, code);
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return g;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP || bm.pixel_mode != FT_PIXEL_MODE_MONO) return g;
  const int w = static_cast<int>(bm.width);
  if (w > kMaxCell) return g;
  const int height = font.face.height;
  g.width = w;
  g.advance = static_cast<int>(slot->advance.x >> 6);
  // The bitmap's top row is the top of the character cell.
  const int top = font.face.ascent - slot->bitmap_top;
  const auto set = [&](const unsigned char* src, int x) { return (src[x >> 3] & (0x80 >> (x & 7))) != 0; };
  for (int row = 0; row < static_cast<int>(bm.rows); ++row) {
    const int y = row + top;
    if (y < 0 || y >= height) continue;
    const unsigned char* src = bm.buffer + row * bm.pitch;
    for (int x = 0; x < w;) {
      if (!set(src, x)) {
        ++x;
        continue;
      }
      const int from = x;
      while (x < w && set(src, x)) ++x;
      g.runs.push_back({static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(x - from)});
    }
  }
  return g;
}

int FontKit::load_fonts(std::string_view wanted) {
  int added = 0;
  std::size_t start = 0;
  while (start <= wanted.size()) {
    const std::size_t slash = wanted.find('/', start);
    const std::string_view item =
        wanted.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    std::string compact;
    for (char ch : item)
      if (ch != ' ' && ch != '\t') compact += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (compact.size() >= 2 && compact.size() <= 6 && compact[0] == 'n' &&
        compact.find_first_not_of("0123456789", 1) == std::string::npos) {
      const int n = std::stoi(compact.substr(1));
      if (n >= 1 && n <= registered_count() && loaded_count() < max_loaded_ &&
          load_one(registered_[static_cast<std::size_t>(n - 1)]))
        ++added;
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  if (added > 0 && current_ == 0) current_ = 1;
  return added;
}

void FontKit::select_font(Num n) {
  const int count = loaded_count();
  if (count == 0) return;
  const int m = (cint(n) - 1) % count;
  current_ = (m < 0 ? m + count : m) + 1;
}

void FontKit::set_color(Num colour) { color_ = cint(colour); }

TextEnd FontKit::draw_text(Framebuffer& fb, Num x, Num y, std::string_view text) const {
  if (current_ == 0 || current_ > loaded_count()) return {Single(x), Single(y), 0};
  const Loaded& font = loaded_[static_cast<std::size_t>(current_ - 1)];
  const int x0 = cint(x), y0 = cint(y);
  const int height = font.face.height;
  const auto colour = static_cast<std::uint8_t>(color_ & 15);
  int pen = x0;
  for (char ch : text) {
    const Glyph& g = glyph(font, static_cast<unsigned char>(ch));
    for (const Glyph::Run run : g.runs) {
      const int row = y0 + run.row;
      if (row < 0 || row >= kGraphicsHeight) continue;
      const int from = std::max(pen + run.x, 0), to = std::min(pen + run.x + run.length, kGraphicsWidth);
      if (from < to)
        std::fill_n(fb.pixels.begin() + row * kGraphicsWidth + from, to - from, colour);
    }
    pen += g.advance;
  }
  if (!text.empty()) fb.texts.push_back({x0, y0, pen - x0, height, color_ & 15, std::string(text)});
  return {Single(Num(x) + (pen - x0)), Single(y), pen - x0};
}

void FontKit::release() {
  loaded_.clear();
  registered_.clear();
  current_ = 0;
}

}  // namespace rf
