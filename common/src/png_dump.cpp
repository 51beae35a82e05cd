#include "rf/png_dump.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "rf/notices.h"

namespace rf {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// libpng reports errors by longjmp; keep no C++ objects with destructors
// alive between setjmp and the calls that may jump.
bool write_rows(std::FILE* f, const Framebuffer& fb) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    palette[i].red = kPalette[static_cast<std::size_t>(i)].r;
    palette[i].green = kPalette[static_cast<std::size_t>(i)].g;
    palette[i].blue = kPalette[static_cast<std::size_t>(i)].b;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, kGraphicsWidth, kGraphicsHeight, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  for (int y = 0; y < kGraphicsHeight; ++y) {
    // libpng takes a non-const row pointer but only reads it.
    auto* row = const_cast<png_bytep>(&fb.pixels[static_cast<std::size_t>(y * kGraphicsWidth)]);
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool write_png(const Framebuffer& fb, const std::string& path) {
  const std::string temp = path + ".tmp";
  bool ok = false;
  {
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(temp.c_str(), "wb"));
    if (!f) return false;
    ok = write_rows(f.get(), fb);
    ok = (std::fflush(f.get()) == 0) && ok;
  }
  std::error_code ec;
  if (ok) std::filesystem::rename(temp, path, ec);
  if (!ok || ec) {
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

bool dump_page_png(const Framebuffer& fb, std::string_view name) {
  const char* dir = std::getenv("RFDESK_PNG_DIR");
  if (!dir || !*dir) return false;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const std::string path = (std::filesystem::path(dir) / (std::string(name) + ".png")).string();
  errno = 0;
  if (!ec && write_png(fb, path)) return true;
  const int e = ec ? ec.value() : errno;
  add_notice("RFDESK_PNG_DIR=" + escaped(dir) + ": cannot write " + escaped(path) +
             (e != 0 ? std::string(": ") + std::strerror(e) : std::string()));
  return false;
}

}  // namespace rf
