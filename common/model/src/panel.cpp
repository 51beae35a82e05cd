// SPDX-License-Identifier: MIT
#include "rf/model/panel.h"

#include <string>

#include "rf/model/format.h"
#include "rf/model/program.h"

namespace rf {

namespace {

// Makes v even: left alone when v / (2 * trunc(v / 2)) is 1, else one less.
void make_even(Single& v) {
  // For 7, half is 3 and 7 / 6 is not 1, so v becomes 6; for 8, half is 4 and 8 / 8 leaves it
  // alone.
  const Num half = fix(Num(v) / 2);
  if (Num(v) / (half * 2) != Num(1)) v = Num(v) - 1;
}

}  // namespace

// Draws a framed box centred on row and col. Height and width are references because evening them
// changes the caller's variables; row and col are only read.
void draw_panel(Console& con, Single& row, Single& col, Single& height, Single& width, Single frame_bg,
                Single frame_fg, Single interior) {
  make_even(height);
  make_even(width);
  const Num h = height, w = width, r = row, c = col;
  // The frame lies outside the filled area, one row away vertically and two columns horizontally.
  // For row 11, col 40, height 8 and width 56 it spans rows 6 to 16 and columns 10 to 70.
  const int top = cint(r - (h / 2 + 1));
  const int bottom = cint(r + h / 2 + 1);
  const int left = cint(c - (w / 2 + 2));
  const int right = cint(c + w / 2 + 2);
  const int fbg = cint(frame_bg), ffg = cint(frame_fg), in = cint(interior);

  con.color(ffg, fbg);
  con.print_at(top, left, "\xC9");
  con.print_at(top, right, "\xBB");
  con.print_at(bottom, left, "\xC8");
  con.print_at(bottom, right, "\xBC");
  // The edge fills the gap between the corners: with width 56, 59 characters from column 11 to 69.
  const std::string edge(static_cast<std::size_t>(cint(w + 3)), '\xCD');
  con.print_at(top, left + 1, edge);
  con.print_at(bottom, left + 1, edge);

  const int first = cint(r - h / 2), last = cint(r + h / 2);
  const std::string fill(static_cast<std::size_t>(cint(w + 1)), ' ');
  const int fill_col = cint(c - w / 2);
  for (int y = first; y <= last; ++y) {
    con.color(ffg, fbg);
    con.print_at(y, left, "\xBA");
    con.print_at(y, right, "\xBA");
    con.color(in, fbg);
    // One blank column on each side, in the frame's background, separates the border from the
    // fill; with width 56 these are columns 11 and 69, around a fill from 12 to 68.
    con.print_at(y, left + 1, " ");
    con.print_at(y, right - 1, " ");
    con.color(in, in);
    con.print_at(y, fill_col, fill);
  }
}

void draw_panel(Console& con, double row, double col, double height, double width, int frame_bg,
                int frame_fg, int interior) {
  // Local copies receive the evened sizes, so this overload leaves the caller's values alone.
  Single r = row, c = col, h = height, w = width;
  draw_panel(con, r, c, h, w, Single(frame_bg), Single(frame_fg), Single(interior));
}

// Each text is padded to 36 characters so that it can overwrite the general error line in
// show_error_panel. An unlisted number gives an empty string, which leaves that line visible.
std::string error_message(int number, ErrorTexts texts) {
  switch (number) {
    case 1: return "    Device Name or Type Missing     ";
    case 2: return "Incorrect Data Entry or Missing Data";
    case 5:
      return texts == ErrorTexts::Devfile ? "    EGA Screen Mode not Detected    "
                                          : "        Illegal Function Call       ";
    case 6: return "              Overflow              ";
    case 7: return "           Out of Memory            ";
    case 9: return "       Subscript out of Range       ";
    case 11: return "          Division by Zero          ";
    case 14: return "        Out of String Space         ";
    case 40: return "         Variable Required          ";
    case 52: return "         Bad Name or Number         ";
    case 53: return "           File Not Found           ";
    case 64: return "           Bad File Name            ";
    case 75: return "       Path/File Access Error       ";
    case 76: return "           Path not Found           ";
    default: return {};
  }
}

void show_error_panel(Console& con, int number, int line, ErrorTexts texts) {
  const std::string message = error_message(number, texts);
  if (con.mode() != DisplayMode::Text) con.set_text_mode();
  con.color(0, 0);
  con.cls();
  draw_panel(con, 11, 40, 8, 56, 0, 13, 0);
  con.color(30, 0);
  con.locate(8, 32);
  con.print_line(" *** ERROR *** ");
  con.color(12, 0);
  con.locate(11, 24);
  con.print_line("    Error " + plain_screen(number) + " at Line # " + plain_screen(line));
  con.color(12, 0);
  // Starting at column 22, two columns before the general line, the padded message covers it with
  // its blanks as well as its words.
  if (!message.empty()) con.print_at(11, 22, message);
  con.color(10, 0);
  con.print_at(14, 26, " TRY AGAIN (Y) OR EXIT (X)? ");
}

// Returns only on Y, in either case; X clears the screen and leaves through the EndProgram
// exception, and other keys are ignored.
void await_try_again(Console& con) {
  for (;;) {
    const int k = upper_key(con.wait_key());
    if (k == 'Y') return;
    if (k == 'X') {
      con.color(15, 0);
      con.cls();
      end_program();
    }
  }
}

void printer_fault_panel(Console& con, const PrinterFault& e, ErrorTexts texts) {
  // This copy is put back only after Y. On X the exception passes the restoring line, so the
  // cleared screen stays.
  const Screen before = con.screen();
  show_error_panel(con, e.number(), e.line(), texts);
  // Inside the frame: columns 12 to 68.
  constexpr std::size_t kWidth = 57;
  auto fit = [](std::string text) {
    // A longer text keeps 54 characters plus three dots, exactly 57, so it cannot overwrite the
    // frame.
    if (text.size() > kWidth) text = text.substr(0, kWidth - 3) + "...";
    return text;
  };
  con.color(7, 0);
  con.print_at(12, 12, fit("Printer: " + (e.destination().empty() ? std::string("?") : e.destination())));
  if (!e.reason().empty()) con.print_at(13, 12, fit(e.reason()));
  await_try_again(con);
  con.screen() = before;
}

}  // namespace rf
