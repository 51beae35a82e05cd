// SPDX-License-Identifier: MIT
#include "rf/model/panel.h"

#include <gtest/gtest.h>

#include "console_fixture.h"
#include "rf/headless/headless.h"
#include "rf/model/program.h"

namespace {

using rf::make_attribute;

using Fixture = rf_test::ConsoleFixture;

struct PanelCase {
  double row, col, h, w;
  int fbg, ffg, in;
  int top, bottom, left, right;
};

TEST(DrawPanel, GeometryAndColours) {
  const PanelCase cases[] = {
      {11, 40, 2, 38, 0, 15, 6, 9, 13, 19, 61},
      {11, 40, 8, 56, 0, 13, 0, 6, 16, 10, 70},
      {13, 40, 18, 36, 0, 15, 11, 3, 23, 20, 60},
      {12, 40, 6, 44, 0, 15, 12, 8, 16, 16, 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.col << "," << c.h << "," << c.w);
    Fixture f;
    f.con.color(7, 1);
    f.con.cls();
    rf::draw_panel(f.con, c.row, c.col, c.h, c.w, c.fbg, c.ffg, c.in);
    const auto frame = make_attribute(c.ffg, c.fbg);
    EXPECT_EQ(f.at(c.top, c.left).ch, 201);
    EXPECT_EQ(f.at(c.top, c.right).ch, 187);
    EXPECT_EQ(f.at(c.bottom, c.left).ch, 200);
    EXPECT_EQ(f.at(c.bottom, c.right).ch, 188);
    for (int col = c.left + 1; col < c.right; ++col) {
      EXPECT_EQ(f.at(c.top, col).ch, 205);
      EXPECT_EQ(f.at(c.bottom, col).attr, frame);
    }
    for (int row = c.top + 1; row < c.bottom; ++row) {
      EXPECT_EQ(f.at(row, c.left).ch, 186);
      EXPECT_EQ(f.at(row, c.right).attr, frame);
      EXPECT_EQ(f.at(row, c.left + 1).attr, make_attribute(c.in, c.fbg));
      EXPECT_EQ(f.at(row, c.right - 1).attr, make_attribute(c.in, c.fbg));
      for (int col = c.left + 2; col < c.right - 1; ++col) EXPECT_EQ(f.at(row, col).attr, make_attribute(c.in, c.in));
    }
    // Nothing outside the frame is touched.
    EXPECT_EQ(f.at(c.top, c.left - 1).attr, make_attribute(7, 1));
    if (c.bottom < 25) {
      EXPECT_EQ(f.at(c.bottom + 1, c.left).attr, make_attribute(7, 1));
    }
    // Colour and cursor afterwards.
    EXPECT_EQ(f.con.screen().fg, c.in);
    EXPECT_EQ(f.con.screen().bg, c.in);
  }
}

TEST(DrawPanel, OddSizesAreMadeEvenInTheCallersVariables) {
  Fixture f;
  rf::Single r = 12, c = 40, h = 5, w = 21;
  rf::draw_panel(f.con, r, c, h, w, 0, 15, 6);
  EXPECT_EQ(h.value(), 4.0f);
  EXPECT_EQ(w.value(), 20.0f);
  // Height 4: rows 9..15.
  EXPECT_EQ(f.at(9, 28).ch, 201);
  EXPECT_EQ(f.at(15, 52).ch, 188);
}

TEST(ErrorPanel, MessageCoversTheNumberLine) {
  Fixture f;
  rf::show_error_panel(f.con, 11, 0);
  EXPECT_EQ(f.con.screen().row_text(8, 32, 46), " *** ERROR *** ");
  EXPECT_EQ(f.at(8, 32).attr, make_attribute(30, 0));
  EXPECT_TRUE(rf::attr_blink(f.at(8, 33).attr));
  EXPECT_EQ(f.con.screen().row_text(11, 22, 57), "          Division by Zero          ");
  EXPECT_EQ(f.at(11, 40).attr, make_attribute(12, 0));
  EXPECT_EQ(f.con.screen().row_text(14, 26, 53), " TRY AGAIN (Y) OR EXIT (X)? ");
  EXPECT_EQ(f.at(14, 26).attr, make_attribute(10, 0));
  EXPECT_EQ(f.at(6, 10).ch, 201);
  EXPECT_EQ(f.at(6, 10).attr, make_attribute(13, 0));
  EXPECT_EQ(f.at(1, 1).attr, make_attribute(0, 0));
}

TEST(ErrorPanel, NumberWithoutMessageShowsTheNumber) {
  Fixture f;
  rf::show_error_panel(f.con, 62, 0);
  EXPECT_EQ(f.con.screen().row_text(11, 24, 51), "    Error  62  at Line #  0 ");
  EXPECT_EQ(f.con.screen().row_text(11, 22, 23), "  ");
}

TEST(ErrorPanel, MessageTable) {
  for (int n : {1, 2, 5, 6, 7, 9, 11, 14, 40, 52, 53, 64, 75, 76}) EXPECT_EQ(rf::error_message(n).size(), 36u) << n;
  for (int n : {24, 25, 27, 57, 62, 3}) EXPECT_EQ(rf::error_message(n), "") << n;
  EXPECT_EQ(rf::error_message(5, rf::ErrorTexts::Devfile), "    EGA Screen Mode not Detected    ");
  EXPECT_EQ(rf::error_message(53), "           File Not Found           ");
}

TEST(ErrorPanel, OnlyYOrXLeaveThePanel) {
  Fixture f;
  f.b.keys({rf::key::escape, rf::key::enter, 'n', 'y'});
  rf::show_error_panel(f.con, 53, 0);
  rf::await_try_again(f.con);
  EXPECT_EQ(f.b.keys_left(), 0u);
  EXPECT_EQ(f.con.screen().row_text(11, 22, 57), "           File Not Found           ");

  Fixture x;
  x.b.keys({'x'});
  EXPECT_THROW(rf::await_try_again(x.con), rf::EndProgram);
  EXPECT_EQ(x.at(11, 30).ch, ' ');
  EXPECT_EQ(x.at(11, 30).attr, make_attribute(15, 0));
}

}  // namespace
