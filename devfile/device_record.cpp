#include "device_record.h"

namespace devfile {

std::string upper_case(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text;
}

bool is_bipolar(const std::string& type_code) { return type_code == "BI"; }

}  // namespace devfile
