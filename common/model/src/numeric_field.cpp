// SPDX-License-Identifier: MIT
#include "rf/model/numeric_field.h"

#include <string>

#include "rf/model/format.h"

namespace rf {

namespace {

// The columns a clearing blanks.
constexpr std::size_t kFieldWidth = 14;

// print_at also ends the line, which scrolls the screen when the row is 25; locate with print
// leaves the cursor right after the text.
void echo(Console& con, int row, int col, const std::string& text, const NumericFieldRules& rules) {
  if (rules.echo_ends_line) {
    con.print_at(row, col, text);
  } else {
    con.locate(row, col);
    con.print(text);
  }
}

void blank_field(Console& con, int row, int col, const NumericFieldRules& rules) {
  con.color(3, 3);
  echo(con, row, col, std::string(kFieldWidth, ' '), rules);
  // Later echoes use these colours; until the first clearing, the caller's colours apply.
  con.color(14, 3);
}

bool field_character(int k, const NumericFieldRules& rules) {
  return (k >= '0' && k <= '9') || k == '-' || k == '.' || k == '=' || k == 'E' ||
         (k == 'e' && rules.lower_case_e);
}

}  // namespace

std::optional<Single> numeric_field(Console& con, int row, int col, const NumericFieldRules& rules) {
  std::string text;
  Single value = 0;
  for (;;) {
    const int k = con.wait_key();
    if (k == key::backspace) {
      // Backspace empties the whole field, not just its last character.
      text.clear();
      value = 0;
      blank_field(con, row, col, rules);
    } else if (k == key::enter) {
      // An empty field counts as zero, so Enter alone returns 0 or is refused with a beep,
      // depending on zero_allowed.
      if (value != Num(0) || rules.zero_allowed) return value;
      text.clear();
      con.beep();
      blank_field(con, row, col, rules);
    } else if (k == key::escape && rules.escape_leaves) {
      return std::nullopt;
    } else if (field_character(k, rules) && text.size() < rules.longest) {
      text.push_back(static_cast<char>(k));
      echo(con, row, col, text, rules);
      // The whole text is converted again after each key, so unfinished input has a value too: "-"
      // gives 0, "1E" gives 1, "1E3" gives 1000.
      value = Single(text_to_number(text));
    }
  }
}

}  // namespace rf
