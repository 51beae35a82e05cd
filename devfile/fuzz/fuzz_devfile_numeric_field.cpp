// SPDX-License-Identifier: MIT
// Keys from outside into the key-by-key numeric field: it returns a finite
// value (non-zero unless the mode code allows 0), or raises a numbered error.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "devfile/numeric_field.h"
#include "rf/model/console.h"
#include "rf/headless/headless.h"

namespace {

// Bytes to keys: the top values stand for the extended keys.
int key_of(std::uint8_t b) {
  static constexpr int kExtended[] = {rf::key::f1, rf::key::f2, rf::key::f3, rf::key::f4, rf::key::up,
                                      rf::key::down, rf::key::left, rf::key::right, rf::key::del};
  if (b >= 0xF0 && b - 0xF0 < static_cast<int>(std::size(kExtended))) return kExtended[b - 0xF0];
  return b == 0 ? rf::key::enter : b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rf::HeadlessBackend b;
  for (std::size_t i = 0; i < size; ++i) b.push_key(key_of(data[i]));
  rf::Console con(b);
  try {
    const rf::Single v = devfile::numeric_field(con, 12, 40, size > 0 && (data[0] & 1));
    if (!std::isfinite(v.value()) || (v.value() == 0.0f && !(data[0] & 1))) std::abort();
  } catch (const rf::ScriptEnded&) {
  } catch (const rf::RunError&) {
  }
  return 0;
}
