// SPDX-License-Identifier: MIT
// Runs rfdesk in the test process, and small readers of what it writes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "rfdesk/commands.h"

namespace rfdesk::testing {

struct Run {
  int status = -1;
  std::string out, err;
};

inline Run rfdesk(std::vector<std::string> args) {
  args.insert(args.begin(), "rfdesk");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  Run r;
  r.status = rfdesk_main(static_cast<int>(argv.size()), argv.data(), out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// The header and first row of a CSV output, as column -> text.
inline std::map<std::string, std::string> csv_row(const std::string& text, int row = 1) {
  std::istringstream in(text);
  std::vector<std::vector<std::string>> lines;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f;
    std::string cell;
    std::istringstream l(line);
    while (std::getline(l, cell, ',')) f.push_back(cell);
    if (!line.empty() && line.back() == ',') f.push_back("");
    lines.push_back(f);
  }
  std::map<std::string, std::string> m;
  if (lines.size() <= static_cast<std::size_t>(row)) return m;
  for (std::size_t i = 0; i < lines[0].size() && i < lines[row].size(); ++i) m[lines[0][i]] = lines[row][i];
  return m;
}

// A fresh folder for the files a test writes.
inline std::filesystem::path scratch(const std::string& name) {
  auto p = std::filesystem::temp_directory_path() / ("rfdesk_test_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p;
}

inline std::string examples() {
  const char* d = std::getenv("RF_TEST_DATA");
  return d ? d : RFDESK_TUBES;
}

}  // namespace rfdesk::testing
