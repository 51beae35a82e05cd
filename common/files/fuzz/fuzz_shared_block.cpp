// SPDX-License-Identifier: MIT
// The hand-over file is outside input: any bytes must decode to a block or be
// refused, and a decoded block must encode back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "rf/files/shared_block.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  if (const auto block = rf::decode_shared_block(in)) {
    if (rf::encode_shared_block(*block) != in) std::abort();
    for (std::size_t pos = 0; pos + 4 <= rf::SharedBlock::kSize; pos += 4) {
      (void)block->text(pos);
      (void)block->single(pos);
    }
  }
  return 0;
}
