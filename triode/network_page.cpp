// SPDX-License-Identifier: MIT
#include "triode/network_page.h"

#include "triode/networks.h"
#include "triode/operating_point.h"
#include "triode/page_texts.h"
#include "triode/report.h"
#include "rf/model/format.h"
#include "rf/model/panel.h"
#include "rf/files/printer_spool.h"

namespace triode {

namespace {

using rf::Num;

void draw_frame(rf::Console& con) {
  con.color(1, 1);
  con.cls();
  rf::draw_panel(con, 11, 18, 18, 20, 1, 15, 1);
  rf::draw_panel(con, 11, 62, 18, 20, 1, 15, 1);
  rf::draw_panel(con, 14, 40, 12, 12, 1, 11, 1);
  con.color(15, 1);
  con.print_at(23, 16, "For RFC - Enter Ind. as Neg., Cap. as Pos. Value");
  con.color(14, 12);
  con.print_at(2, 32, kNetworkVersion);
  con.color(15, 12);
  con.print_at(3, 32, "   TRIODE G.G.   ");
  con.print_at(4, 32, "    AMPLIFIER    ");
  con.print_at(5, 32, "     PROGRAM     ");
  con.color(14, 12);
  con.print_at(6, 32, kNetworkCredit);
  con.color(15, 10);
  con.print_at(9, 34, rf::picture(" && TOG DATA ", {"\x18", "\x19"}));
  con.print_at(11, 34, " (D) DYNAMIC ");
  con.print_at(13, 34, " (M) MENU    ");
  con.print_at(15, 34, " (F) FILE    ");
  con.print_at(17, 34, " (P) PRINT   ");
  con.print_at(19, 34, " (Q) QUIT    ");
}

void show_values(rf::Console& con, const Design& d) {
  for (const PageText& t : network_page_values(d)) {
    con.color(t.fg, t.bg);
    con.print_at(t.row, t.col, t.text);
  }
}

// Items 1 to 4 sit in the left panel, 5 to 8 in the right one. The line
// entry's "Redo from start" and a text longer than the field run over the
// frames, so the page is drawn again once the number is in (before it is
// shown or saved).
rf::Single edit_item(rf::Console& con, Design& d, int n) {
  d.edited_item = n;
  const int row = 13 + ((n - 1) % 4) * 2;
  const int col = n <= 4 ? 16 : 60;
  con.color(12, 11);
  con.print_at(row, col, std::string(13, ' '));
  con.locate(row, col + 3);
  const rf::Single v = con.input_number();
  draw_frame(con);
  return v;
}

// The values change only through keys, so the loop sleeps until the next one.
Place key_loop(rf::Console& con, Design& d, const TubeData& tube) {
  for (;;) {
    show_values(con, d);
    const int k = con.wait_key();
    const bool editable = !d.reanalysed;
    switch (k) {
      case rf::key::tab:
        d.topology = d.topology == InputTopology::T ? InputTopology::Pi : InputTopology::T;
        break;
      case 'M':
      case 'm':
        return Place::Menu;
      case 'F':
      case 'f':
        return Place::DataFile;
      case 'P':
      case 'p':
        // A printer that fails costs no design: back to this page.
        rf::print_or_report(con, [&] { print_report(con, d, tube); });
        break;
      case 'Q':
      case 'q':
        return Place::Quit;
      case rf::key::up:
      case rf::key::down:
        con.save_page(kNetworkImage);
        return Place::ResultsRestored;
      case 'D':
      case 'd':
        if (editable) return Place::Dynamic;
        break;
      case '2':
        if (editable) {
          d.FO = edit_item(con, d, 2);
          d.OMEGA = Num(kPI) * d.FO * 2;
          derived_quantities(d, tube);
          return Place::Results;
        }
        break;
      case '1':
      case '3':
      case '4':
        if (editable) {
          const rf::Single v = edit_item(con, d, k - '0');
          (k == '1' ? d.QLI : k == '3' ? d.RFCV : d.RS) = v;
          networks_after_edit(d, k - '0', true);
        }
        break;
      case '5':
      case '6':
      case '7':
      case '8':
        if (editable) {
          const rf::Single v = edit_item(con, d, k - '0');
          (k == '5' ? d.QLO : k == '6' ? d.RX : k == '7' ? d.RFCO : d.RLOAD) = v;
          networks_after_edit(d, k - '0', false);
        }
        break;
      default:
        break;
    }
  }
}

}  // namespace

Place network_page(rf::Console& con, Design& d, const TubeData& tube) {
  draw_frame(con);
  d.topology = InputTopology::T;
  if (!d.reanalysed) networks_after_edit(d, d.edited_item, true);
  return key_loop(con, d, tube);
}

Place restored_network_page(rf::Console& con, Design& d, const TubeData& tube) {
  return key_loop(con, d, tube);
}

}  // namespace triode
