// SPDX-License-Identifier: MIT
#include "rf/model/console.h"

#include <gtest/gtest.h>

#include "console_fixture.h"
#include "rf/headless/headless.h"

namespace {

using rf::make_attribute;

using Fixture = rf_test::ConsoleFixture;

// Drives the console and its printer on the headless back end and checks the cells, cursor, keys
// and print jobs that result. Each test builds its own fixture, so no state carries over. Keys are
// queued before the call that reads them, since a read that runs out of keys throws ScriptEnded.
TEST(Console, AttributesFromColours) {
  struct Case {
    int fg, bg;
    std::uint8_t attr;
  };
  // The background keeps its low three bits and moves up four; a foreground of 16 or more sets the
  // blink bit. So 30 on 0 is 0x80 + 14 = 0x8E, and 4 on 15 is 0x70 + 4 = 0x74.
  const Case cases[] = {
      {4, 15, 0x74},   // red on white: background 15 shows as 7
      {0, 11, 0x30},   // black on cyan
      {30, 0, 0x8E},   // blinking yellow
      {15, 12, 0x4F},  // background 12 shows as red
      {7, 0, 0x07},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.con.color(c.fg, c.bg);
    f.con.print_at(3, 5, "X");
    EXPECT_EQ(f.at(3, 5).attr, c.attr) << c.fg << " on " << c.bg;
  }
}

TEST(Console, WritingMovesTheCursorAndWrapsAtColumn80) {
  Fixture f;
  f.con.locate(2, 78);
  // A, B and C fill columns 78 to 80, D and E continue on row 3, and the cursor stops at column 3.
  f.con.print("ABCDE");
  EXPECT_EQ(f.con.screen().row_text(2, 78, 80), "ABC");
  EXPECT_EQ(f.con.screen().row_text(3, 1, 2), "DE");
  EXPECT_EQ(f.con.screen().row, 3);
  EXPECT_EQ(f.con.screen().col, 3);
  f.con.print_line("!");
  EXPECT_EQ(f.con.screen().row, 4);
  EXPECT_EQ(f.con.screen().col, 1);
}

TEST(Console, ClearUsesTheCurrentColours) {
  Fixture f;
  f.con.color(14, 1);
  f.con.print_at(5, 5, "x");
  f.con.cls();
  for (const auto& cell : f.con.screen().visible.cells) {
    ASSERT_EQ(cell.ch, ' ');
    ASSERT_EQ(cell.attr, make_attribute(14, 1));
  }
  EXPECT_EQ(f.con.screen().row, 1);
  EXPECT_EQ(f.con.screen().col, 1);
}

TEST(Console, TabMovesRightOrStartsANewLine) {
  Fixture f;
  f.con.locate(1, 1);
  f.con.print("ab");
  f.con.tab(10);
  f.con.print("c");
  EXPECT_EQ(f.con.screen().row_text(1, 1, 10), "ab       c");
  // The cursor is at column 11 after "c", so column 5 can only be reached on the next row.
  f.con.tab(5);
  f.con.print("d");
  EXPECT_EQ(f.con.screen().row, 2);
  EXPECT_EQ(f.con.screen().row_text(2, 1, 5), "    d");
}

TEST(Console, LineEndOnTheLastRowScrolls) {
  Fixture f;
  f.con.print_at(1, 1, "top");
  // print_at ends its line, and doing so on row 25 scrolls everything up by one: "bottom" lands on
  // row 24 and "top" is lost.
  f.con.print_at(25, 1, "bottom");
  EXPECT_EQ(f.con.screen().row_text(24, 1, 6), "bottom");
  EXPECT_EQ(f.con.screen().row_text(1, 1, 3), "   ");
}

TEST(Console, SparePagesSaveAndRestoreEverything) {
  Fixture f;
  f.con.color(3, 4);
  f.con.print_at(10, 10, "page one");
  f.con.save_page(1);
  f.con.color(0, 0);
  f.con.cls();
  // Saving the cleared screen to a second page shows that the pages are independent, as page 1
  // still restores its text.
  f.con.save_page(2);
  f.con.restore_page(1);
  EXPECT_EQ(f.con.screen().row_text(10, 10, 17), "page one");
  EXPECT_EQ(f.at(10, 10).attr, make_attribute(3, 4));
  f.con.restore_page(2);
  EXPECT_EQ(f.con.screen().row_text(10, 10, 17), "        ");
}

TEST(Console, LineEntryEchoesAndEdits) {
  Fixture f;
  // Backspace removes only the "b"; F1 and the control codes 7 and 1 add nothing, leaving "acd".
  f.b.keys({"ab", rf::key::backspace, "cd", rf::key::f1, 7, "\x01", rf::key::enter});
  f.con.color(15, 3);
  f.con.locate(24, 37);
  EXPECT_EQ(f.con.line_entry(), "acd");
  EXPECT_EQ(f.con.screen().row_text(24, 37, 40), "acd ");
  EXPECT_EQ(f.at(24, 37).attr, make_attribute(15, 3));
  EXPECT_EQ(f.con.screen().row, 25);
  EXPECT_EQ(f.con.screen().col, 1);
}

TEST(Console, LineEntryKeepsCodePage437Characters) {
  Fixture f;
  f.b.keys({0xEA, 0x82, rf::key::enter});
  EXPECT_EQ(f.con.line_entry(), "\xEA\x82");
}

TEST(Console, NumericInputRedoesUntilANumber) {
  Fixture f;
  // "12abc" has trailing letters and 1E39 exceeds a float's range of about 3.4E38, so both are
  // asked again; blanks around 2.5 are accepted.
  f.b.keys({"12abc", rf::key::enter, "1E39", rf::key::enter, " 2.5 ", rf::key::enter});
  f.con.locate(5, 1);
  EXPECT_EQ(f.con.input_number("N? ").value(), 2.5f);
  EXPECT_EQ(f.con.screen().row_text(5, 1, 8), "N? 12abc");
  EXPECT_EQ(f.con.screen().row_text(6, 1, 15), "Redo from start");
  EXPECT_EQ(f.con.screen().row_text(7, 1, 7), "N? 1E39");
  EXPECT_EQ(f.con.screen().row_text(8, 1, 15), "Redo from start");
  EXPECT_EQ(f.con.screen().row_text(9, 1, 8), "N?  2.5 ");
  Fixture empty;
  // Enter alone counts as 0 and causes no new prompt.
  empty.b.keys({rf::key::enter});
  EXPECT_EQ(empty.con.input_number().value(), 0.0f);
}

TEST(Console, TextInputTrimsAndRefusesCommas) {
  Fixture f;
  // The comma forces a second entry, whose outer blanks are dropped while the inner one stays.
  f.b.keys({"a,b", rf::key::enter, "  name x  ", rf::key::enter});
  f.con.locate(1, 1);
  EXPECT_EQ(f.con.input_text(), "name x");
  EXPECT_EQ(f.con.screen().row_text(2, 1, 15), "Redo from start");
}

TEST(Console, UpperKeyChangesOnlyLetters) {
  EXPECT_EQ(rf::upper_key('q'), 'Q');
  EXPECT_EQ(rf::upper_key('Q'), 'Q');
  EXPECT_EQ(rf::upper_key(0x82), 0x82);
  EXPECT_EQ(rf::upper_key(rf::key::f1), rf::key::f1);
  // The extended key codes lie above 255, so they cannot collide with a character's code.
  EXPECT_EQ(rf::key::f1, 15104);
  EXPECT_EQ(rf::key::f9, 17152);
  EXPECT_EQ(rf::key::up, 18432);
  EXPECT_EQ(rf::key::down, 20480);
}

TEST(Console, ScriptEndsInsteadOfHanging) {
  Fixture f;
  // Without an Enter the entry never completes, so running out of keys must throw.
  f.b.keys({"1"});
  EXPECT_THROW(f.con.line_entry(), rf::ScriptEnded);
}

TEST(Console, PauseAndClocksUseTheBackend) {
  Fixture f;
  const double start = f.con.monotonic();
  f.con.pause(1.5);
  EXPECT_GE(f.con.monotonic() - start, 1.5);
  EXPECT_LT(f.con.monotonic() - start, 1.6);
  // The clock stands at 86410 seconds, so a timer that restarts at midnight reads about 10.
  f.b.clock = 86400.0 + 10.0;  // past midnight the timer starts again
  EXPECT_LT(f.con.timer(), 11.0);
}

TEST(Console, ModeSwitches) {
  Fixture f;
  f.con.print_at(1, 1, "text");
  f.con.set_graphics_mode();
  EXPECT_EQ(f.con.mode(), rf::DisplayMode::Graphics);
  f.con.graphics().set(5, 5, 14);
  f.con.set_text_mode();
  EXPECT_EQ(f.con.mode(), rf::DisplayMode::Text);
  // Returning to text mode clears the earlier text, and entering graphics again below clears the
  // pixel.
  EXPECT_EQ(f.con.screen().row_text(1, 1, 4), "    ");
  f.con.set_graphics_mode();
  EXPECT_EQ(f.con.graphics().get(5, 5), 0);
}

TEST(Printer, LinesTabsAndPages) {
  Fixture f;
  auto& p = f.con.printer();
  p.tab(10);
  p.print("Kevox");
  p.print_line();
  p.print("abc");
  // The position after "abc" is already past column 2, so the tab starts a new line and adds one
  // blank.
  p.tab(2);
  p.print_line("x");
  p.print_number(1.5);
  // The form feed completes the job by itself, without end_job.
  p.form_feed();
  ASSERT_EQ(f.b.printed_jobs.size(), 1u);
  EXPECT_EQ(f.b.printed_jobs[0], "         Kevox\r\nabc\r\n x\r\n 1.5 \f");
  p.print_line("second");
  p.end_job();
  EXPECT_EQ(f.b.printed_jobs.size(), 2u);
  p.end_job();  // nothing pending: no empty job
  EXPECT_EQ(f.b.printed_jobs.size(), 2u);
}

TEST(Printer, FaultsRaiseTheirNumbers) {
  Fixture f;
  f.b.printer_error = rf::err::out_of_paper;
  // This line stands outside the try block because printing only collects text; the fault surfaces
  // at end_job.
  f.con.printer().print_line("x");
  try {
    f.con.printer().end_job();
    FAIL();
  } catch (const rf::RunError& e) {
    EXPECT_EQ(e.number(), 27);
  }
}

}  // namespace
