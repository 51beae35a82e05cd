// SPDX-License-Identifier: MIT
#include "numeric_field.h"
#include "screens.h"

namespace devfile {

namespace {

std::string text_answer(rf::Console& con, int row, int col) {
  con.color(14, 3);
  con.locate(row, col);
  return con.input_text();
}

rf::Single number_answer(rf::Console& con, const Devfile& d, int row, int col) {
  con.color(14, 3);
  return numeric_field(con, row, col, d.zero_allowed());
}

void question(rf::Console& con, int row, const char* text) {
  con.color(15, 3);
  con.print_at(row, 1, text);
}

void ask_device(rf::Console& con, Devfile& d) {
  auto& r = d.record;
  con.color(15, 3);
  con.cls();
  question(con, 2, "Enter Device Part Number");
  r.text[item::part_number] = upper_case(text_answer(con, 2, 26));
  d.block.set_text(rf::SharedBlock::part_number, r.text[item::part_number]);

  question(con, 4, "Specify BI(BJT) JF(JFET) SG(Single Gate FET) DG(DualGate FET) GF(GaAsFET)");
  r.text[item::type_code] = upper_case(text_answer(con, 4, 75));
  const bool bipolar = is_bipolar(r.text[item::type_code]);

  question(con, 6, "Specify Operating VDS or VCE (Volts)");
  r.number[item::VDS] = number_answer(con, d, 6, 40);
  d.block.set_single(rf::SharedBlock::vds, r.number[item::VDS]);

  question(con, 8, "Specify Operating Frequency (MHZ)");
  r.number[item::frequency] = number_answer(con, d, 8, 40);
  d.block.set_single(rf::SharedBlock::frequency, r.number[item::frequency]);

  if (bipolar) {
    question(con, 10, "Specify NF (dB) measured in a 50 Ohm system");
    r.number[item::NF] = number_answer(con, d, 10, 45);
    question(con, 12, "Specify Frequency (Mhz) that NF was measured at");
    r.number[item::nf_frequency] = number_answer(con, d, 12, 49);
  } else {
    r.number[item::NF] = 1;
    r.number[item::nf_frequency] = 1;
  }

  question(con, 14, "Specify IDss for FET Devices or Cont. Current for Bipolar (mA)");
  r.number[item::IDss] = number_answer(con, d, 14, 65);
  question(con, 16, "Specify Operating IC or ID (mA) for Device");
  r.number[item::IC] = number_answer(con, d, 16, 44);

  question(con, 18, "Specify Device VGS1 or VBE Reverse Breakdown Voltage");
  r.number[item::breakdown] = rf::abs(number_answer(con, d, 18, 54));
  d.block.set_single(rf::SharedBlock::breakdown, r.number[item::breakdown]);

  question(con, 20, "Specify Device VGS1 or Base Bias Operating Voltage to DC Ground");
  r.number[item::bias] = rf::abs(number_answer(con, d, 20, 65));
  r.number[item::HFE] = 1;
  r.number[item::FT] = 1;

  if (bipolar) {
    con.color(15, 3);
    con.cls();
    question(con, 2, "Specify HFE for Bipolar");
    r.number[item::HFE] = number_answer(con, d, 2, 35);
    question(con, 4, "Specify FT (MHZ) for Bipolar");
    r.number[item::FT] = number_answer(con, d, 4, 35);
  }
}

// Y or y goes on, N or n asks again; the case is taken as typed.
bool confirmed(rf::Console& con) {
  for (;;) {
    const int k = con.wait_key();
    if (k == 'Y' || k == 'y') return true;
    if (k == 'N' || k == 'n') return false;
  }
}

}  // namespace

bool Devfile::zero_allowed() const { return mode_allows_zero(block.text(rf::SharedBlock::mode_code)); }

void device_screen(rf::Console& con, Devfile& d) {
  for (;;) {
    ask_device(con, d);
    con.color(14, 3);
    con.cls();
    con.print_at(12, 26, "Is Data Input Correct? (N) ");
    if (confirmed(con)) return;
  }
}

void parameter_screen(rf::Console& con, Devfile& d) {
  static const char* const kS[8] = {"SPECIFY S11(M)", "SPECIFY S11(P)", "SPECIFY S21(M)", "SPECIFY S21(P)",
                                    "SPECIFY S12(M)", "SPECIFY S12(P)", "SPECIFY S22(M)", "SPECIFY S22(P)"};
  static const char* const kY[8] = {"SPECIFY Y11(M)", "SPECIFY Y11(P)", "SPECIFY Y21(M)", "SPECIFY Y21(P)",
                                    "SPECIFY Y12(M)", "SPECIFY Y12(P)", "SPECIFY Y22(M)", "SPECIFY Y22(P)"};
  const bool y_entry = d.kind == EntryKind::Y;
  for (;;) {
    con.color(15, 3);
    con.cls();
    for (std::size_t i = 0; i < 8; ++i) {
      const int row = 2 + 2 * static_cast<int>(i);
      question(con, row, y_entry ? kY[i] : kS[i]);
      d.typed[i] = number_answer(con, d, row, 30);
    }
    con.cls();
    store_s_parameters(d.record, d.typed, y_entry);
    if (y_entry) {
      con.color(14, 3);
      con.print_at(15, 24, "Is Y-Parameter Data Correct? (Y) ");
    } else {
      con.color(14, 3);
      con.cls();
      con.print_at(12, 23, "Is S-Parameter Data Correct? (Y) ");
    }
    if (confirmed(con)) return;
  }
}

}  // namespace devfile
