// SPDX-License-Identifier: MIT
#include "triode/results_page.h"

#include <initializer_list>
#include <string>

#include "rf/model/format.h"
#include "rf/model/panel.h"
#include "triode/page_texts.h"

namespace triode {

namespace {

using rf::Num;

// The key line follows each key as it followed each poll; nothing else on the
// page changes between keys, so after the first poll the loop sleeps until
// the next key.
Place results_keys(rf::Console& con, bool restored) {
  for (int k = con.poll_key();; k = con.wait_key()) {
    con.color(14, 0);
    con.print_at(21, 20, rf::picture(" && TOG DATA  (M) MENU  (F) FILE  (Q) QUIT ", {"\x18", "\x19"}));
    switch (k) {
      case 'M':
      case 'm':
        return Place::Menu;
      case 'F':
      case 'f':
        return Place::DataFile;
      case 'Q':
      case 'q':
        return Place::Quit;
      case rf::key::up:
      case rf::key::down:
        if (restored) {
          con.restore_page(kNetworkImage);
          return Place::NetworkRestored;
        }
        con.save_page(kResultsImage);
        return Place::Network;
      default:
        break;
    }
  }
}

}  // namespace

void draw_results_page(rf::Console& con, const Design& d, const TubeData& tube) {
  con.color(1, 1);
  con.cls();
  rf::draw_panel(con, 12, 40, 16, 72, 0, 15, 11);
  for (const PageText& t : results_page_texts(d, tube)) {
    con.color(t.fg, t.bg);
    con.print_at(t.row, t.col, t.text);
  }
  credit_line(con);
}

Place results_page(rf::Console& con, const Design& d, const TubeData& tube) {
  draw_results_page(con, d, tube);
  return results_keys(con, false);
}

Place restored_results_page(rf::Console& con) {
  con.color(1, 1);
  con.cls();
  con.restore_page(kResultsImage);
  return results_keys(con, true);
}

}  // namespace triode
