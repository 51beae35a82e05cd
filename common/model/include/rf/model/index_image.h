// SPDX-License-Identifier: MIT
// A picture as colour numbers, what the PNG writer and the terminal's
// picture forms are made from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rf {

// Colour numbers of a picture, row by row.
struct IndexImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

}  // namespace rf
