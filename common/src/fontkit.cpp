#include "rf/fontkit.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_WINFONTS_H

#include <cctype>
#include <cstdio>

#include "rf/files.h"
#include "rf/numeric.h"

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

FacePtr open_face(void* library, const std::string& file, long index) {
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(lib(library), reinterpret_cast<const FT_Byte*>(file.data()),
                         static_cast<FT_Long>(file.size()), index, &face) != 0)
    return nullptr;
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
  probe.reset();

  int added = 0;
  for (long i = 0; i < faces && registered_count() < max_registered_; ++i) {
    FacePtr face = open_face(library_, *file, i);
    if (!face) continue;
    FT_WinFNT_HeaderRec header;
    // Only Windows raster faces: FreeType would read other formats too.
    if (FT_Get_WinFNT_Header(face.get(), &header) != 0) continue;
    if (header.pixel_height == 0 || header.pixel_height > kMaxCell || header.max_width > kMaxCell) continue;
    Registered r;
    r.file = file;
    r.index = i;
    r.face.name = face->family_name ? face->family_name : "";
    r.face.height = header.pixel_height;
    r.face.avg_width = header.avg_width;
    r.face.ascent = header.ascent;
    registered_.push_back(std::move(r));
    ++added;
  }
  return added;
}

bool FontKit::load_one(const Registered& r) {
  FacePtr face = open_face(library_, *r.file, r.index);
  if (!face || face->num_fixed_sizes < 1 || FT_Select_Size(face.get(), 0) != 0) return false;
  if (face->num_charmaps > 0) FT_Set_Charmap(face.get(), face->charmaps[0]);

  auto loaded = std::make_unique<Loaded>();
  loaded->face = r.face;
  const int height = r.face.height;
  for (int code = 0; code < 256; ++code) {
    // The character map of a raster face is its own 8-bit code; codes outside
    // its range give glyph 0, the face's default character.
    const FT_UInt index = FT_Get_Char_Index(face.get(), static_cast<FT_ULong>(code));
    if (FT_Load_Glyph(face.get(), index, FT_LOAD_DEFAULT) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP || bm.pixel_mode != FT_PIXEL_MODE_MONO) continue;
    const int w = static_cast<int>(bm.width);
    if (w > kMaxCell) continue;
    Glyph& g = loaded->glyphs[static_cast<std::size_t>(code)];
    g.width = w;
    g.advance = static_cast<int>(slot->advance.x >> 6);
    g.bits.assign(static_cast<std::size_t>(w * height), 0);
    // The bitmap's top row is the top of the character cell.
    const int top = r.face.ascent - slot->bitmap_top;
    for (int row = 0; row < static_cast<int>(bm.rows); ++row) {
      const int y = row + top;
      if (y < 0 || y >= height) continue;
      const unsigned char* src = bm.buffer + row * bm.pitch;
      for (int x = 0; x < w; ++x)
        if (src[x >> 3] & (0x80 >> (x & 7))) g.bits[static_cast<std::size_t>(y * w + x)] = 1;
    }
  }
  loaded_.push_back(std::move(*loaded));
  return true;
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
  int pen = x0;
  for (char ch : text) {
    const Glyph& g = font.glyphs[static_cast<unsigned char>(ch)];
    for (int row = 0; row < height && !g.bits.empty(); ++row)
      for (int col = 0; col < g.width; ++col)
        if (g.bits[static_cast<std::size_t>(row * g.width + col)]) fb.set(pen + col, y0 + row, color_);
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
