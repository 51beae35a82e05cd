// Where printer jobs go: a file appended to (default printer.txt in the
// current folder), or a command that gets each job on its standard input.
// RFDESK_PRINTER: empty or unset -> the default file; "|command" -> a command;
// anything else -> a file name.
#pragma once

#include <string>

namespace rf {

// Delivers one job, code page 437 text written as UTF-8; raises 24, 25, 27 or 57.
void spool_print_job(const std::string& cp437_text);

}  // namespace rf
