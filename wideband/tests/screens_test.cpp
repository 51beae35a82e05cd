// SPDX-License-Identifier: MIT
// Each screen as the user sees it: rows, columns, colours and texts.
#include <gtest/gtest.h>

#include "session.h"

namespace wideband::testing {
namespace {

using rf::key::enter;
using rf::key::escape;
using rf::key::f1;

constexpr std::uint8_t kTopLeft = 201, kTopRight = 187, kBottomLeft = 200, kBottomRight = 188;

void expect_corners(const rf::Screen& s, int top, int left, int bottom, int right, int fg) {
  EXPECT_EQ(s.visible.at(top, left).ch, kTopLeft);
  EXPECT_EQ(s.visible.at(top, right).ch, kTopRight);
  EXPECT_EQ(s.visible.at(bottom, left).ch, kBottomLeft);
  EXPECT_EQ(s.visible.at(bottom, right).ch, kBottomRight);
  EXPECT_EQ(s.visible.at(top, left).attr, rf::make_attribute(fg, 0));
}

TEST(WidebandOpeningMenu, ShowsTheChoiceOfTerminatingImpedance) {
  auto s = run({});
  EXPECT_EQ(s->result.kind, rf::RunResult::Kind::ScriptEnded);
  expect_texts(s->screen(), {
                                {8, 27, 14, 0, " BROADBAND MATCHING MENU "},
                                {10, 34, 15, 11, " S "},
                                {10, 37, 0, 15, " Series   "},
                                {12, 34, 15, 11, " P "},
                                {12, 37, 0, 15, " Parallel "},
                                {14, 28, 10, 0, " Terminating Impedance "},
                                {16, 31, 15, 1, " Enter Type S or P "},
                                {23, 33, 14, 1, "<ESC> to Quit"},
                            });
  expect_corners(s->screen(), 8, 23, 14, 57, 15);
  EXPECT_EQ(s->screen().visible.at(11, 25).attr, rf::make_attribute(6, 6));
  EXPECT_EQ(s->screen().visible.at(1, 1).attr, rf::make_attribute(1, 1));
  EXPECT_FALSE(blank_row_part(s->screen(), 2, 23, 40));  // a credit line
}

TEST(WidebandOpeningMenu, OtherKeysAreIgnoredAndEscapeLeavesABlackScreen) {
  auto s = run({"x", enter, f1, escape});
  EXPECT_EQ(s->result.kind, rf::RunResult::Kind::Ended);
  EXPECT_TRUE(whole_background(s->screen(), 0));
  EXPECT_TRUE(blank_row_part(s->screen(), 8, 1, 80));
  EXPECT_EQ(s->screen().visible.at(12, 40).attr, rf::make_attribute(7, 0));
}

TEST(WidebandBandScreen, AsksBothEdgesAtTheSamePlace) {
  auto s = run({"s"});
  expect_texts(s->screen(), {
                                {9, 26, 10, 0, " Enter Freq End Points [MHZ] "},
                                {11, 26, 15, 6, " F1 |-------------------| F2 "},
                                {16, 36, 15, 1, "F1 = "},
                            });
  expect_corners(s->screen(), 9, 19, 13, 61, 15);
  EXPECT_FALSE(whole_background(s->screen(), 1));  // the panel's black frame
  EXPECT_EQ(s->screen().visible.at(20, 5).attr, rf::make_attribute(15, 1));

  auto s2 = run({"s", "10", enter});
  expect_text(s2->screen(), {16, 36, 15, 1, "F2 = "});
  EXPECT_TRUE(blank_row_part(s2->screen(), 16, 41, 53));
}

TEST(WidebandBandScreen, RefusedEntriesAreBlankedAndAskedAgain) {
  for (const char* refused : {"0", "", "abc", "  "}) {
    auto s = run({"P", "1234567", enter, refused, enter});
    // The first entry was taken; the refused one is blanked and F2 asked again.
    expect_text(s->screen(), {16, 36, 15, 1, "F2 = "});
    EXPECT_TRUE(blank_row_part(s->screen(), 16, 41, 53)) << refused << "\n" << s->screen().dump();
  }
  auto s = run({"P", "0", enter});
  expect_text(s->screen(), {16, 36, 15, 1, "F1 = "});
  EXPECT_TRUE(blank_row_part(s->screen(), 16, 41, 53));
  // A number followed by letters is taken by its leading number.
  auto t = run({"P", "12abc", enter});
  expect_text(t->screen(), {16, 36, 15, 1, "F2 = "});
}

TEST(WidebandLoadScreen, AsksResistiveOrReactive) {
  auto s = run({"S", "10", enter, "20", enter, escape, "q"});
  EXPECT_EQ(s->result.kind, rf::RunResult::Kind::ScriptEnded);  // no Escape here
  expect_texts(s->screen(), {
                                {11, 23, 0, 7, " RESISTIVE [R] OR REACTIVE LOAD [X] "},
                                {16, 33, 15, 1, " Enter R or X "},
                            });
  expect_corners(s->screen(), 9, 18, 13, 62, 15);
}

TEST(WidebandReactiveComponentScreen, OffersInductiveOrCapacitive) {
  auto s = run({"S", "10", enter, "20", enter, "x"});
  expect_texts(s->screen(), {
                                {10, 33, 15, 11, " L "},
                                {10, 36, 0, 15, " Inductive  "},
                                {12, 33, 15, 11, " C "},
                                {12, 36, 0, 15, " Capacitive "},
                                {16, 24, 15, 1, " Enter Reactive Component L or C "},
                                {23, 33, 14, 1, "<ESC> to Quit"},
                            });
  expect_corners(s->screen(), 8, 23, 14, 57, 15);
  EXPECT_EQ(s->screen().visible.at(1, 1).attr, rf::make_attribute(1, 1));
}

TEST(WidebandReactiveComponentScreen, EscapeLeavesABlueScreen) {
  auto s = run({"S", "10", enter, "20", enter, "X", escape});
  EXPECT_EQ(s->result.kind, rf::RunResult::Kind::Ended);
  EXPECT_TRUE(whole_background(s->screen(), 1));
  EXPECT_TRUE(blank_row_part(s->screen(), 10, 1, 80));
}

TEST(WidebandComponentValueScreen, LabelFollowsLoadTypeAndLetter) {
  struct Case {
    const char* type;
    const char* letter;
    const char* label;
  } cases[] = {
      {"S", "L", " VALUE OF SERIES L [NH] "},
      {"P", "L", " VALUE OF SHUNT  L [NH] "},
      {"S", "C", " VALUE OF SERIES C [PF] "},
      {"P", "c", " VALUE OF SHUNT  C [PF] "},
  };
  for (const Case& c : cases) {
    auto s = run({c.type, "10", enter, "20", enter, "X", c.letter, "0", enter});
    expect_text(s->screen(), {11, 29, 0, 7, c.label});
    EXPECT_TRUE(blank_row_part(s->screen(), 16, 38, 55));
    EXPECT_EQ(s->screen().row, 16);
    EXPECT_EQ(s->screen().col, 38);
    expect_corners(s->screen(), 9, 25, 13, 55, 15);
  }
}

TEST(WidebandImpedanceAndOrderScreens, LabelsAndFields) {
  auto high = run({"S", "10", enter, "20", enter, "R", "-", enter});
  expect_text(high->screen(), {11, 26, 0, 7, " HIGH IMPEDANCE PORT [OHMS] = "});
  EXPECT_TRUE(blank_row_part(high->screen(), 16, 38, 67));
  expect_corners(high->screen(), 9, 21, 13, 59, 15);

  auto low = run({"S", "10", enter, "20", enter, "R", "50", enter});
  expect_text(low->screen(), {11, 26, 0, 7, " LOW IMPEDANCE PORT [OHMS]  = "});

  auto order = run({"S", "10", enter, "20", enter, "R", "50", enter, "12.5", enter, "0", enter});
  expect_text(order->screen(), {11, 24, 0, 7, " NETWORK ORDER [4, 8, 12 OR 16] "});
  EXPECT_TRUE(blank_row_part(order->screen(), 16, 40, 71));
  EXPECT_EQ(order->screen().row, 16);
  EXPECT_EQ(order->screen().col, 40);
  expect_corners(order->screen(), 9, 20, 13, 60, 15);
}

// Keys of the worked design up to its result screen.
#define WORKED_RESISTIVE "S", "10", enter, "20", enter, "R", "50", enter, "12.5", enter
#define WORKED_INDUCTOR "S", "10", enter, "20", enter, "X", "L", "120", enter, "50", enter, "12.5", enter

TEST(WidebandResultScreen, WorkedResistiveDesign) {
  auto s = run({WORKED_RESISTIVE, "4", enter, escape, "n"});
  EXPECT_EQ(s->result.kind, rf::RunResult::Kind::ScriptEnded);  // Escape does nothing here
  expect_texts(s->screen(), {
                                {6, 32, 11, 0, " RESISTIVE LOAD "},
                                {8, 25, 0, 11, "GEOMETRIC FO  ="},
                                {8, 40, 15, 11, " 14.142 MHZ"},
                                {9, 25, 0, 11, "        FO/BW ="},
                                {9, 40, 15, 11, " 1.414 "},
                                {10, 25, 0, 11, "     SOURCE Q ="},
                                {10, 40, 15, 11, " .993 "},
                                {11, 25, 0, 11, "       LOAD Q ="},
                                {11, 40, 15, 11, " .993 "},
                                {12, 25, 0, 11, "Z XFORMATION  ="},
                                {12, 40, 15, 11, " 4 "},
                                {13, 25, 0, 11, "MAX LOSS [dB] ="},
                                {13, 40, 15, 11, " .0527 "},
                                {14, 25, 0, 11, "MIN LOSS [dB] ="},
                                {14, 40, 15, 11, " 0 "},
                                {15, 25, 0, 11, "MAX LOSS VSWR ="},
                                {15, 40, 15, 11, " 1.246 "},
                                {16, 25, 0, 11, "MIN LOSS VSWR ="},
                                {16, 40, 15, 11, " 1 "},
                                {18, 31, 11, 0, " <CR>  FOR VALUES "},
                                {21, 18, 14, 1, "Note - Losses do not include inductor losses!"},
                            });
  expect_corners(s->screen(), 6, 18, 18, 62, 15);
}

TEST(WidebandResultScreen, WorkedSeriesInductorDesign) {
  auto s = run({WORKED_INDUCTOR, "4", enter});
  expect_texts(s->screen(), {
                                {6, 32, 11, 0, " REACTIVE LOAD "},
                                {8, 40, 15, 11, " 14.142 MHZ"},
                                {10, 40, 15, 11, " 1.151 "},
                                {11, 40, 15, 11, " .853 "},
                                {12, 40, 15, 11, " 4 "},
                                {13, 40, 15, 11, " .0705 "},
                                {14, 40, 15, 11, " .0203 "},
                                {15, 40, 15, 11, " 1.29 "},
                                {16, 40, 15, 11, " 1.146 "},
                            });
}

TEST(WidebandResultScreen, TinyReactanceIsReportedResistive) {
  // 5 nH in series with 12.5 ohm: QL / Q0 is far below 0.25.
  auto s = run({"S", "10", enter, "20", enter, "X", "L", "5", enter, "50", enter, "12.5", enter, "4", enter});
  expect_text(s->screen(), {6, 32, 11, 0, " RESISTIVE LOAD "});
  expect_text(s->screen(), {14, 40, 15, 11, " 0 "});
  // A value of half of 0.001 is an entry, but a resistive design.
  auto t =
      run({"P", "10", enter, "20", enter, "X", "C", ".0005", enter, "50", enter, "12.5", enter, "4", enter});
  expect_text(t->screen(), {6, 32, 11, 0, " RESISTIVE LOAD "});
}

TEST(WidebandComponentScreen, OrderFourWorkedTable) {
  auto s = run({WORKED_RESISTIVE, "4", enter, enter});
  expect_texts(s->screen(), {
                                {2, 31, 11, 0, " COMPONENT VALUES "},
                                {4, 30, 0, 11, "RH ="},
                                {4, 35, 15, 11, " 50  OHM"},
                                {5, 30, 0, 11, "CP ="},
                                {5, 35, 15, 11, " 223.546   PF"},
                                {6, 30, 0, 11, "LS ="},
                                {6, 35, 15, 11, " 250.272   NH"},
                                {7, 30, 0, 11, "LP ="},
                                {7, 35, 15, 11, " 316.284   NH"},
                                {8, 30, 0, 11, "CS ="},
                                {8, 35, 15, 11, " 906.491   PF"},
                                {9, 30, 0, 11, "RL ="},
                                {9, 35, 15, 11, " 12.5  OHM"},
                                {12, 27, 11, 0, " SEND DATA TO PRINTER (N) "},
                                {22, 1, 14, 1, " F1 for Help "},
                            });
  expect_corners(s->screen(), 2, 20, 12, 60, 15);
}

TEST(WidebandComponentScreen, SeriesInductorGivesTheLpFirstForm) {
  auto s = run({WORKED_INDUCTOR, "4", enter, enter});
  expect_texts(s->screen(), {
                                {5, 30, 0, 11, "LP ="},
                                {5, 35, 15, 11, " 489.045   NH"},
                                {6, 30, 0, 11, "CS ="},
                                {6, 35, 15, 11, " 599.481   PF"},
                                {7, 30, 0, 11, "CP ="},
                                {7, 35, 15, 11, " 455.948   PF"},
                                {8, 30, 0, 11, "LS ="},
                                {8, 35, 15, 11, " 120   NH"},
                                {9, 35, 15, 11, " 12.5  OHM"},
                            });
}

TEST(WidebandComponentScreen, PanelAndRowsByOrder) {
  struct Case {
    const char* typed;
    int title_row, rl_row, prompt_row, top, bottom;
  } cases[] = {
      {"4", 2, 9, 12, 2, 12},
      {"9", 2, 13, 16, 2, 16},
      {"12", 2, 17, 20, 2, 20},
      {"16", 3, 21, 23, 3, 23},
  };
  for (const Case& c : cases) {
    auto s = run({WORKED_RESISTIVE, c.typed, enter, enter, f1});
    // F1 leads into the help screen; check the page it saved.
    rf::Screen page = s->screen();
    page.visible = s->screen().spare[0];
    expect_texts(page, {
                           {c.title_row, 31, 11, 0, " COMPONENT VALUES "},
                           {4, 30, 0, 11, "RH ="},
                           {c.rl_row, 30, 0, 11, "RL ="},
                           {c.rl_row, 35, 15, 11, " 12.5  OHM"},
                           {c.prompt_row, 27, 11, 0, " SEND DATA TO PRINTER (N) "},
                           {22, 1, 14, 1, " F1 for Help "},
                       });
    expect_corners(page, c.top, 20, c.bottom, 60, 15);
    // No panel reaches rows 24 and 25.
    EXPECT_TRUE(blank_row_part(page, 24, 1, 80));
    EXPECT_TRUE(blank_row_part(page, 25, 1, 80));
  }
}

TEST(WidebandComponentScreen, FinalPromptIsWrittenOverThePrinterPrompt) {
  auto s = run({WORKED_RESISTIVE, "16", enter, enter, "n"});
  expect_text(s->screen(), {23, 27, 11, 0, " "});
  expect_text(s->screen(), {23, 28, 14, 0, " ANOTHER CALCULATION (Y) "});
  auto t = run({WORKED_RESISTIVE, "4", enter, enter, enter});
  expect_text(t->screen(), {12, 28, 14, 0, " ANOTHER CALCULATION (Y) "});
}

TEST(WidebandHelpScreen, ShowsTheSymbolsAndRestoresThePageExactly) {
  for (bool final_prompt : {false, true}) {
    auto before = final_prompt ? run({WORKED_RESISTIVE, "8", enter, enter, "n"})
                               : run({WORKED_RESISTIVE, "8", enter, enter});
    auto help = final_prompt ? run({WORKED_RESISTIVE, "8", enter, enter, "n", f1})
                             : run({WORKED_RESISTIVE, "8", enter, enter, f1});
    expect_texts(help->screen(), {
                                     {6, 30, 14, 0, " Symbol Definitions "},
                                     {9, 28, 15, 6, " RH = High Impedance End "},
                                     {10, 28, 15, 6, " LP = Parallel Inductance "},
                                     {11, 28, 15, 6, " LS = Series Inductance "},
                                     {12, 28, 15, 6, " CP = Parallel Capacitance "},
                                     {13, 28, 15, 6, " CS = Series Capacitance "},
                                     {14, 28, 15, 6, " RL = Low Impedance End "},
                                     {18, 31, 10, 0, " <CR> to Continue "},
                                 });
    expect_corners(help->screen(), 6, 18, 18, 62, 15);
    EXPECT_EQ(help->screen().row, 19);
    EXPECT_EQ(help->screen().col, 1);

    auto after = final_prompt ? run({WORKED_RESISTIVE, "8", enter, enter, "n", f1, "junk", enter})
                              : run({WORKED_RESISTIVE, "8", enter, enter, f1, "junk", enter});
    EXPECT_TRUE(after->screen().visible == before->screen().visible) << "before:\n"
                                                                     << before->screen().dump() << "after:\n"
                                                                     << after->screen().dump();
    EXPECT_TRUE(after->backend.printed_jobs.empty());
  }
}

TEST(WidebandPrintout, WholeTextOfTheWorkedDesign) {
  auto s = run({WORKED_RESISTIVE, "4", enter, enter, "y"});
  const std::vector<std::string> expected = {
      "",
      "     BROADBAND MATCHING NETWORK",
      "",
      "     GEOMETRIC FO  =  14.142 MHZ",
      "             FO/BW =  1.414 ",
      "          SOURCE Q =  .993 ",
      "            LOAD Q =  .993 ",
      "     Z XFORMATION  =  4 ",
      "     MAX LOSS [dB] =  .0527 ",
      "     MIN LOSS [dB] =  0 ",
      "     MAX LOSS VSWR =  1.246 ",
      "     MIN LOSS VSWR =  1 ",
      "",
      "",
      "    RH = 50  OHM",
      "    CP = 223.546   PF",
      "    LS = 250.272   NH",
      "    LP = 316.284   NH",
      "    CS = 906.491   PF",
      "    RL = 12.5  OHM",
      "",
      "",
  };
  EXPECT_EQ(s->backend.printed_lines(), expected);
  ASSERT_EQ(s->backend.printed_jobs.size(), 1u);
  EXPECT_EQ(s->backend.printed_jobs[0].find('\f'), std::string::npos);  // no page feed
  // After printing, the final prompt.
  expect_text(s->screen(), {12, 28, 14, 0, " ANOTHER CALCULATION (Y) "});
}

}  // namespace
}  // namespace wideband::testing
