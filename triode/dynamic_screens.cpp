// SPDX-License-Identifier: MIT
#include "triode/dynamic_screens.h"

#include "triode/design_dialogue.h"
#include "triode/dynamic_analysis.h"
#include "triode/numeric_field.h"
#include "triode/operating_point_screens.h"
#include "rf/model/panel.h"

namespace triode {

using rf::Num;

ComputeEnd run_dynamic_analysis(rf::Console& con, Design& d, const TubeData& tube) {
  d.reanalysed = true;
  // New power and frequency.
  con.color(1, 1);
  con.cls();
  rf::draw_panel(con, 13, 40, 4, 46, 0, 15, 11);
  con.color(15, 11);
  con.print_at(12, 29, " PO POWER OUTPUT (Watts) ");
  con.color(14, 11);
  d.PO = numeric_field(con, 14, 38);
  clear_prompt_area(con);
  con.color(15, 11);
  con.print_at(12, 32, " Enter New FO (MHZ) ");
  con.locate(14, 38);
  con.color(14, 11);
  d.FO = con.input_number();
  d.OMEGA = Num(d.FO) != 0 ? Single(d.FO * kPI * 2) : d.OMEGA0;
  con.color(3, 3);
  con.cls();

  if (run_operating_point(con, d, tube) == ComputeEnd::ToMenu) return ComputeEnd::ToMenu;

  con.color(14, 0);
  con.cls();
  con.print_at(12, 35, "WORKING");
  switch (fixed_component_analysis(d)) {
    case DynamicEnd::Done:
      return ComputeEnd::Completed;
    case DynamicEnd::OutputBoundReached:
      show_bound_reached(con, " No output Q matches the plate load ");
      return ComputeEnd::ToMenu;
    case DynamicEnd::InputBoundReached:
      show_bound_reached(con, " No input Q matches the cathode load ");
      return ComputeEnd::ToMenu;
  }
  return ComputeEnd::ToMenu;
}

}  // namespace triode
