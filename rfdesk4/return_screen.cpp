#include "device_file.h"
#include "rf/format.h"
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

std::string label(const std::string& text, std::size_t width) {
  std::string l = text;
  if (l.size() < width) l.resize(width, ' ');
  return l;
}

void show_device_file(rf::Console& con, const std::string& name) {
  std::string path;
  try {
    path = devfile::device_file_name(devfile::read_data_prefix(), name);
    con.color(14, 1);
    con.print_at(12, 3, "Device file " + path);
    const devfile::DeviceRecord rec = devfile::read_device_file(path);
    for (int i = 1; i <= devfile::kItems; ++i) {
      const bool left = i <= 10;
      const int row = 13 + (left ? i - 1 : i - 11);
      const std::string value = i < devfile::kFirstNumber ? " " + rec.text[static_cast<std::size_t>(i)]
                                                          : rf::plain_screen(rec.number[static_cast<std::size_t>(i)]);
      con.color(7, 1);
      con.print_at(row, left ? 3 : 42, label(kItemLabels[i], 21));
      con.color(15, 1);
      con.print_at(row, left ? 24 : 63, value);
    }
  } catch (const rf::RunError& e) {
    con.color(12, 1);
    con.print_at(13, 3, "Cannot read " + (path.empty() ? std::string("DAT.CFG") : path) + ": " +
                            rf::standard_error_text(e.number()));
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
      con.print_at(row, 3, label(line.label, 21));
      con.color(15, 1);
      con.print_at(row, 24, line.value);
      ++row;
    }
    const std::string name = b.text(rf::SharedBlock::file_name);
    if (!name.empty()) show_device_file(con, name);
  } else {
    con.color(15, 1);
    con.print_at(4, 3, "The shared block came back.");
  }
  con.color(14, 1);
  con.print_at(24, 3, "Press any key for the menu");
  con.wait_key();
}

}  // namespace rfdesk4
