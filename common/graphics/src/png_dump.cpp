// SPDX-License-Identifier: MIT
#include "rf/graphics/png_dump.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "rf/files/atomic_file.h"
#include "rf/model/notices.h"

namespace rf {

namespace {

// libpng's writes, appended to a string.
void append_png_bytes(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  try {
    out->append(reinterpret_cast<const char*>(data), n);
  } catch (...) {
    // An exception must not unwind through libpng's C code, so a failed append becomes a libpng
    // error, which jumps to the setjmp in png_bytes and gives an empty result.
    png_error(png, "out of memory");
  }
}
// The bytes are already in memory. A null flush function would make libpng fall back on its own,
// which takes the I/O pointer for a FILE.
void flush_nothing(png_structp) {}

// Why the last write_png failed.
std::string& write_error_reason() {
  static std::string reason;
  return reason;
}

}  // namespace

// Fast rather than small: a page is mostly long runs that the quickest level
// already packs to a few kilobytes. libpng reports errors by longjmp; no C++
// object is made between setjmp and the calls that may jump.
std::string png_bytes(const IndexImage& img) {
  std::string out;
  // Two pixels share a byte, and an odd width rounds up: 5 pixels need 3 bytes.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(img.width + 1) / 2);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return {};
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return {};
  }
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    palette[i].red = kPalette[static_cast<std::size_t>(i)].r;
    palette[i].green = kPalette[static_cast<std::size_t>(i)].g;
    palette[i].blue = kPalette[static_cast<std::size_t>(i)].b;
  }
  // setjmp returns zero at first and nonzero after a libpng error. The partial output is then
  // dropped, because write_png knows a failure by the empty string.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    out.clear();
    return out;
  }
  png_set_write_fn(png, &out, append_png_bytes, flush_nothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(img.width), static_cast<png_uint_32>(img.height), 4,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 16);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 1);
  png_set_compression_mem_level(png, 4);
  png_set_compression_strategy(png, Z_RLE);  // line art on one colour: a third smaller, as fast
  png_write_info(png, info);
  const int pairs = img.width / 2;
  for (int y = 0; y < img.height; ++y) {
    const std::uint8_t* src = &img.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width)];
    // The left pixel takes the high four bits: 14 then 1 packs to 0xE1. Pixel values must be below
    // 16, or the right one would spill into the left.
    for (int i = 0; i < pairs; ++i)
      row[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(src[2 * i] << 4 | src[2 * i + 1]);
    if (img.width % 2 != 0) row[static_cast<std::size_t>(pairs)] = static_cast<std::uint8_t>(src[img.width - 1] << 4);
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

bool write_png(const Framebuffer& fb, const std::string& path) {
  // Cleared first, so that a failure without a reason of its own, such as one in libpng, does not
  // report an older one.
  write_error_reason().clear();
  IndexImage img{kGraphicsWidth, kGraphicsHeight, std::vector<std::uint8_t>(fb.pixels.size())};
  // Keeps each index within the sixteen palette entries, as the packing in png_bytes needs.
  for (std::size_t i = 0; i < fb.pixels.size(); ++i) img.pixels[i] = fb.pixels[i] & 15;
  const std::string bytes = png_bytes(img);
  if (bytes.empty()) return false;
  try {
    write_file_atomically(path, bytes);
  } catch (const FileWriteError& e) {
    write_error_reason() = e.reason();
    return false;
  }
  return true;
}

bool dump_page_png(const Framebuffer& fb, std::string_view name) {
  const char* dir = std::getenv("RFDESK_PNG_DIR");
  if (!dir || !*dir) return false;
  std::error_code ec;
  // The error_code form reports failure without throwing; a folder that already exists is no
  // error.
  std::filesystem::create_directories(dir, ec);
  const std::string path = (std::filesystem::path(dir) / (std::string(name) + ".png")).string();
  errno = 0;
  if (!ec && write_png(fb, path)) return true;
  // When the folder could not be made, write_png did not run, and its stored reason may be left
  // from an earlier page.
  const std::string reason = ec ? ec.message() : write_error_reason();
  add_notice("RFDESK_PNG_DIR=" + escaped(dir) + ": cannot write " + escaped(path) +
             (reason.empty() ? std::string() : ": " + reason));
  return false;
}

}  // namespace rf
