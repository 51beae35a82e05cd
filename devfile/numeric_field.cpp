#include "numeric_field.h"

#include <string>

#include "rf/model/format.h"

namespace devfile {

namespace {

void blank_field(rf::Console& con, int row, int col) {
  con.color(3, 3);
  con.locate(row, col);
  con.print(std::string(14, ' '));
  con.color(14, 3);
}

bool accepted(int k) {
  return (k >= '0' && k <= '9') || k == '-' || k == '.' || k == '=' || k == 'E' || k == 'e';
}

}  // namespace

bool mode_allows_zero(const std::string& mode_code) { return mode_code == "N5" || mode_code == "N6"; }

rf::Single numeric_field(rf::Console& con, int row, int col, bool zero_allowed) {
  std::string text;
  rf::Single value = 0;
  for (;;) {
    const int k = con.wait_key();
    if (k == rf::key::backspace) {
      text.clear();
      value = 0;
      blank_field(con, row, col);
    } else if (k == rf::key::enter) {
      if (value.value() != 0.0f || zero_allowed) return value;
      text.clear();
      con.beep();
      blank_field(con, row, col);
    } else if (accepted(k)) {
      text.push_back(static_cast<char>(k));
      con.locate(row, col);
      con.print(text);
      value = rf::Single(rf::text_to_number(text));
    }
  }
}

}  // namespace devfile
