// SPDX-License-Identifier: MIT
// A check program for the terminal back end: every colour, the box and block
// characters, the whole code page, and the codes of the keys typed.
//   q  end             g  graphics screen     t  back to text
//   x  uncaught exception                     e  exit(5) from inside
//   b  three seconds of work without polling
// With the argument --once it shows the screen once and ends (start-up timing).
#include <cmath>
#include <cstdlib>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>

#include "rf/model/console.h"
#include "rf/model/program.h"
#include "rf/terminal/terminal_main.h"
#include "rf/terminal/terminal_graphics.h"

namespace {

bool g_once = false;
// f: a screen with no blank row, which a window one row short cannot show;
// Esc leaves it.
bool g_full = false;

void draw_text_screen(rf::Console& con, const std::deque<int>& keys) {
  con.color(7, 0);
  con.cls();
  con.color(15, 1);
  con.locate(1, 1);
  con.print(std::string(80, ' '));
  con.locate(1, 3);
  con.print("TERMINAL CHECK  \x01\x02\x03 code page 437 \xEA");

  // Foreground 0..15 on each background 0..7.
  static constexpr std::string_view kHex = "0123456789ABCDEF";
  for (int bg = 0; bg < 8; ++bg) {
    con.locate(3 + bg, 1);
    for (int fg = 0; fg < 16; ++fg) {
      con.color(fg, bg);
      con.print(std::string{' ', kHex[static_cast<std::size_t>(fg)], kHex[static_cast<std::size_t>(bg)]});
    }
  }

  // A double frame with single-line pieces and blocks inside it.
  con.color(14, 4);
  con.locate(3, 52);
  con.print("\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
  con.locate(4, 52);
  con.print("\xBA \xDA\xC4\xC2\xC4\xBF \xDB\xDC\xDD\xDE\xDF \xB0\xB1\xB2 \xEA  \xBA");
  con.locate(5, 52);
  con.print("\xBA \xC3\xC4\xC5\xC4\xB4 \xCC\xCD\xCE\xCD\xB9 \xC6\xD8\xB5 \xD7  \xBA");
  con.locate(6, 52);
  con.print("\xBA \xC0\xC4\xC1\xC4\xD9 \xC8\xCD\xCA\xCD\xBC \xD4\xCF\xBE \xF4  \xBA");
  con.locate(7, 52);
  con.print("\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC");

  // The whole code page, 32 characters a row.
  con.color(7, 0);
  for (int r = 0; r < 8; ++r) {
    con.locate(12 + r, 1);
    con.print(std::to_string(r * 32 / 100) + std::to_string(r * 32 / 10 % 10) + std::to_string(r * 32 % 10) + " ");
    std::string row;
    for (int c = 0; c < 32; ++c) row.push_back(static_cast<char>(r * 32 + c));
    con.print(row);
  }

  con.color(30, 0);  // blinking yellow
  con.locate(21, 1);
  con.print("BLINKING");
  con.color(10, 0);
  con.locate(21, 12);
  con.print("BRIGHT GREEN");

  con.color(7, 0);
  con.locate(23, 1);
  con.print("q end  g graphics  t text  x exception  e exit(5)  b busy 3 s");
  con.locate(24, 1);
  std::string line = "KEYS:";
  for (const int k : keys) line += " " + std::to_string(k);
  con.print(line.substr(0, 80));
  if (g_full)
    for (int r = 1; r <= 25; ++r) {
      con.locate(r, 79);  // the last cell would scroll
      con.print("|");
    }
}

void draw_graphics_screen(rf::Console& con) {
  con.set_graphics_mode();
  rf::Framebuffer& fb = con.graphics();
  for (int x = 0; x < rf::kGraphicsWidth; ++x) {
    fb.set(x, 0, 15);
    fb.set(x, rf::kGraphicsHeight - 1, 15);
  }
  for (int y = 0; y < rf::kGraphicsHeight; ++y) {
    fb.set(0, y, 15);
    fb.set(rf::kGraphicsWidth - 1, y, 15);
  }
  // Sixteen colour bars along the top.
  for (int c = 0; c < 16; ++c)
    for (int y = 20; y < 80; ++y)
      for (int x = 20 + c * 37; x < 50 + c * 37; ++x) fb.set(x, y, c);
  // A diagonal and an ellipse.
  for (int x = 20; x < 620; ++x) fb.set(x, 100 + (x - 20) * 230 / 600, 14);
  for (int i = 0; i < 2000; ++i) {
    const double a = i * 2 * 3.14159265358979 / 2000;
    fb.set(static_cast<int>(320 + 200 * std::cos(a)), static_cast<int>(215 - 100 * std::sin(a)), 12);
  }
}

void demo_main(rf::Console& con) {
  std::deque<int> keys;
  draw_text_screen(con, keys);
  if (g_once) {
    con.present();
    rf::end_program(0);
  }
  for (;;) {
    const int k = con.wait_key();
    switch (k) {
      case 'q': rf::end_program(0);
      case 'x': throw std::runtime_error("term_demo: exception on request");
      case 'e': std::exit(5);
      case 'b': {
        const double until = con.monotonic() + 3.0;
        volatile double sink = 0;
        while (con.monotonic() < until) sink = sink + 1;
        break;
      }
      case 'g': draw_graphics_screen(con); continue;
      case 't': con.set_text_mode(); break;
      case 'f': g_full = true; break;
      default:
        if (k == 27) g_full = false;
        if (con.mode() == rf::DisplayMode::Graphics) continue;
        keys.push_back(k);
        while (keys.size() > 12) keys.pop_front();
        break;
    }
    draw_text_screen(con, keys);
  }
}

}  // namespace

int main(int argc, char** argv) {
  g_once = argc > 1 && std::string_view(argv[1]) == "--once";
  return rf::terminal_main("term_demo", demo_main, rf::render_graphics);
}
