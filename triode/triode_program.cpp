// SPDX-License-Identifier: MIT
#include "triode/triode_program.h"

#include "triode/design_dialogue.h"
#include "triode/dynamic_screens.h"
#include "triode/network_page.h"
#include "triode/numeric_field.h"
#include "triode/results_page.h"
#include "triode/samples_hint.h"
#include "rf/model/panel.h"
#include "rf/model/places.h"
#include "rf/model/program.h"

namespace triode {

[[noreturn]] void quit_program(rf::Console& con) {
  con.color(15, 0);
  con.cls();
  rf::end_program();
}

namespace {

Place go(rf::Console& con, ProgramState& s, Place place) {
  switch (place) {
    case Place::Opening:
      return opening_screen(con);
    case Place::DataFile:
      data_file_screen(con, s.tube);
      return Place::Menu;
    case Place::Menu:
      return main_menu(con, s.d);
    case Place::Dialogue:
      design_dialogue(con, s.d, s.tube);
      return run_operating_point(con, s.d, s.tube) == ComputeEnd::Completed ? Place::Results
                                                                             : Place::Menu;
    case Place::Results:
      return results_page(con, s.d, s.tube);
    case Place::ResultsRestored:
      return restored_results_page(con);
    case Place::Network:
      return network_page(con, s.d, s.tube);
    case Place::NetworkRestored:
      return restored_network_page(con, s.d, s.tube);
    case Place::Dynamic:
      s.d.reanalysed = true;
      return run_dynamic_analysis(con, s.d, s.tube) == ComputeEnd::Completed ? Place::Results
                                                                              : Place::Menu;
    case Place::Quit:
      break;
  }
  quit_program(con);
}

}  // namespace

}  // namespace triode

void triode_main(rf::Console& con) {
  using triode::Place;
  triode::ProgramState state;
  // The error trap is armed for the whole run: any run-time error abandons
  // the activity and restarts at the data-file screen.
  rf::run_places(
      con, Place::Opening,
      [&](Place place) {
        try {
          return triode::go(con, state, place);
        } catch (const triode::GoToMenu&) {
          return Place::Menu;
        }
      },
      rf::PlaceTrap<Place>{.after_error = Place::DataFile, .on_panel = [&](int number) {
                             if (number == rf::err::file_not_found) triode::samples_hint(con);
                           }});
}
