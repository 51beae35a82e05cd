// SPDX-License-Identifier: MIT
// Arbitrary bytes as typed text, file items and pictures: nothing may crash,
// hang or break the invariants that the screens rely on.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "rf/model/format.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const auto typed = rf::parse_typed_number(text);
  if (typed) {
    check(std::isfinite(*typed));
    check(std::isfinite(static_cast<float>(*typed)));
    // what the keyboard accepts, the file items and the conversion read alike
    check(rf::parse_item_number(text) == *typed);
    check(rf::text_to_number(text) == *typed);
    const rf::Single s(*typed);
    const std::string field = rf::plain_field(s);
    // the plain form reads back as a number
    const auto back = rf::parse_typed_number(field);
    check(back.has_value());
    check(static_cast<float>(*back) == s.value() ||
          std::fabs(*back - s.dvalue()) <= std::fabs(s.dvalue()) * 1e-6);
    check(rf::plain_screen(s).size() == field.size() + (s.value() < 0 ? 1 : 2));
  }

  for (auto f : {&rf::parse_item_number, &rf::text_to_number}) {
    try {
      check(std::isfinite(f(text)));
    } catch (const rf::RunError& e) {
      check(e.number() == rf::err::overflow);
    }
  }

  // The first byte splits the input into a picture and a text value; the
  // number value comes from the bytes as well.
  if (size >= 5) {
    float v;
    std::memcpy(&v, data + 1, sizeof v);
    if (!std::isfinite(v)) v = 0.0f;
    const std::size_t cut = 5 + (size > 5 ? data[0] % (size - 4) : 0);
    const std::string_view pic = text.substr(5, cut - 5);
    const std::string_view word = text.substr(cut);
    try {
      const std::string out = rf::picture(pic, {rf::Single(static_cast<double>(v)), word, v * 0.5f});
      (void)out;
    } catch (const rf::RunError& e) {
      check(e.number() == rf::err::illegal_function_call || e.number() == 13);
    }
  }
  return 0;
}
