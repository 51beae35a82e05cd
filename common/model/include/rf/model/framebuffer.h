// SPDX-License-Identifier: MIT
// The 640 x 350, 16-colour graphics screen as plain data: one colour number per
// pixel, origin at the top left, x to the right, y downwards.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rf {

inline constexpr int kGraphicsWidth = 640;
inline constexpr int kGraphicsHeight = 350;

// A text drawn on the graphics screen: its box, its colour and its code page
// 437 characters, so that a display without pixels can write it as text.
struct TextMark {
  int x = 0, y = 0, width = 0, height = 0, colour = 15;
  std::string text;
};

struct Framebuffer {
  std::array<std::uint8_t, kGraphicsWidth * kGraphicsHeight> pixels{};
  std::vector<TextMark> texts;  // in the order drawn; cleared with the screen
  std::uint8_t get(int x, int y) const {
    return pixels[static_cast<std::size_t>(y * kGraphicsWidth + x)];
  }
  void set(int x, int y, int c) {
    if (x >= 0 && x < kGraphicsWidth && y >= 0 && y < kGraphicsHeight)
      pixels[static_cast<std::size_t>(y * kGraphicsWidth + x)] = static_cast<std::uint8_t>(c & 15);
  }
  void clear(int c) {
    pixels.fill(static_cast<std::uint8_t>(c & 15));
    texts.clear();
  }
};

// RGB of the 16 console colours, for every back end that shows colour.
struct Rgb {
  std::uint8_t r, g, b;
};
inline constexpr std::array<Rgb, 16> kPalette = {{
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
}};

}  // namespace rf
