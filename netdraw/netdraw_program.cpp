// SPDX-License-Identifier: MIT
#include "netdraw_program.h"

#include "pages.h"
#include "rf/files/chain.h"
#include "rf/files/data_folder.h"
#include "rf/graphics/fontkit.h"
#include "rf/graphics/graphics.h"
#include "rf/graphics/png_dump.h"
#include "rf/model/places.h"
#include "rf/model/program.h"
#include "rf/files/shared_block.h"

namespace {

enum class Place { Start, HighZPage, LowZPage, Return };

struct Netdraw {
  rf::Console& con;
  rf::SharedBlock block;  // the main program's; passed back untouched
  rf::FontKit fonts;
  int background = 0;     // what clearing the graphics screen fills with
};

Place start(Netdraw& s) {
  s.con.expect_graphics();  // the terminal answers while the fonts load
  auto taken = rf::take_shared_block();
  s.block = std::move(taken.block);
  // Started by the main program: Ctrl-C and Ctrl-\ give its block back as Esc does.
  if (taken.handed_over) s.con.hand_back_on_interrupt(true);
  s.fonts.set_limits(12, 12);
  if (const auto file = rf::find_data_file(kFontFile)) s.fonts.register_fonts(*file);
  s.fonts.load_fonts("n1 / n2 / n3 /n4 / n5 / n6");
  return Place::HighZPage;
}

// Enter turns the page, Esc leaves; every other key is ignored.
Place await_page_key(Netdraw& s, Place other_page) {
  for (;;) {
    const int k = s.con.wait_key();
    if (k == rf::key::escape) return Place::Return;
    if (k == rf::key::enter) return other_page;
  }
}

// Draws a page on the graphics screen cleared to the background, keeps its
// picture, and waits for Enter (the other page) or Esc.
Place show_page(Netdraw& s, void (*draw)(rf::Graphics&, rf::FontKit&), const char* picture, Place other_page) {
  s.con.set_graphics_mode();
  rf::graphics_cls(s.con, s.background);
  rf::Graphics g(s.con.graphics());
  draw(g, s.fonts);
  rf::dump_page_png(s.con.graphics(), picture);
  return await_page_key(s, other_page);
}

Place high_z_page(Netdraw& s) {
  s.background = 1;
  return show_page(s, netdraw::draw_high_z_page, "netdraw-page1", Place::LowZPage);
}

// This page sets no colours of its own: it keeps the background page 1 set.
Place low_z_page(Netdraw& s) { return show_page(s, netdraw::draw_low_z_page, "netdraw-page2", Place::HighZPage); }

[[noreturn]] void return_to_main(Netdraw& s) {
  s.con.hand_back_on_interrupt(false);  // on the way back, Ctrl-C ends the program
  s.fonts.release();
  s.con.set_text_mode();
  s.con.color(14, 0);
  s.con.locate(12, 30);
  s.con.print_line("LOADING MAIN PROGRAM");
  s.con.present();  // the chain replaces the program before any further poll
  try {
    rf::chain_to(kMainProgram, s.block);
  } catch (const rf::RunError& e) {
    // Without the main program there is nowhere to go back to: say so and end.
    s.con.color(12, 0);
    s.con.locate(14, 1);
    s.con.print_line(std::string("Cannot start the main program ") + kMainProgram + " (" +
                     rf::standard_error_text(e.number()) + "). Press a key to end.");
    s.con.wait_key();
    rf::end_program(1);
  }
  rf::end_program();  // a chain does not come back
}

Place run_place(Netdraw& s, Place place) {
  switch (place) {
    case Place::Start: return start(s);
    case Place::HighZPage: return high_z_page(s);
    case Place::LowZPage: return low_z_page(s);
    case Place::Return: return_to_main(s);
  }
  return Place::Return;
}

}  // namespace

void netdraw_main(rf::Console& con) {
  Netdraw s{con, {}, {}, 0};
  // Only a hand-back is trapped: Ctrl-C goes back to the main program as Esc
  // does. A run-time error is not caught here.
  rf::run_places(con, Place::Start, [&](Place place) { return run_place(s, place); },
                 rf::PlaceTrap<Place>{.after_hand_back = [] { return Place::Return; }});
}
