// SPDX-License-Identifier: MIT
// DAT.CFG from outside: its first item becomes the data folder prefix, and
// the prefix the names of the files listed and written. The prefix is one
// item (no line end, no comma outside quotes), and the names are formed from
// it unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "devfile/device_file.h"
#include "rf/model/numeric.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string prefix;
  try {
    prefix = devfile::data_prefix_from_text(text);
  } catch (const rf::RunError& e) {
    check(e.number() == rf::err::input_past_end);
    return 0;
  }
  check(prefix.size() <= text.size());
  check(prefix.find('\r') == std::string::npos && prefix.find('\n') == std::string::npos);
  const std::string path = devfile::device_file_name(prefix, "AMP1");
  check(path == prefix + "AMP1.DAT");
  check(devfile::device_file_name(prefix, "AMP1.DAT") == prefix + "AMP1.DAT.DAT");
  return 0;
}
