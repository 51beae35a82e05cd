// SPDX-License-Identifier: MIT
// Device files come from outside: whatever bytes a file holds, the reader
// either gives a record or raises one of the console's numbered errors.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "devfile/device_file.h"
#include "rf/model/numeric.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/fuzz_device_file." + std::to_string(::getpid()) + ".DAT";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  try {
    const devfile::DeviceRecord r = devfile::read_device_file(path);
    std::remove(path.c_str());
    for (const auto& v : r.number) {
      if (!std::isfinite(v.value())) __builtin_trap();
    }
  } catch (const rf::RunError&) {
  }
  std::remove(path.c_str());
  return 0;
}
