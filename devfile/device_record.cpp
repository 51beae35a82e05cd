// SPDX-License-Identifier: MIT
#include "device_record.h"

namespace devfile {

std::string upper_case(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text;
}

void store_s_parameters(DeviceRecord& r, const TwoPort& typed, bool typed_as_y) {
  const TwoPort S = typed_as_y ? y_to_s(typed) : typed;
  for (std::size_t i = 0; i < S.size(); ++i) r.number[item::S11M + i] = S[i];
}

bool is_bipolar(const std::string& type_code) { return type_code == "BI"; }

}  // namespace devfile
