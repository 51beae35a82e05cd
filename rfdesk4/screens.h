// SPDX-License-Identifier: MIT
// The screens of rfdesk4 and the values they share.
#pragma once

#include <optional>
#include <string>

#include "rf/model/console.h"
#include "rf/files/shared_block.h"

namespace rfdesk4 {

// The text cut to width characters, the cut marked with a ~.
inline std::string fit(const std::string& text, std::size_t width) {
  return text.size() <= width ? text : text.substr(0, width - 1) + '~';
}

// The text filled with blanks to width characters; a longer one as it is.
inline std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

struct Rfdesk {
  rf::SharedBlock block;
  std::string message;  // a line for the menu (a program that could not start)
  std::optional<std::string> samples;  // the samples the menu offers to copy here
};

// The menu; returns the key of the program chosen, or Esc, or C when it
// offers samples. Keys of programs that are not installed beep and are
// ignored; M steps the mode code.
int menu_screen(rf::Console& con, Rfdesk& r);
// What came back from a chained program; any key returns.
void return_screen(rf::Console& con, Rfdesk& r, const std::string& from);

}  // namespace rfdesk4
