// SPDX-License-Identifier: MIT
#include "rf/graphics/png_dump.h"

#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "rf/model/notices.h"

namespace {

namespace fs = std::filesystem;

// Reads a PNG back as RGB through libpng's simplified API.
std::vector<std::uint8_t> read_rgb(const std::string& path, png_uint_32& w, png_uint_32& h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  w = image.width;
  h = image.height;
  return rgb;
}

class PngDump : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("rf-png-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
  }
  void TearDown() override {
    ::unsetenv("RFDESK_PNG_DIR");
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(PngDump, WritesThePixelsInTheConsolePalette) {
  rf::Framebuffer fb;
  fb.clear(1);
  fb.set(0, 0, 14);
  fb.set(639, 349, 12);
  fs::create_directories(dir_);
  const std::string path = (dir_ / "page.png").string();
  ASSERT_TRUE(rf::write_png(fb, path));
  png_uint_32 w = 0, h = 0;
  const auto rgb = read_rgb(path, w, h);
  ASSERT_EQ(w, 640u);
  ASSERT_EQ(h, 350u);
  auto at = [&](int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)) * 3;
    return rf::Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
  };
  auto same = [](rf::Rgb a, rf::Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
  EXPECT_TRUE(same(at(0, 0), rf::kPalette[14]));
  EXPECT_TRUE(same(at(639, 349), rf::kPalette[12]));
  EXPECT_TRUE(same(at(320, 175), rf::kPalette[1]));
}

TEST_F(PngDump, PagesGoToTheFolderOfTheSettingOnly) {
  rf::Framebuffer fb;
  ::unsetenv("RFDESK_PNG_DIR");
  EXPECT_FALSE(rf::dump_page_png(fb, "page1"));
  ::setenv("RFDESK_PNG_DIR", "", 1);
  EXPECT_FALSE(rf::dump_page_png(fb, "page1"));
  ::setenv("RFDESK_PNG_DIR", (dir_ / "sub").c_str(), 1);  // created when missing
  EXPECT_TRUE(rf::dump_page_png(fb, "page1"));
  EXPECT_TRUE(fs::exists(dir_ / "sub" / "page1.png"));
  EXPECT_FALSE(fs::exists(dir_ / "sub" / "page1.png.tmp"));
}

TEST_F(PngDump, AnUnwritableFolderReportsFailure) {
  rf::Framebuffer fb;
  fs::create_directories(dir_);
  std::FILE* f = std::fopen((dir_ / "file").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  ::setenv("RFDESK_PNG_DIR", (dir_ / "file").c_str(), 1);  // a file, not a folder
  EXPECT_FALSE(rf::dump_page_png(fb, "page1"));
  // and one line says so, for when the program has given the terminal back
  ASSERT_FALSE(rf::notices().empty());
  EXPECT_NE(rf::notices().back().find("RFDESK_PNG_DIR=" + (dir_ / "file").string() + ": cannot write"),
            std::string::npos)
      << rf::notices().back();
  EXPECT_FALSE(rf::write_png(fb, (dir_ / "missing" / "x.png").string()));
}

}  // namespace
