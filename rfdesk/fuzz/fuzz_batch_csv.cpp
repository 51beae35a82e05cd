// SPDX-License-Identifier: MIT
// The batch file reader: any bytes give records of bounded length, or the
// error naming the row that is too long, and the reading ends.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "rfdesk/batch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  rfdesk::CsvReader csv(in);
  std::vector<std::string> fields;
  std::size_t records = 0, last_line = 0;
  try {
    while (csv.next(fields)) {
      std::size_t bytes = 0;
      for (const auto& f : fields) bytes += f.size();
      if (bytes > rfdesk::CsvReader::kMaxRow) std::abort();
      // Rows start on ascending lines, and there are no more than bytes.
      if (csv.start_line() <= last_line && records > 0) std::abort();
      last_line = csv.start_line();
      if (++records > size + 1) std::abort();
    }
  } catch (const std::length_error& e) {
    if (std::string(e.what()).find("the row at line ") != 0) std::abort();
  }
  return 0;
}
