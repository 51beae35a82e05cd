// SPDX-License-Identifier: MIT
// The terminal back end's output: what it writes for the text page, the
// size request and the graphics screen.
#include <gtest/gtest.h>

#include "pty_session.h"
#include "rf/model/notices.h"
#include "rf/model/program.h"
#include "rf/terminal/terminal.h"
#include "rf/terminal/terminal_graphics.h"

namespace {

using namespace rf_test;  // the pty harness

// The lambda drives the back end on the pty while the body below plays the terminal's side. The
// numbered reports and go() keep the two in step, so what take_output() returns after a report
// belongs to that step and not to the next one.
TEST(TerminalBackend, PresentWritesOnlyWhatChanged) {
  PtySession s(80, 25, [](const Link& link) {
    auto be = rf::open_terminal_backend("t", rf::render_graphics);
    // A back end that does not open ends the run with status 9, which the check for exit status 0
    // at the end turns into a failure.
    if (!be) return 9;
    rf::Screen scr;
    rf::Framebuffer fb;
    scr.visible.at(1, 1) = {'A', rf::make_attribute(15, 1)};
    be->present(scr, fb, rf::DisplayMode::Text);
    link.report(1);
    link.wait_go();
    be->present(scr, fb, rf::DisplayMode::Text);
    link.report(2);
    link.wait_go();
    // Code page 437 has the capital omega at 0xEA; it is U+03A9, which goes out as the UTF-8 bytes
    // CE A9 looked for below.
    scr.visible.at(10, 40) = {0xEA, rf::make_attribute(14, 1)};
    be->present(scr, fb, rf::DisplayMode::Text);
    link.report(3);
    link.wait_go();
    rf::restore_terminal();
    // The second call must find nothing left to undo. The body checks this by comparing the first
    // and the last position of the leave sequence, which are equal when it was written once.
    rf::restore_terminal();
    link.report(4);
    return 0;
  });
  ASSERT_EQ(s.next_report(), 1);
  const std::string first = s.take_output();
  EXPECT_NE(first.find(kEnterAlternate), std::string::npos);
  EXPECT_NE(first.find('A'), std::string::npos);
  s.go();
  ASSERT_EQ(s.next_report(), 2);
  EXPECT_EQ(s.take_output(), "") << "nothing changed, nothing written";
  s.go();
  ASSERT_EQ(s.next_report(), 3);
  const std::string one_cell = s.take_output();
  EXPECT_NE(one_cell.find("\xCE\xA9"), std::string::npos) << "the ohm sign";
  // A cursor move, the colours and two bytes of text stay below 60 bytes, while a page of 80 x 25
  // = 2000 cells cannot.
  EXPECT_LT(one_cell.size(), 60u) << "one cell, not the page";
  s.go();
  ASSERT_EQ(s.next_report(), 4);
  const std::string last = s.take_output();
  EXPECT_NE(last.find(kLeaveAlternate), std::string::npos);
  EXPECT_EQ(last.find(kLeaveAlternate), last.rfind(kLeaveAlternate)) << "restored once";
  EXPECT_TRUE(exited_with(s.wait_exit(), 0));
}

TEST(TerminalBackend, TooSmallAsksAndWaits) {
  PtySession s(60, 20, [](const Link& link) {
    auto be = rf::open_terminal_backend("t", rf::render_graphics);
    if (!be) return 9;
    rf::Screen scr;
    rf::Framebuffer fb;
    // Row 25 lies below a window of 20 rows, so Z can show only after the resize.
    scr.visible.at(25, 1) = {'Z', rf::make_attribute(7, 0)};
    be->present(scr, fb, rf::DisplayMode::Text);
    link.report(1);
    link.wait_go();
    int k = 0;
    // 0 stands for no key. The loop ends at the first key or after 20 polls, so a key let through
    // by mistake would be reported in place of the 0 the body expects.
    for (int i = 0; i < 20 && k == 0; ++i) k = be->poll_key();
    link.report(k);  // the key typed while too small
    link.wait_go();
    for (int i = 0; i < 20; ++i) be->poll_key();  // sees the resize
    be->present(scr, fb, rf::DisplayMode::Text);
    link.report(3);
    return 0;
  });
  ASSERT_EQ(s.next_report(), 1);
  const std::string small = s.take_output();
  EXPECT_NE(small.find("\x1b[8;25;80t"), std::string::npos) << "asks the terminal to grow";
  // At 60 columns the 77-character form naming resize does not fit, so this text is due whether or
  // not that command is installed.
  EXPECT_NE(small.find("Please enlarge the terminal to 80 x 25 (now 60 x 20)"), std::string::npos);
  EXPECT_EQ(small.find('Z'), std::string::npos) << "the screen waits";
  // Typed before go(), so that the key is already waiting when the polls begin; the resize further
  // down comes before its go() for the same reason.
  s.type("a");
  s.go();
  EXPECT_EQ(s.next_report(), 0) << "keys typed while too small are dropped";
  s.resize(80, 25);
  s.go();
  ASSERT_EQ(s.next_report(), 3);
  const std::string grown = s.take_output();
  EXPECT_NE(grown.find('Z'), std::string::npos) << "the model shown once it fits";
  EXPECT_EQ(grown.find("\x1b[8;"), std::string::npos) << "asked once only";
  EXPECT_TRUE(exited_with(s.wait_exit(), 0));
}

// At 80 x 24 a page shows whole without its lowest blank row; the cursor
// moves with the rows below it. A page with no blank row gets the request,
// beneath which Esc still works and other keys beep.
TEST(TerminalBackend, OneRowShortLeavesOutABlankRow) {
  PtySession s(80, 24, [](const Link& link) {
    auto be = rf::open_terminal_backend("t", rf::render_graphics);
    if (!be) return 9;
    rf::Screen scr;
    rf::Framebuffer fb;
    const auto a = rf::make_attribute(7, 1);
    // Blanks on background 1 still count as a blank row: colour alone does not keep a row on the
    // page.
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) scr.visible.at(r, c) = {' ', a};
    // The letter tells the row: 'A' + 20 - 1 is T and 'A' + 25 - 1 is Y. Rows 4 to 19 and row 22
    // stay blank.
    for (int r : {1, 2, 3, 20, 21, 23, 24, 25}) scr.visible.at(r, 1) = {static_cast<std::uint8_t>('A' + r - 1), a};
    // Row 22 is blank but holds the cursor; row 19 is the lowest that can go.
    scr.cursor_shown = true;
    // Without the cursor, row 22 would be the lowest blank row and the one left out. With row 19
    // gone instead, the rows below it move up by one and the cursor lands on window row 21.
    scr.row = 22;
    scr.col = 5;
    be->present(scr, fb, rf::DisplayMode::Text);
    link.report(1);
    link.wait_go();
    // One mark in column 2 of all 25 rows leaves no row to spare, so the same window is now too
    // small.
    for (int r = 1; r <= 25; ++r) scr.visible.at(r, 2) = {'#', a};
    be->present(scr, fb, rf::DisplayMode::Text);
    link.report(2);
    int k = 0;
    // The loop has to outlast the q, which beeps and yields no key, and end on the Escape, whose
    // code 27 is then reported.
    for (int i = 0; i < 100 && k == 0; ++i) k = be->poll_key();
    link.report(k);
    return 0;
  });
  ASSERT_EQ(s.next_report(), 1);
  const std::string shown = s.take_output();
  EXPECT_EQ(shown.find("\x1b[8;"), std::string::npos) << "no resize asked";
  EXPECT_EQ(shown.find("enlarge"), std::string::npos);
  // Rows 20 to 25 (T to Y) on window rows 19 to 24.
  EXPECT_NE(shown.find("\x1b[19dT"), std::string::npos) << shown;
  // The search starts at the text of window row 19, so the Y it finds comes after the T.
  EXPECT_NE(shown.find('Y', shown.find("\x1b[19dT")), std::string::npos) << "the last row too";
  EXPECT_NE(shown.find("\x1b[21;5H"), std::string::npos) << "the cursor on the page's row 22";
  s.go();
  ASSERT_EQ(s.next_report(), 2);
  const std::string full = s.take_output();
  EXPECT_NE(full.find("\x1b[8;25;80t"), std::string::npos) << "no blank row: asks to grow";
  EXPECT_NE(full.find("Enlarge the window to 80 x 25 (now 80 x 24)"), std::string::npos);
  EXPECT_NE(full.find("Esc works as on the hidden screen"), std::string::npos);
  s.type("q");
  EXPECT_NE(s.take_output().find('\a'), std::string::npos) << "q beeps";
  s.type("\x1b");
  EXPECT_EQ(s.next_report(), 27) << "Esc reaches the program";
  EXPECT_TRUE(exited_with(s.wait_exit(), 0));
}

