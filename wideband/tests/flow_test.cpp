// SPDX-License-Identifier: MIT
// The program's cycle: passes, the precision message, the error trap, the
// letter that survives a pass, and the ways out.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "session.h"

namespace wideband::testing {
namespace {

using rf::key::enter;
using rf::key::escape;
using rf::key::f1;

#define BAND_10_20 "10", enter, "20", enter
#define PORTS_50_12 "50", enter, "12.5", enter

// Keeps the screen as it stood when the program first let time pass.
class PauseWatch : public rf::HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  void present(const rf::Screen& screen, const rf::Framebuffer& fb, rf::DisplayMode mode) override {
    last_ = screen;
    HeadlessBackend::present(screen, fb, mode);
  }
  void sleep(double seconds) override {
    if (!at_pause) {
      at_pause = last_;
      keys_at_pause = keys_left();
    }
    slept += seconds;
    HeadlessBackend::sleep(seconds);
  }
  std::optional<rf::Screen> at_pause;
  std::size_t keys_at_pause = 0;
  double slept = 0;

 private:
  rf::Screen last_;
};

TEST(WidebandPrecisionMessage, HeldForAboutThreeSecondsThenANewPass) {
  for (const char* RL : {"50", "100"}) {
    PauseWatch b({"S", BAND_10_20, "R", "50", enter, RL, enter, "4", enter, "p"});
    rf::Console con(b);
    const double start = b.clock;
    const rf::RunResult r = rf::run_program(con, wideband_main);
    EXPECT_EQ(r.kind, rf::RunResult::Kind::ScriptEnded);
    ASSERT_TRUE(b.at_pause.has_value()) << RL;
    expect_texts(*b.at_pause,
                 {
                     {10, 11, 14, 1, "RL/RS RATIO OR RIPPLE IS TOO SMALL FOR AVAILABLE PRECISION"},
                     {12, 15, 14, 1, kPrecisionAdvice},
                 });
    EXPECT_EQ(std::string(kPrecisionAdvice).rfind("INCREASE BW OR CHANGE TRANSFORMATION ", 0), 0u);
    EXPECT_EQ(std::string(kPrecisionAdvice).size(), 50u);
    // The pause reads no key: the "p" typed ahead is still waiting.
    EXPECT_EQ(b.keys_at_pause, 1u);
    EXPECT_NEAR(b.slept, 3.0, 1e-6);
    EXPECT_GE(b.clock - start, 3.0 - 1e-6);
    // Then the next pass: "p" chose the parallel load and the band is asked.
    expect_text(con.screen(), {16, 36, 15, 1, "F1 = "});
  }
}

TEST(WidebandErrorTrap, EqualBandEdgesDivideByZero) {
  auto s = run({"S", "15", enter, "15", enter});
  expect_texts(s->screen(), {
                                {8, 32, 30, 0, " *** ERROR *** "},
                                {11, 22, 12, 0, "          Division by Zero          "},
                                {14, 26, 10, 0, " TRY AGAIN (Y) OR EXIT (X)? "},
                            });
  // Other keys leave the panel up.
  auto t = run({"S", "15", enter, "15", enter, escape, enter, "q"});
  expect_text(t->screen(), {11, 22, 12, 0, "          Division by Zero          "});
}

TEST(WidebandErrorTrap, ArmedAgainInEveryPass) {
  // "Y" starts a new pass at the opening menu; a second failure is trapped too.
  auto s = run({"S", "15", enter, "15", enter, "y"});
  expect_text(s->screen(), {8, 27, 14, 0, " BROADBAND MATCHING MENU "});

  auto t = run({"S", "15", enter, "15", enter, "Y", "P", "-10", enter, "20", enter});
  expect_text(t->screen(), {11, 22, 12, 0, "        Illegal Function Call       "});

  auto u = run({"S", "15", enter, "15", enter, "Y", "P", "15", enter, "15", enter, "x"});
  EXPECT_EQ(u->result.kind, rf::RunResult::Kind::Ended);
  EXPECT_TRUE(whole_background(u->screen(), 0));
  EXPECT_EQ(u->screen().visible.at(1, 1).attr, rf::make_attribute(15, 0));
  EXPECT_TRUE(blank_row_part(u->screen(), 11, 1, 80));
}

TEST(WidebandErrorTrap, PrinterFaultShowsThePanel) {
  rf::HeadlessBackend b({"S", BAND_10_20, "R", PORTS_50_12, "4", enter, enter, "Y"});
  b.printer_error = rf::err::out_of_paper;
  rf::Console con(b);
  rf::run_program(con, wideband_main);
  // No message for 27: the number shows.
  expect_text(con.screen(), {11, 24, 12, 0, "    Error  27  at Line #  0 "});
  expect_text(con.screen(), {14, 26, 10, 0, " TRY AGAIN (Y) OR EXIT (X)? "});
  EXPECT_TRUE(b.printed_jobs.empty());
}

// After the printer's panel, "Y" brings back the component screen of the
// design just made, and the flow goes on from there as after a print.
TEST(WidebandErrorTrap, PrinterFaultReturnsToTheDesign) {
  rf::HeadlessBackend unprinted({"S", BAND_10_20, "R", PORTS_50_12, "4", enter, enter, "N"});
  rf::Console plain(unprinted);
  rf::run_program(plain, wideband_main);

  rf::HeadlessBackend b({"S", BAND_10_20, "R", PORTS_50_12, "4", enter, enter, "Y"});
  b.printer_error = rf::err::device_fault;
  rf::Console con(b);
  rf::run_program(con, wideband_main);
  expect_text(con.screen(), {11, 24, 12, 0, "    Error  25  at Line #  0 "});
  expect_text(con.screen(), {12, 12, 7, 0, "Printer: test printer"});
  expect_text(con.screen(), {13, 12, 7, 0, "the test's fault"});

  rf::HeadlessBackend again({"S", BAND_10_20, "R", PORTS_50_12, "4", enter, enter, "Y", "Y"});
  again.printer_error = rf::err::device_fault;
  rf::Console con2(again);
  rf::run_program(con2, wideband_main);
  EXPECT_EQ(con2.screen().visible, plain.screen().visible) << con2.screen().dump();
}

TEST(WidebandPasses, AnotherCalculationStartsAFreshPass) {
  for (int k : {int('y'), enter}) {
    rf::HeadlessBackend b({"S", BAND_10_20, "R", PORTS_50_12, "4", enter, enter, enter});
    b.push_key(k);
    rf::Console con(b);
    rf::run_program(con, wideband_main);
    expect_text(con.screen(), {8, 27, 14, 0, " BROADBAND MATCHING MENU "});
  }
}

TEST(WidebandPasses, WaysOutOfTheFinalPrompt) {
  auto n = run({"S", BAND_10_20, "R", PORTS_50_12, "4", enter, enter, "n", "N"});
  EXPECT_EQ(n->result.kind, rf::RunResult::Kind::Ended);
  EXPECT_EQ(n->screen().visible.at(12, 40).attr, rf::make_attribute(15, 0));
  EXPECT_TRUE(blank_row_part(n->screen(), 12, 1, 80));

  auto esc = run({"S", BAND_10_20, "R", PORTS_50_12, "4", enter, enter, enter, escape});
  EXPECT_EQ(esc->result.kind, rf::RunResult::Kind::Ended);
  EXPECT_EQ(esc->screen().visible.at(12, 40).attr, rf::make_attribute(7, 0));

  // Escape on the printer prompt leaves as well; F1 and Enter still work there.
  auto p = run({"S", BAND_10_20, "R", PORTS_50_12, "4", enter, enter, f1, enter, escape});
  EXPECT_EQ(p->result.kind, rf::RunResult::Kind::Ended);
  EXPECT_TRUE(whole_background(p->screen(), 0));
}

TEST(WidebandPasses, TheLetterIsCarriedIntoAResistivePass) {
  // First pass: series 120 nH, LP-first; second: resistive, still LP-first.
  auto s = run({"S", BAND_10_20, "X", "L", "120", enter, PORTS_50_12, "4", enter, enter, "n", "y", "S",
                BAND_10_20, "R", PORTS_50_12, "4", enter});
  expect_text(s->screen(), {6, 32, 11, 0, " RESISTIVE LOAD "});
  expect_text(s->screen(), {10, 40, 15, 11, " .993 "});

  auto t = run({"S", BAND_10_20, "X", "L", "120", enter, PORTS_50_12, "4", enter, enter, "n", "y", "S",
                BAND_10_20, "R", PORTS_50_12, "4", enter, enter});
  expect_texts(
      t->screen(),
      {{5, 30, 0, 11, "LP ="}, {6, 30, 0, 11, "CS ="}, {7, 30, 0, 11, "CP ="}, {8, 30, 0, 11, "LS ="}});
  // The resonant duals at FO of the CP-first form's CP 223.546 pF and CS 906.491 pF.
  const double w0 = 2 * M_PI * std::sqrt(200.0) * 1e6;
  EXPECT_NEAR(std::stod(t->screen().row_text(5, 35, 50)), 1e9 / (w0 * w0 * 223.546e-12), 0.01);
  EXPECT_NEAR(std::stod(t->screen().row_text(8, 35, 50)), 1e9 / (w0 * w0 * 906.491e-12), 0.01);
  expect_text(t->screen(), {9, 35, 15, 11, " 12.5  OHM"});

  // The first pass of a run has no letter: CP-first.
  auto u = run({"S", BAND_10_20, "R", PORTS_50_12, "4", enter, enter});
  expect_texts(
      u->screen(),
      {{5, 30, 0, 11, "CP ="}, {6, 30, 0, 11, "LS ="}, {7, 30, 0, 11, "LP ="}, {8, 30, 0, 11, "CS ="}});

  // A capacitor pass sets the letter back to C.
  auto v = run({"S", BAND_10_20, "X", "L",         "120", enter, PORTS_50_12, "4", enter, enter, "n", "y",
                "P", BAND_10_20, "X", "C",         "200", enter, PORTS_50_12, "4", enter, enter, "n", "y",
                "S", BAND_10_20, "R", PORTS_50_12, "4",   enter, enter});
  expect_text(v->screen(), {5, 30, 0, 11, "CP ="});
}

TEST(WidebandPasses, OrderIsRoundedFromTheTypedValue) {
  struct Case {
    const char* typed;
    int rl_row;
  } cases[] = {{"-5", 9}, {"6", 9}, {"9", 13}, {"10", 13}, {"10.5", 17}, {"100", 21}};
  for (const Case& c : cases) {
    auto s = run({"S", BAND_10_20, "R", PORTS_50_12, c.typed, enter, enter});
    expect_text(s->screen(), {c.rl_row, 30, 0, 11, "RL ="});
  }
}

TEST(WidebandPasses, OrderEightWorkedDesign) {
  auto s = run({"S", BAND_10_20, "R", PORTS_50_12, "8", enter});
  expect_texts(s->screen(), {
                                {13, 40, 15, 11, " .0001 "},
                                {15, 40, 15, 11, " 1.005 "},
                                {12, 40, 15, 11, " 4 "},
                            });
}

TEST(WidebandPasses, BandGivenHighEdgeFirst) {
  auto a = run({"S", "30", enter, "10", enter, "R", PORTS_50_12, "4", enter});
  auto b = run({"S", "10", enter, "30", enter, "R", PORTS_50_12, "4", enter});
  expect_text(a->screen(), {8, 40, 15, 11, " 17.321 MHZ"});
  expect_text(a->screen(), {9, 40, 15, 11, " .866 "});
  EXPECT_TRUE(a->screen().visible == b->screen().visible);
}

}  // namespace
}  // namespace wideband::testing
