// SPDX-License-Identifier: MIT
#include "suite.h"

namespace rfdesk4 {

std::string next_mode_code(const std::string& current) {
  for (std::size_t i = 0; i < kModeCodes.size(); ++i)
    if (current == kModeCodes[i]) return kModeCodes[(i + 1) % kModeCodes.size()];
  return kModeCodes[0];
}

std::string mode_code_text(const std::string& mode) {
  if (mode.empty()) return "normal (0 refused)";
  if (mode == "N5" || mode == "N6") return mode + " (0 accepted)";
  return "\"" + mode + "\"";
}

std::string return_status_text(rf::Single status) {
  const float s = status.value();
  if (s == 1.0f) return "a device file was written";
  if (s == 2.0f) return "left from the opening screen";
  if (s == 3.0f) return "interrupted on the opening screen";
  if (s == 4.0f) return "interrupted on the device screen";
  if (s == 5.0f) return "interrupted on the parameter screen";
  if (s == 6.0f) return "interrupted on the file name screen";
  if (s == 7.0f) return "interrupted at \"Another File\"";
  return "no status";
}

}  // namespace rfdesk4
