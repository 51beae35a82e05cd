// SPDX-License-Identifier: MIT
// Where printer jobs go: a file appended to (default printer.txt in the
// current folder), or a command that gets each job on its standard input.
// RFDESK_PRINTER: empty or unset -> the default file; "|command" -> a command;
// anything else -> a file name (a FIFO or a device is written as it can take it).
#pragma once

#include <string>

#include "rf/model/numeric.h"

namespace rf {

// Raises a PrinterFault (24, 25, 27 or 57) naming the destination and the reason.
[[noreturn]] void raise_printer_fault(int number, std::string destination, std::string reason);

struct SpoolOptions {
  // A destination that takes nothing for this long, or a command that does
  // not end this long after its job, is a device timeout (24).
  double stall_seconds = 30;
  // Called about every 0.1 s once a job has taken longer than half a second,
  // so the screen can say that printing goes on.
  void (*waiting)(void* context) = nullptr;
  void* context = nullptr;
};

// Delivers one job, code page 437 text written as UTF-8; raises 24, 25, 27 or 57.
void spool_print_job(const std::string& cp437_text, const SpoolOptions& options = {});

}  // namespace rf
