// SPDX-License-Identifier: MIT
// Running python3 with scikit-rf (and other programs) from a test.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace rfdesk::testing {

inline std::string run_command(const std::string& command, int* status = nullptr) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int s = ::pclose(p);
    if (status) *status = s;
  }
  return out;
}

inline bool have(const std::string& probe) {
  int status = -1;
  run_command(probe + " >/dev/null 2>&1", &status);
  return status == 0;
}

inline bool have_skrf() { return have("/usr/bin/python3 -c 'import skrf, numpy'"); }

// The lines of numbers a script printed; other lines (the library's notices) are left out.
inline std::vector<std::vector<double>> number_lines(const std::string& text) {
  std::vector<std::vector<double>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream l(line);
    std::vector<double> v;
    double x;
    while (l >> x) v.push_back(x);
    if (!v.empty() && l.eof()) rows.push_back(v);
  }
  return rows;
}

}  // namespace rfdesk::testing
