// SPDX-License-Identifier: MIT
// Runs rfdesk in the test process, and small readers of what it writes.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

// A run with --sweep-csv to a scratch file: the file's rows in place of the
// standard output, which holds the design's row.
inline Run rfdesk_sweep(std::vector<std::string> args) {
  static int count = 0;
  const auto path = std::filesystem::temp_directory_path() /
                    ("rfdesk_sweep_" + std::to_string(::getpid()) + "_" + std::to_string(++count) + ".csv");
  args.insert(args.end(), {"--sweep-csv", path.string()});
  Run r = rfdesk(args);
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  r.out = s.str();
  std::filesystem::remove(path);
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

// A JSON report's figures by the CSV's names (list cells LIST.ROW.COLUMN):
// the table's text ("shown" digits, or the text itself), the whole values and
// their units.
struct JsonFigures {
  std::map<std::string, std::string> shown;
  std::map<std::string, double> value;
  std::map<std::string, std::string> unit;
};

inline JsonFigures json_figures(const std::string& text) {
  const auto j = nlohmann::ordered_json::parse(text);
  JsonFigures f;
  auto take = [&](const std::string& name, const nlohmann::ordered_json& v, const nlohmann::ordered_json& shown) {
    if (v.is_string()) f.shown[name] = v.get<std::string>();
    if (v.is_number()) {
      f.value[name] = v.get<double>();
      if (shown.is_string()) f.shown[name] = shown.get<std::string>();
    }
  };
  for (const auto& [k, v] : j.items()) {
    if (k == "shown" || k == "units" || k == "warning_list") continue;
    if (v.is_array()) {
      for (std::size_t i = 0; i < v.size(); ++i)
        for (const auto& [c, x] : v[i].items())
          if (c != "shown")
            take(k + "." + std::to_string(i + 1) + "." + c, x, v[i].contains("shown") ? v[i]["shown"].value(c, nlohmann::ordered_json()) : nlohmann::ordered_json());
      continue;
    }
    take(k, v, j["shown"].value(k, nlohmann::ordered_json()));
    if (j["units"].contains(k)) f.unit[k] = j["units"][k].get<std::string>();
  }
  return f;
}

// ".993" -> "0.993": the table's form of a screen's plain number.
inline std::string leading_zero(std::string d) {
  if (d.starts_with(".")) return "0" + d;
  if (d.starts_with("-.")) return "-0" + d.substr(1);
  return d;
}

// Each whole value lies within one unit of the last place of its shown digits
// (the programs round most figures and cut or round up some; an overflowed
// "%" picture is its digits; a figure shown in mH or uF is carried in uH or pF).
inline void expect_values_round_to_shown(const JsonFigures& f) {
  for (const auto& [key, value] : f.value) {
    const auto s = f.shown.find(key);
    if (s == f.shown.end()) continue;
    std::string digits = s->second, unit;
    if (const auto blank = digits.find(' '); blank != std::string::npos) {
      unit = digits.substr(blank + 1);
      digits.resize(blank);
    }
    if (digits.starts_with("%")) digits.erase(0, 1);
    char* end = nullptr;
    const double shown = std::strtod(digits.c_str(), &end);
    if (end == digits.c_str()) continue;  // "inf", "none"
    const auto dot = digits.find('.');
    const auto e = digits.find_first_of("eE");
    const int decimals = dot == std::string::npos ? 0 : static_cast<int>((e == std::string::npos ? digits.size() : e) - dot - 1);
    const int exponent = e == std::string::npos ? 0 : std::atoi(digits.c_str() + e + 1);
    const double scale = unit == "mH" || unit == "nF" ? 1e3 : unit == "uF" ? 1e6 : 1;
    const double unit_of_place = std::pow(10.0, exponent - decimals) * scale;
    EXPECT_LE(std::fabs(value - shown * scale), unit_of_place * (1 + 1e-6) + 1e-6 * std::fabs(value))
        << key << ": " << value << " against shown " << s->second;
  }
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
