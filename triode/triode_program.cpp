#include "triode_program.h"

#include "design_dialogue.h"
#include "network_page.h"
#include "numeric_field.h"
#include "results_page.h"
#include "samples_hint.h"
#include "rf/panel.h"
#include "rf/program.h"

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
      s.d.dynamic = 1;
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
  Place place = Place::Opening;
  for (;;) {
    // The error trap is armed for the whole run: any run-time error abandons
    // the activity and restarts at the data-file screen.
    try {
      place = triode::go(con, state, place);
    } catch (const triode::GoToMenu&) {
      place = Place::Menu;
    } catch (const rf::RunError& e) {
      rf::show_error_panel(con, e.number(), e.line());
      if (e.number() == rf::err::file_not_found) triode::samples_hint(con);
      rf::await_try_again(con);
      place = Place::DataFile;
    }
  }
}
