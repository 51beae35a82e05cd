// SPDX-License-Identifier: MIT
#include "printout.h"

#include <string>

namespace wideband {

void print_design(rf::Printer& printer, const ResultFigures& f, const std::vector<ComponentRow>& table) {
  printer.print_line();
  printer.print_line("     BROADBAND MATCHING NETWORK");
  printer.print_line();
  // The screen's labels, five columns in and a blank before the number.
  for (const FigureLine& line : figure_lines(f)) {
    printer.print("     ");
    printer.print(line.label);
    printer.print(" ");
    printer.print_number(line.value);
    printer.print_line(line.unit);
  }
  printer.print_line();
  printer.print_line();
  for (const ComponentRow& r : table) {
    printer.print("    ");
    printer.print(r.label);
    printer.print_number(r.value);
    printer.print_line(r.unit);
  }
  printer.print_line();
  printer.print_line();
  printer.end_job();
}

}  // namespace wideband
