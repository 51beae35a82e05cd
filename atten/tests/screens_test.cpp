// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "atten/atten_program.h"
#include "rf/headless/headless.h"
#include "rf/model/program.h"

namespace {

using rf::key::enter;
using rf::key::escape;

struct Session {
  rf::HeadlessBackend backend;
  rf::Console con{backend};
  rf::RunResult result;
  explicit Session(std::initializer_list<rf::HeadlessBackend::Step> keys) {
    backend.keys(keys);
    result = rf::run_program(con, atten_main);
  }
  std::string text(int row, int col, std::size_t len) const {
    return con.screen().row_text(row, col, col + static_cast<int>(len) - 1);
  }
  std::uint8_t attr(int row, int col) const { return con.screen().visible.at(row, col).attr; }
};

constexpr std::uint8_t on_cyan(int fg) { return rf::make_attribute(fg, 3); }

struct Expect {
  int row, col;
  const char* text;
  std::uint8_t attr;
};

void check(const Session& r, std::initializer_list<Expect> cells) {
  for (const auto& e : cells) {
    const std::string want = e.text;
    EXPECT_EQ(r.text(e.row, e.col, want.size()), want) << "row " << e.row << " col " << e.col << "\n"
                                                       << r.con.screen().dump();
    for (std::size_t i = 0; i < want.size(); ++i)
      EXPECT_EQ(r.attr(e.row, e.col + static_cast<int>(i)), e.attr) << "row " << e.row << " col " << e.col + i;
  }
}

TEST(AttenScreens, InputScreenPrompts) {
  Session r({"10", enter, "1", enter});
  check(r, {{8, 20, "LEVEL OF ATTENUATION IN dB IF KNOWN? 10", rf::make_attribute(7, 1)},
            {10, 20, "  MAX INPUT POWER IN WATTS?  1", rf::make_attribute(7, 1)},
            {12, 20, "        Note ZI >= ZO", rf::make_attribute(7, 1)},
            {14, 20, "INPUT  IMPEDANCE IN OHMS?            ", rf::make_attribute(7, 1)}});
  EXPECT_EQ(r.con.screen().visible.at(1, 1).attr, rf::make_attribute(1, 1));
  EXPECT_EQ(r.attr(2, 12), rf::make_attribute(15, 1));
  EXPECT_EQ(r.attr(4, 21), rf::make_attribute(3, 1));
}

TEST(AttenScreens, TenDecibelsBetweenFiftyOhmPorts) {
  // Empty entries take 1 W and 50 ohm at both ports.
  Session r({"10", enter, enter, enter, enter});
  EXPECT_EQ(r.result.kind, rf::RunResult::Kind::ScriptEnded);
  check(r, {{7, 15, "T Attenuator Values", on_cyan(4)},
            {7, 45, "PI Attenuator Values", on_cyan(4)},
            {10, 14, "   26.0\xEA", on_cyan(0)},
            {10, 25, "   26.0\xEA", on_cyan(0)},
            {13, 14, "   35.1\xEA", on_cyan(0)},
            {13, 39, "   96.2\xEA", on_cyan(0)},
            {13, 62, "   96.2\xEA", on_cyan(0)},
            {10, 50, "   71.2\xEA", on_cyan(0)},
            {11, 14, "    0.52W", on_cyan(0)},
            {11, 25, "    0.05W", on_cyan(0)},
            {14, 14, "    0.33W", on_cyan(0)},
            {14, 39, "    0.52W", on_cyan(0)},
            {14, 62, "    0.05W", on_cyan(0)},
            {11, 50, "    0.33W", on_cyan(0)},
            {18, 33, "Pin  =    1.0 W", on_cyan(4)},
            {19, 33, "Attn =   10.0 dB", on_cyan(15)},
            {20, 33, "Min  =    0.0 dB", on_cyan(0)},
            {9, 3, "   50.0\xEA ZI", on_cyan(14)},
            {9, 62, "ZO    50.0\xEA", on_cyan(14)},
            {23, 29, " <ESC> QUIT  <CR> AGAIN ", rf::make_attribute(15, 4)}});
}

TEST(AttenScreens, DrawnSchematic) {
  Session r({"10", enter, enter, enter, enter});
  // Row 9 from column 3 to 73, and the shunt arms below their tees.
  const std::string row9 = r.text(9, 3, 70);
  EXPECT_EQ(row9,
            "   50.0\xEA ZI\xC4\xC4\xDB\xDBR1\xDB\xDB\xC4\xC4\xC2\xC4\xC4\xDB\xDBR2\xDB\xDB\xC4\xC4ZO        "
            "ZI\xC4\xC2\xC4\xC4\xDB\xDBR3\xDB\xDB\xC4\xC4\xC4\xC2\xC4ZO    50.0\xEA")
      << r.con.screen().dump();
  EXPECT_EQ(r.attr(9, 16), on_cyan(1));
  EXPECT_EQ(r.attr(9, 18), rf::make_attribute(15, 1));
  for (int col : {24, 48, 60}) {
    for (int row : {10, 11, 14, 15}) EXPECT_EQ(r.text(row, col, 1), "\xB3") << row << "," << col;
    EXPECT_EQ(r.text(12, col, 1), "R");
    EXPECT_EQ(r.text(12, col - 1, 1), "\xDE");
    EXPECT_EQ(r.text(13, col + 1, 1), "\xDD");
  }
  EXPECT_EQ(r.text(13, 24, 1), "3");
  EXPECT_EQ(r.text(13, 48, 1), "1");
  EXPECT_EQ(r.text(13, 60, 1), "2");
}

TEST(AttenScreens, MilliwattInputPowerAndOtherImpedances) {
  Session quarter({"10", enter, ".25", enter, enter, enter});
  check(quarter, {{18, 33, "Pin  =  250   mW", on_cyan(4)}});

  Session r({"20", enter, enter, "75", enter, "50", enter});
  check(r, {{10, 14, "   64.1\xEA", on_cyan(0)},
            {10, 25, "   38.6\xEA", on_cyan(0)},
            {13, 14, "   12.4\xEA", on_cyan(0)},
            {13, 39, "   97.1\xEA", on_cyan(0)},
            {13, 62, "   58.5\xEA", on_cyan(0)},
            {20, 33, "Min  =    5.7 dB", on_cyan(0)}});
}

TEST(AttenScreens, DerivedAttenuation) {
  Session r({"0", enter, "10", enter, "1", enter});
  check(r, {{8, 20, "ENTER INPUT POWER Watts?             10", rf::make_attribute(7, 1)},
            {10, 20, "ENTER OUTPUT POWER Watts?            1", rf::make_attribute(7, 1)}});
  // The result screen replaced the input screen: 10 W to 1 W is 10 dB.
  Session done({"0", enter, "10", enter, "1", enter, enter, enter, rf::key::none});
  check(done, {{19, 33, "Attn =   10.0 dB", on_cyan(15)}, {18, 33, "Pin  =   10.0 W", on_cyan(4)}});
}

TEST(AttenScreens, WarningScreenThenRestart) {
  Session r({"3", enter, enter, "300", enter, "50", enter});
  check(r, {{8, 31, "**** WARNING ****", on_cyan(4)},
            {10, 29, "ZI/ZO Ratio too High!", on_cyan(0)},
            {12, 20, "Lowest Allowable Attenuation =   13.42 dB", on_cyan(0)},
            {13, 20, "for this ZI / ZO Ratio", on_cyan(0)},
            {16, 33, "<CR> Try Again", on_cyan(14)}});
  // Typing is invisible; Enter starts over on the blue input screen.
  Session again({"3", enter, enter, "300", enter, "50", enter, "xyz"});
  EXPECT_EQ(again.text(17, 1, 3), "xyz");
  EXPECT_EQ(again.attr(17, 1), on_cyan(3));
  Session again2({"3", enter, enter, "300", enter, "50", enter, "xyz", enter, "5"});
  check(again2, {{8, 20, "LEVEL OF ATTENUATION IN dB IF KNOWN? 5", rf::make_attribute(7, 1)}});
  // Equal powers at equal impedances derive 0 dB, which is refused.
  Session equal({"0", enter, "1", enter, "1", enter, enter, enter});
  check(equal, {{8, 31, "**** WARNING ****", on_cyan(4)}});
}

TEST(AttenScreens, RedoFromStartAndHugeNumbers) {
  Session r({"12abc", enter, "1E39", enter});
  check(r, {{8, 20, "LEVEL OF ATTENUATION IN dB IF KNOWN? 12abc", rf::make_attribute(7, 1)},
            {9, 1, "Redo from start", rf::make_attribute(7, 1)},
            {10, 1, "LEVEL OF ATTENUATION IN dB IF KNOWN? 1E39", rf::make_attribute(7, 1)},
            {11, 1, "Redo from start", rf::make_attribute(7, 1)}});
}

TEST(AttenScreens, KeysOnTheResultScreen) {
  // Other keys, extended ones too, are ignored; Enter starts over.
  Session r({"10", enter, enter, enter, enter, 'x', rf::key::f1, rf::key::up, enter});
  check(r, {{8, 20, "LEVEL OF ATTENUATION IN dB IF KNOWN? ", rf::make_attribute(7, 1)}});

  Session quit({"10", enter, enter, enter, enter, escape});
  EXPECT_EQ(quit.result.kind, rf::RunResult::Kind::Ended);
  for (const auto& cell : quit.con.screen().visible.cells) {
    ASSERT_EQ(cell.ch, ' ');
    ASSERT_EQ(cell.attr, rf::make_attribute(15, 0));
  }
}

TEST(AttenScreens, ErrorsStopTheProgramWithTheConsoleText) {
  struct Case {
    std::initializer_list<rf::HeadlessBackend::Step> keys;
    int number;
    const char* text;
  };
  const Case cases[] = {
      {{"10", enter, enter, "50", enter, "75", enter, 'k'}, 5, "Illegal function call"},
      {{"0", enter, "0", enter, "1", enter, 'k'}, 5, "Illegal function call"},
      {{"0", enter, "1", enter, "0", enter, 'k'}, 11, "Division by zero"},
  };
  for (const auto& c : cases) {
    Session r(c.keys);
    EXPECT_EQ(r.result.kind, rf::RunResult::Kind::Stopped);
    EXPECT_EQ(r.result.status, c.number);
    // Readable at the top of the screen, not in the result screen's cyan on cyan.
    check(r, {{1, 1, c.text, rf::make_attribute(15, 0)},
              {2, 1, "Press any key to continue", rf::make_attribute(15, 0)}});
    EXPECT_EQ(r.attr(12, 40), rf::make_attribute(15, 0)) << r.con.screen().dump();
    EXPECT_EQ(r.backend.keys_left(), 0u);  // the key that ends it was read
  }
}

TEST(AttenScreens, OverlongTypedLineIsCut) {
  rf::HeadlessBackend b;
  for (int i = 0; i < 100000; ++i) b.push_key('9');
  b.keys({enter});
  rf::Console con(b);
  const auto r = rf::run_program(con, atten_main);
  EXPECT_EQ(r.kind, rf::RunResult::Kind::ScriptEnded);
  EXPECT_GT(b.beeps, 0);
}

}  // namespace