// The longest line that fits the width; xterm's resize only where it is.
TEST(TerminalBackend, SizeRequestNamesTheWaysThatFit) {
  struct Case {
    int cols, lines;
    bool have_resize;
    const char* text;
  };
  // The three forms take 77, 52 and 28 characters with two-digit sizes, hence the pairs of cases
  // at 77 and 76 columns and at 52 and 51. The shortest form is returned even where it does not
  // fit, as at 10 columns.
  const Case cases[] = {
      {80, 24, true, "Enlarge the window to 80 x 25 (now 80 x 24), or quit and run: resize -s 25 80"},
      {80, 24, false, "Please enlarge the terminal to 80 x 25 (now 80 x 24)"},
      {132, 24, true, "Enlarge the window to 80 x 25 (now 132 x 24), or quit and run: resize -s 25 80"},
      {77, 20, true, "Enlarge the window to 80 x 25 (now 77 x 20), or quit and run: resize -s 25 80"},
      {76, 20, true, "Please enlarge the terminal to 80 x 25 (now 76 x 20)"},
      {52, 20, false, "Please enlarge the terminal to 80 x 25 (now 52 x 20)"},
      {51, 20, true, "80 x 25 please (now 51 x 20)"},
      {10, 5, true, "80 x 25 please (now 10 x 5)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rf::size_request_text(c.cols, c.lines, c.have_resize), c.text) << c.cols << " x " << c.lines;
  }
}

TEST(TerminalBackend, GraphicsScreenDrawnOnChangeOnly) {
  PtySession s(80, 25, [](const Link& link) {
    auto be = rf::open_terminal_backend("t", rf::render_graphics);
    if (!be) return 9;
    rf::Screen scr;
    rf::Framebuffer fb;
    const char* text = "HELLO";
    for (int i = 0; text[i]; ++i) scr.visible.at(1, 1 + i) = {static_cast<std::uint8_t>(text[i]), 7};
    be->present(scr, fb, rf::DisplayMode::Text);
    link.report(1);
    link.wait_go();
    be->expect_graphics();  // the question goes out now; the answer comes meanwhile
    link.report(2);
    link.wait_go();
    fb.clear(1);
    be->present(scr, fb, rf::DisplayMode::Graphics);
    link.report(3);
    link.wait_go();
    // Nothing was drawn since the last present(), so the image must not be sent a second time.
    be->present(scr, fb, rf::DisplayMode::Graphics);
    link.report(4);
    link.wait_go();
    // A single changed pixel is enough to make the picture count as new.
    fb.set(320, 175, 14);
    be->present(scr, fb, rf::DisplayMode::Graphics);
    link.report(5);
    link.wait_go();
    // The text page is the same as in the first step, but the picture has covered it since.
    // Comparing with that old page would write nothing, so the switch of mode must force a full
    // repaint.
    be->present(scr, fb, rf::DisplayMode::Text);
    link.report(6);
    return 0;
  });
  // Set before the first go(), since the back end asks its question in the step which that go()
  // releases. The 4 among the attributes is what reports sixel.
  s.da1_reply = "\x1b[?62;4;22c";  // a sixel terminal
  ASSERT_EQ(s.next_report(), 1);
  s.take_output();
  s.go();
  ASSERT_EQ(s.next_report(), 2);
  EXPECT_NE(s.take_output().find("\x1b[c"), std::string::npos) << "asks what the terminal can do";
  s.go();
  ASSERT_EQ(s.next_report(), 3);
  const std::string pic = s.take_output();
  EXPECT_NE(pic.find("\x1bP"), std::string::npos) << "and sends a sixel image";
  // E2 A0 begins the UTF-8 form of U+2800 to U+283F, the first quarter of the braille patterns.
  EXPECT_EQ(pic.find("\xe2\xa0"), std::string::npos) << "without a mosaic first";
  s.go();
  ASSERT_EQ(s.next_report(), 4);
  EXPECT_EQ(s.take_output(), "") << "same picture, nothing written";
  s.go();
  ASSERT_EQ(s.next_report(), 5);
  const std::string again = s.take_output();
  EXPECT_NE(again.find("\x1bP"), std::string::npos) << "a changed picture is sent again";
  EXPECT_EQ(again.find("\x1b[c"), std::string::npos) << "asked once only";
  s.go();
  ASSERT_EQ(s.next_report(), 6);
  EXPECT_NE(s.take_output().find("HELLO"), std::string::npos) << "text page repainted";
  EXPECT_TRUE(exited_with(s.wait_exit(), 0));
}

// A program that leaves the image forms out draws the mosaic, even for a
// terminal that could show a sixel image.
TEST(TerminalBackend, WithoutTheImageFormsTheMosaic) {
  PtySession s(80, 25, [](const Link& link) {
    auto be = rf::open_terminal_backend("t");  // the mosaic unless told otherwise
    if (!be) return 9;
    rf::Screen scr;
    rf::Framebuffer fb;
    fb.clear(1);
    for (int x = 100; x < 500; ++x) fb.set(x, 100, 15);
    be->present(scr, fb, rf::DisplayMode::Graphics);
    int k = 0;
    // The z stands ahead of the attributes in the reply, so getting it as a key shows that the
    // answer has reached the program before the next picture is drawn.
    for (int polls = 0; polls < 200 && k == 0; ++polls) k = be->poll_key();
    // A change after the answer gives the back end a reason to draw again, now that it could know
    // of sixel; it must keep to the mosaic.
    fb.set(320, 175, 14);
    be->present(scr, fb, rf::DisplayMode::Graphics);
    link.report(k);
    return 0;
  });
  s.da1_reply = "z\x1b[?62;4;22c";
  ASSERT_EQ(s.next_report(), 'z');
  const std::string out = s.take_output();
  EXPECT_NE(out.find("\xe2\xa0"), std::string::npos) << "braille cells";
  EXPECT_EQ(out.find("\x1bP"), std::string::npos) << "no sixel image";
  EXPECT_TRUE(exited_with(s.wait_exit(), 0));
}

}  // namespace
