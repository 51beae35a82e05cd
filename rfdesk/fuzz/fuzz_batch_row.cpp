// SPDX-License-Identifier: MIT
// One batch row under a header of every option: any row gives a result row
// or an error in its column, one output row for it, and status 0 or 1.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "rfdesk/commands.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 2048) return 0;
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("rf-fuzz-batch-row-" + std::to_string(::getpid()) + ".csv")).string();
  std::string row(reinterpret_cast<const char*>(data), size);
  // One row: a line end inside it would make more.
  for (char& ch : row)
    if (ch == '\n' || ch == '\r' || ch == '"') ch = ' ';
  {
    std::ofstream f(path, std::ios::binary);
    f << "command,f1,f2,rh,rl,order,load,terminating,form,db,pin,pout,power,zi,zo,values,e-series\n" << row << "\n";
  }
  rfdesk::BatchOptions o;
  o.file = path;
  std::ostringstream out;
  // The header is sound and the row within bounds: nothing escapes run_batch.
  const int status = rfdesk::run_batch(o, out);
  if (status != 0 && status != 1) std::abort();
  std::size_t lines = 0;
  for (const char ch : out.str()) lines += ch == '\n';
  // A row of blanks alone is an empty line and gives no result row.
  const bool blank = row.find_first_not_of(" \t") == std::string::npos;
  if (lines != (blank ? 1u : 2u)) std::abort();
  return 0;
}
