// SPDX-License-Identifier: MIT
#include "triode/operating_point_screens.h"

#include "triode/numeric_field.h"
#include "rf/model/panel.h"

namespace triode {

namespace {

void warning_panel(rf::Console& con) {
  con.color(1, 1);
  con.cls();
  rf::draw_panel(con, 12, 40, 6, 40, 0, 15, 11);
  con.color(14, 0);
  con.print_at(8, 31, " *** WARNING *** ");
}

void await_line_for_menu(rf::Console& con) {
  con.color(14, 0);
  con.print_at(16, 32, " <CR> for Menu ");
  (void)con.line_entry();
}

}  // namespace

Single ask_corrected_value(rf::Console& con, const RangeWarning& w) {
  warning_panel(con);
  con.color(15, 11);
  con.print_at(12, w.column, w.text);
  return numeric_field(con, 14, 38);
}

void show_device_out_of_range(rf::Console& con) {
  warning_panel(con);
  con.color(15, 11);
  con.print_at(10, 24, " Device parameters out of Range ");
  con.print_at(12, 31, " Check Data File.");
  await_line_for_menu(con);
}

void show_bound_reached(rf::Console& con, const std::string& reason) {
  warning_panel(con);
  con.color(15, 11);
  const int column = 40 - static_cast<int>(reason.size()) / 2;
  con.print_at(12, column, reason);
  await_line_for_menu(con);
}

ComputeEnd run_operating_point(rf::Console& con, Design& d, const TubeData& tube) {
  for (;;) {
    const OperatingPointResult r = d.reanalysed ? reanalysed_operating_point(d, tube) : operating_point(d, tube);
    switch (r.kind) {
      case OperatingPointResult::Kind::Done:
        return ComputeEnd::Completed;
      case OperatingPointResult::Kind::Warning: {
        const Single v = ask_corrected_value(con, r.warning);
        switch (r.warning.asked) {
          case AskedValue::PO: d.PO = v; break;
          case AskedValue::IBdc: d.IBdc = v; break;
          case AskedValue::RL: d.RL = v; break;
        }
        break;
      }
      case OperatingPointResult::Kind::OutOfRange:
        show_device_out_of_range(con);
        return ComputeEnd::ToMenu;
      case OperatingPointResult::Kind::BiasBoundReached:
        show_bound_reached(con, " No conduction angle gives this bias ");
        return ComputeEnd::ToMenu;
    }
  }
}

}  // namespace triode
