// SPDX-License-Identifier: MIT
// Touchstone reader, versions 1 and 2, 1- and 2-port files.
#pragma once

#include <stdexcept>
#include <string>

#include "twoport.h"

namespace rfdesk {

// What is wrong and on which line (1-based; the last line for a file cut short).
class TouchstoneError : public std::runtime_error {
 public:
  TouchstoneError(int line, const std::string& what)
      : std::runtime_error("line " + std::to_string(line) + ": " + what), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// `ports_hint` is the port count a v1 file's name gives (.s1p, .s2p), 0 when unknown.
TwoPortData read_touchstone_text(const std::string& text, int ports_hint = 0);
// Throws TouchstoneError for a malformed file, FileError
// (output.h) when it cannot be read.
TwoPortData read_touchstone_file(const std::string& path);

}  // namespace rfdesk
