// SPDX-License-Identifier: MIT
// Framed panels and the error panel.
#pragma once

#include "rf/model/console.h"
#include "rf/model/numeric.h"

namespace rf {

// A framed, filled panel centred on (row, col) with the interior height and
// width (made even in the caller's variables), frame background and
// foreground, and interior colour.
void draw_panel(Console& con, Single& row, Single& col, Single& height, Single& width,
                Single frame_bg, Single frame_fg, Single interior);
// For callers that pass constants.
void draw_panel(Console& con, double row, double col, double height, double width, int frame_bg,
                int frame_fg, int interior);

enum class ErrorTexts { Standard, Devfile };

// The 36-character message of an error number, empty when it has none.
std::string error_message(int number, ErrorTexts texts = ErrorTexts::Standard);

// The error panel for a run-time error.
void show_error_panel(Console& con, int number, int line, ErrorTexts texts = ErrorTexts::Standard);

// The trap's choice after the panel: returns on "Y"; on "X" sets colours
// 15 on 0, clears the screen and ends the program.
void await_try_again(Console& con);

// A printer fault (24, 25, 27, 57) costs no work: the error panel, also
// naming the printer's destination and the system's reason, then on "Y" the
// screen from which printing started comes back as it was (the caller goes
// on there); "X" ends the program as the trap does.
void printer_fault_panel(Console& con, const PrinterFault& e, ErrorTexts texts = ErrorTexts::Standard);

// Runs a print job; should the printer fail, the fault panel above, after
// which the caller goes on at its own screen. Other errors pass on.
template <class Job>
void print_or_report(Console& con, Job&& job, ErrorTexts texts = ErrorTexts::Standard) {
  try {
    job();
  } catch (const PrinterFault& e) {
    printer_fault_panel(con, e, texts);
  }
}

}  // namespace rf
