// SPDX-License-Identifier: MIT
// y2s and touchstone: the device editor's conversion and its files.
#include <sstream>

#include "commands.h"
#include "devfile/device_file.h"
#include "exporters.h"
#include "rf/model/format.h"
#include "devfile/y_to_s.h"

namespace rfdesk {

void y2s_options(CLI::App& app, Y2sOptions& o) {
  app.add_option("values", o.y,
                 "|Y11| ang11 |Y21| ang21 |Y12| ang12 |Y22| ang22 (siemens, degrees), as the device editor asks them")
      ->required()
      ->expected(8);
}

Report run_y2s(const Y2sOptions& o) {
  devfile::TwoPort Y;
  for (int i = 0; i < 8; ++i) Y[i] = o.y[i];
  devfile::TwoPort S;
  try {
    S = devfile::y_to_s(Y);
  } catch (const rf::RunError& err) {
    throw DesignError(err.number(), run_error_text(err.number()));
  }
  // Items 11 to 18 in the file's order and digits.
  static const char* const keys[] = {"s11_mag", "s11_ang", "s21_mag", "s21_ang",
                                     "s12_mag", "s12_ang", "s22_mag", "s22_ang"};
  static const char* const labels[] = {"S11 MAG (item 11)", "S11 ANG (item 12)", "S21 MAG (item 13)",
                                       "S21 ANG (item 14)", "S12 MAG (item 15)", "S12 ANG (item 16)",
                                       "S22 MAG (item 17)", "S22 ANG (item 18)"};
  Report r;
  for (int i = 0; i < 8; ++i) r.add(keys[i], labels[i], single_figure(S[i].value(), rf::plain_field(S[i])), i % 2 ? "deg" : "");
  return r;
}

void touchstone_options(CLI::App& app, TouchstoneOptions& o) {
  app.add_option("file", o.file, "device data file (.DAT)")->required();
  app.add_option("-o,--output", o.output, "write the .s2p here instead of standard output");
}

Report run_touchstone(const TouchstoneOptions& o, std::ostream& out) {
  devfile::DeviceRecord rec;
  try {
    rec = devfile::read_device_file(o.file);
  } catch (const rf::RunError& err) {
    raise_read_error(err.number(), o.file);
  }
  std::ostringstream s2p;
  write_device_s2p(s2p, rec, o.file);
  Report r;
  if (o.output.empty()) {
    out << s2p.str();
  } else {
    write_file(o.output, s2p.str());
    r.add("written", "written", text(o.output));
  }
  return r;
}

}  // namespace rfdesk
