// SPDX-License-Identifier: MIT
#include <algorithm>

#include "devfile/device_file.h"
#include "rf/model/format.h"
#include "screens.h"
#include "suite.h"

namespace rfdesk4 {

namespace {

constexpr const char* kItemLabels[21] = {
    "",
    "Part number",
    "Device type",
    "NF measured at (MHz)",
    "Frequency (MHz)",
    "FT (MHz)",
    "NF (dB)",
    "VDS or VCE (V)",
    "IDss or Icont (mA)",
    "IC or ID (mA)",
    "HFE",
    "S11 magnitude",
    "S11 angle",
    "S21 magnitude",
    "S21 angle",
    "S12 magnitude",
    "S12 angle",
    "S22 magnitude",
    "S22 angle",
    "Breakdown (V)",
    "Bias (V)",
};

// Values start in this column; a text too long for the rest of its row goes
// on over the next one, and one too long for both ends in "~".
constexpr int kValueColumn = 24;
constexpr std::size_t kValueWidth = rf::kCols - kValueColumn + 1;

// Writes a value at row, over two rows when it needs them; the next free row.
int print_value(rf::Console& con, int row, const std::string& value) {
  const std::string shown = fit(value, 2 * kValueWidth);
  con.print_at(row, kValueColumn, shown.substr(0, kValueWidth));
  if (shown.size() <= kValueWidth) return row + 1;
  con.print_at(row + 1, kValueColumn, shown.substr(kValueWidth));
  return row + 2;
}

void show_device_file(rf::Console& con, int top, const std::string& name) {
  std::string path;
  try {
    path = devfile::device_file_name(devfile::read_data_prefix(), name);
    con.color(14, 1);
    con.print_at(top, 3, fit("Device file " + path, rf::kCols - 2));
    const devfile::DeviceRecord rec = devfile::read_device_file(path);
    for (int i = 1; i <= devfile::kItems; ++i) {
      const bool left = i <= 10;
      const int row = top + 1 + (left ? i - 1 : i - 11);
      // The texts of the left column must stop short of the right one.
      const std::string value = i < devfile::kFirstNumber ? fit(" " + rec.text[static_cast<std::size_t>(i)], 17)
                                                          : rf::plain_screen(rec.number[static_cast<std::size_t>(i)]);
      con.color(7, 1);
      con.print_at(row, left ? 3 : 42, padded(kItemLabels[i], 21));
      con.color(15, 1);
      con.print_at(row, left ? 24 : 63, value);
    }
  } catch (const rf::RunError& e) {
    con.color(12, 1);
    con.print_at(top + 1, 3, fit("Cannot read " + (path.empty() ? std::string("DAT.CFG") : path) + ": " +
                                     rf::standard_error_text(e.number()),
                                 rf::kCols - 2));
  }
}

}  // namespace

void return_screen(rf::Console& con, Rfdesk& r, const std::string& from) {
  const auto& b = r.block;
  con.color(15, 1);
  con.cls();
  con.color(14, 1);
  con.print_at(2, 3, "RETURN FROM " + devfile::upper_case(from));
  if (from == "devfile") {
    const rf::Single status = b.single(rf::SharedBlock::return_status);
    const struct {
      const char* label;
      std::string value;
    } rows[] = {
        {"Return status", rf::plain_screen(status) + " " + return_status_text(status)},
        {"Part number", " " + b.text(rf::SharedBlock::part_number)},
        {"Frequency (MHz)", rf::plain_screen(b.single(rf::SharedBlock::frequency))},
        {"VDS or VCE (V)", rf::plain_screen(b.single(rf::SharedBlock::vds))},
        {"Breakdown (V)", rf::plain_screen(b.single(rf::SharedBlock::breakdown))},
        {"File name", " " + b.text(rf::SharedBlock::file_name)},
        {"Mode code", " " + mode_code_text(b.text(rf::SharedBlock::mode_code))},
    };
    int row = 4;
    for (const auto& line : rows) {
      con.color(7, 1);
      con.print_at(row, 3, padded(line.label, 21));
      con.color(15, 1);
      row = print_value(con, row, line.value);
    }
    const std::string name = b.text(rf::SharedBlock::file_name);
    // Below, after a blank row when there is room for one.
    if (!name.empty()) show_device_file(con, std::max(row, 12), name);
  } else {
    con.color(15, 1);
    con.print_at(4, 3, "The shared block came back.");
  }
  con.color(14, 1);
  con.print_at(24, 3, "Press any key for the menu");
  con.wait_key();
}

}  // namespace rfdesk4
