#include "netdraw_program.h"

#include "pages.h"
#include "rf/files/chain.h"
#include "rf/files/data_folder.h"
#include "rf/graphics/fontkit.h"
#include "rf/graphics/graphics.h"
#include "rf/graphics/png_dump.h"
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

Place high_z_page(Netdraw& s) {
  s.con.set_graphics_mode();
  s.background = 1;
  rf::graphics_cls(s.con, s.background);
  rf::Graphics g(s.con.graphics());
  netdraw::draw_high_z_page(g, s.fonts);
  rf::dump_page_png(s.con.graphics(), "netdraw-page1");
  return await_page_key(s, Place::LowZPage);
}

// This page sets no colours of its own: it keeps the background page 1 set.
Place low_z_page(Netdraw& s) {
  s.con.set_graphics_mode();
  rf::graphics_cls(s.con, s.background);
  rf::Graphics g(s.con.graphics());
  netdraw::draw_low_z_page(g, s.fonts);
  rf::dump_page_png(s.con.graphics(), "netdraw-page2");
  return await_page_key(s, Place::HighZPage);
}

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

}  // namespace

void netdraw_main(rf::Console& con) {
  Netdraw s{con, {}, {}, 0};
  Place place = Place::Start;
  for (;;) {
    try {
      switch (place) {
        case Place::Start: place = start(s); break;
        case Place::HighZPage: place = high_z_page(s); break;
        case Place::LowZPage: place = low_z_page(s); break;
        case Place::Return: return_to_main(s);
      }
    } catch (const rf::HandBackRequest&) {
      place = Place::Return;
    }
  }
}
