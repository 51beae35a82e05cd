#include "numeric_field.h"

#include <string>

#include "rf/model/format.h"

namespace triode {

namespace {

// The field clears this many columns; longer texts would run past it.
constexpr std::size_t kFieldWidth = 14;

void blank_field(rf::Console& con, int row, int col) {
  con.color(3, 3);
  con.print_at(row, col, std::string(kFieldWidth, ' '));
  con.color(14, 3);
}

bool field_character(int k) {
  return (k >= '0' && k <= '9') || k == '-' || k == '.' || k == '=' || k == 'E';
}

}  // namespace

rf::Single numeric_field(rf::Console& con, int row, int col) {
  std::string text;
  rf::Single value = 0;
  for (;;) {
    const int k = con.wait_key();
    if (k == rf::key::backspace) {
      text.clear();
      value = 0;
      blank_field(con, row, col);
    } else if (k == rf::key::enter) {
      if (value != rf::Num(0)) return value;
      text.clear();
      con.beep();
      blank_field(con, row, col);
    } else if (k == rf::key::escape) {
      throw GoToMenu{};
    } else if (field_character(k) && text.size() < kFieldWidth) {
      text.push_back(static_cast<char>(k));
      con.print_at(row, col, text);
      value = rf::Single(rf::text_to_number(text));
    }
  }
}

}  // namespace triode
