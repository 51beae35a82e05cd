// SPDX-License-Identifier: MIT
// Reads arbitrary bytes as a font file, loads every face and draws with it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "rf/graphics/fontkit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rf::FontKit kit;
  kit.set_limits(12, 12);
  kit.register_fonts_from_memory(std::string(reinterpret_cast<const char*>(data), size));
  kit.load_fonts("n1 / n2 / n3 /n4 / n5 / n6");
  static rf::Framebuffer fb;
  for (int n = 1; n <= kit.loaded_count(); ++n) {
    kit.select_font(n);
    kit.draw_text(fb, 630, 340, "Any Z Transform Ratio \x01\x7f\xff");
  }
  kit.release();
  return 0;
}
