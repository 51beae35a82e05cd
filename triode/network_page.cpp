#include "triode/network_page.h"

#include "triode/networks.h"
#include "triode/operating_point.h"
#include "triode/report.h"
#include "rf/model/format.h"
#include "rf/model/panel.h"
#include "rf/files/printer_spool.h"

namespace triode {

namespace {

using rf::Num;

constexpr const char* kOhm = "\xEA";

void label(rf::Console& con, int row, int col, std::string_view text) {
  con.color(0, 7);
  con.print_at(row, col, text);
}

void component(rf::Console& con, int row, int col, std::string_view text) {
  con.color(15, 1);
  con.print_at(row, col, text);
}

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
  const bool dynamic = d.reanalysed;
  const bool t_input = d.topology == InputTopology::T;
  con.color(15, 13);
  con.print_at(3, 9, " TAB ");
  label(con, 3, 14, "  Toggle INPUT ");
  con.color(15, 13);
  con.print_at(1, 13, t_input ? "  T  INPUT " : "  PI INPUT ");
  con.color(15, 2);
  con.print_at(1, 57, " PI OUTPUT ");

  if (t_input) {
    label(con, 5, 9, " L2  ");
    component(con, 5, 14, page_inductance(rf::abs(d.L2T), true));
    label(con, 7, 9, " C1  ");
    component(con, 7, 14, page_capacitance(rf::abs(d.C1T), true));
    label(con, 9, 9, " L1  ");
    component(con, 9, 14, page_inductance(rf::abs(d.L1T), true));
  } else {
    label(con, 5, 9, " C2  ");
    component(con, 5, 14, page_capacitance(rf::abs(d.C2PI), true));
    label(con, 7, 9, " L1  ");
    component(con, 7, 14, page_inductance(d.L1PI, true));
    label(con, 9, 9, " C1  ");
    component(con, 9, 14,
              Num(d.XPB) > 0 ? page_capacitance(d.C1PI, true) : page_inductance(d.C1PI, true));
  }
  label(con, 11, 9, " Zin ");
  component(con, 11, 14, rf::picture("###.# &###.# &", {d.RSER, std::string(cathode_sign(d)), rf::abs(d.XSER), kOhm}));

  const int vfg = dynamic ? 15 : 14, vbg = dynamic ? 1 : 11;
  auto item = [&](int row, int label_col, std::string_view text, const std::string& value) {
    label(con, row, label_col, text);
    con.color(vfg, vbg);
    con.print_at(row, label_col + 7, value);
  };
  item(13, 9, " 1 QL  ", rf::picture("  ###.#      ", {shown_input_q(d)}));
  item(15, 9, " 2 FO  ", rf::picture(" ####.## MHZ ", {d.FO}));
  if (const std::string rfc = rfc_text(d.RFCV, d.XRFC); !rfc.empty()) item(17, 9, " 3 RFC ", rfc);
  item(19, 9, " 4 RS  ", rf::picture(" ####.# OHMS ", {d.RS}));

  if (Num(d.XC1) != 0) {
    label(con, 3, 53, " C1  ");
    component(con, 3, 60,
              Num(d.XC1) > 0 ? page_capacitance(rf::abs(d.C1O), false) : page_inductance(rf::abs(d.C1O), false));
  }
  label(con, 5, 53, " L1  ");
  component(con, 5, 60, page_inductance(rf::abs(d.L1O), false));
  label(con, 7, 53, " C2A ");
  component(con, 7, 60, page_capacitance(rf::abs(d.C2A), false));
  con.color(11, 1);
  con.print_at(8, 55, "+");
  label(con, 9, 53, " C2B ");
  component(con, 9, 60, page_capacitance(rf::abs(d.C2B), false));
  label(con, 11, 53, " L2  ");
  component(con, 11, 60, page_inductance(rf::abs(d.L2O), false));

  item(13, 53, " 5 QL  ", rf::picture("  ###.#      ", {d.QLO}));
  item(15, 53, " 6 RX  ", rf::picture("#####.# OHMS ", {d.RX}));
  if (const std::string rfc = rfc_text(d.RFCO, d.XRFCO); !rfc.empty()) item(17, 53, " 7 RFC ", rfc);
  item(19, 53, " 8 RL  ", rf::picture(" ####.# OHMS ", {d.RLOAD}));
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

// The networks after the item `item` was typed (0: none since the design).
// Typing the cathode RFC builds the input with it; a new FO designs the plate
// RFC afresh, the plate RFC typed is shown as the component it gives, any
// other item keeps it; a new load derives RX afresh.
void compute_networks(Design& d, int item, bool input_too) {
  if (input_too) input_network(d, item == 3 ? CathodeRfc::Typed : CathodeRfc::Kept);
  const PlateRfc rfc = item == 0   ? PlateRfc::Designed
                       : item == 2 ? PlateRfc::Redesigned
                       : item == 7 ? PlateRfc::Typed
                                   : PlateRfc::Kept;
  output_network(d, rfc, item == 8 ? Rx::FromLoads : Rx::Kept);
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
        try {
          print_report(con, d, tube);
        } catch (const rf::PrinterFault& e) {
          // A printer that fails costs no design: back to this page.
          rf::printer_fault_panel(con, e);
        }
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
          compute_networks(d, k - '0', true);
        }
        break;
      case '5':
      case '6':
      case '7':
      case '8':
        if (editable) {
          const rf::Single v = edit_item(con, d, k - '0');
          (k == '5' ? d.QLO : k == '6' ? d.RX : k == '7' ? d.RFCO : d.RLOAD) = v;
          compute_networks(d, k - '0', false);
        }
        break;
      default:
        break;
    }
  }
}

std::string with_unit(std::string_view pic, Num v) { return rf::picture(pic, {v}); }

}  // namespace

std::string page_inductance(rf::Single uH, bool leading_blank) {
  const std::string_view b = leading_blank ? " " : "";
  if (rf::abs(uH) < 1000) return with_unit(std::string(b) + "#####.### UH ", uH);
  return with_unit(std::string(b) + "#####.### MH ", Num(uH) / 1000);
}

std::string page_capacitance(rf::Single pF, bool leading_blank) {
  const std::string_view b = leading_blank ? " " : "";
  if (rf::abs(pF) < 100000) return with_unit(std::string(b) + "#####.### PF ", pF);
  return with_unit(std::string(b) + "#####.### UF ", Num(pF) / 1000000);
}

std::string rfc_text(rf::Single value, rf::Single X) {
  const Num v = rf::abs(value);
  if (Num(X) > 0) {
    return v < 1000 ? with_unit("#####.### PF ", v) : with_unit("#####.### UF ", v / 1000000);
  }
  if (Num(X) < 0) {
    return v < 1000 ? with_unit("#####.### UH ", v) : with_unit("#####.### MH ", v / 1000);
  }
  return {};
}

Place network_page(rf::Console& con, Design& d, const TubeData& tube) {
  draw_frame(con);
  d.topology = InputTopology::T;
  if (!d.reanalysed) compute_networks(d, d.edited_item, true);
  return key_loop(con, d, tube);
}

Place restored_network_page(rf::Console& con, Design& d, const TubeData& tube) {
  return key_loop(con, d, tube);
}

}  // namespace triode
