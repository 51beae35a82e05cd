// SPDX-License-Identifier: MIT
// The device record: the 20 items of one device data file.
#pragma once

#include <array>
#include <string>

#include "rf/model/numeric.h"
#include "y_to_s.h"

namespace devfile {

inline constexpr int kItems = 20;
inline constexpr int kFirstNumber = 3;

// Items 1 and 2 are texts, items 3 to 20 single reals; each table is indexed
// by item number, so unused slots stay empty.
struct DeviceRecord {
  std::array<std::string, 3> text{};          // [1] part number, [2] type code
  std::array<rf::Single, kItems + 1> number{};  // [3] .. [20]
};

// Item numbers.
namespace item {
inline constexpr int part_number = 1, type_code = 2, nf_frequency = 3, frequency = 4, FT = 5, NF = 6,
                     VDS = 7, IDss = 8, IC = 9, HFE = 10, S11M = 11, S11P = 12, S21M = 13, S21P = 14,
                     S12M = 15, S12P = 16, S22M = 17, S22P = 18, breakdown = 19, bias = 20;
}

// Items 11 to 18: the S-parameters as typed, or converted from typed
// Y-parameters (raising the conversion's errors, the record left as it was).
void store_s_parameters(DeviceRecord& r, const TwoPort& typed, bool typed_as_y);

// Upper case as the console makes it: only "a" to "z" change.
std::string upper_case(std::string text);

// Only the type code "BI" asks the bipolar items (3, 5, 6 and 10).
bool is_bipolar(const std::string& type_code);

}  // namespace devfile
