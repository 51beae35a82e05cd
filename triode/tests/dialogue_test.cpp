// SPDX-License-Identifier: MIT
// The design dialogue: its screens, which values each mode asks for, the
// class and angle-or-bias choices, and Esc from every question.
#include "triode/design_dialogue.h"

#include <gtest/gtest.h>

#include "ui_test_support.h"

namespace {

using namespace triode_test;
using rf::key::enter;
using rf::key::escape;

// The program up to the dialogue of a mode, with `count` answers given.
std::unique_ptr<ProgramRun> dialogue_after(const ModeRun& m, std::size_t count, const Keys& more = {}) {
  Keys k;
  open_tube(k);
  design(k, m, count);
  k.insert(k.end(), more.begin(), more.end());
  return run_keys(k);
}

Keys typed_keys(std::string_view text) {
  Keys k;
  type(k, text);
  return k;
}

const ModeRun& mode(const char* name) {
  for (const ModeRun& m : mode_runs()) {
    if (std::string(m.mode) == name) return m;
  }
  throw std::logic_error("no such mode");
}

void expect_entry_panel(const rf::Screen& s) {
  // panel (13, 40, 4, 36, 0, 15, 11): rows 10 to 16, columns 20 to 60
  expect_screen(s, {
                       {10, 20, "\xC9\xCD", 15, 0},
                       {16, 60, "\xBC", 15, 0},
                       {10, 37, " ENTER ", 11, 0},
                       {11, 22, " ", 11, 11},
                       {23, 26, std::string(triode::kCreditLine), 7, 1},
                       {1, 1, " ", 1, 1},
                   });
}

TEST(TriodeDialogue, PlateVoltageScreen) {
  ScratchFolder dir;
  dir.write("FIX.TUB", fixture_tube_text());
  auto r = dialogue_after(mode("Z"), 0, typed_keys("1500"));
  const rf::Screen& s = r->screen();
  expect_entry_panel(s);
  expect_screen(s, {
                       {12, 31, " DC PLATE VOLTAGE ", 15, 11},
                       {13, 27, "(Limit to ~.95 of VDC MAX)", 0, 11},
                       {14, 29, ".95 *  3000V =  2850V", 1, 11},
                       {15, 38, "1500", 14, 11},
                   });
}

TEST(TriodeDialogue, QuestionScreens) {
  struct Case {
    const char* what;
    const char* mode;
    std::size_t answers;  // given before the screen
    std::vector<CellText> rows;
  };
  const std::vector<Case> cases = {
      {"minimum plate voltage",
       "Z",
       1,
       {{12, 30, " VM MIN PLATE VOLTAGE ", 15, 11},
        {13, 26, " 100 TO  300 Volts Suggested", 0, 11},
        {15, 38, "    ", 11, 11}}},  // the plate voltage's echo is cleared
      {"power", "Z", 2, {{12, 29, " PO POWER OUTPUT (Watts) ", 15, 11}, {13, 25, std::string(31, ' '), 11, 11}}},
      {"DC plate current", "WW", 2, {{12, 33, " IB (DC) (Amps) ", 15, 11}}},
      {"DC plate current without minimum voltage", "W", 1, {{12, 33, " IB (DC) (Amps) ", 15, 11}}},
      {"number of tubes", "Z", 4, {{12, 27, " NUMBER OF TUBES IN PARALLEL ", 15, 11}}},
      {"plate load", "Y", 4, {{12, 29, " PLATE LOAD (RL in Ohms) ", 15, 11}}},
      {"frequency after the plate load", "Y", 5, {{12, 34, " Enter FO (MHZ) ", 15, 11}, {14, 25, std::string(31, ' '), 11, 11}}},
      // Mode "Z" has no plate-load question; the prompt area is still cleared.
      {"frequency in mode Z", "Z", 5, {{12, 27, std::string(7, ' '), 11, 11}, {12, 34, " Enter FO (MHZ) ", 15, 11}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder dir;
    dir.write("FIX.TUB", fixture_tube_text());
    auto r = dialogue_after(mode(c.mode), c.answers);
    expect_entry_panel(r->screen());
    for (const CellText& row : c.rows) expect_cells(r->screen(), row.row, row.col, row.text, row.fg, row.bg);
  }
}

TEST(TriodeDialogue, ClassScreen) {
  ScratchFolder dir;
  dir.write("FIX.TUB", fixture_tube_text());
  auto r = dialogue_after(mode("Z"), 3, Keys{'3', 'x', enter});  // ignored keys
  expect_screen(r->screen(), {
                                 {8, 30, " Class of Operation ", 11, 0},
                                 {10, 38, " C ", 14, 11},
                                 {11, 38, " B ", 14, 11},
                                 {12, 38, " AB", 15, 11},
                                 {12, 41, "1 ", 14, 11},
                                 {13, 38, " AB", 15, 11},
                                 {13, 41, "2 ", 14, 11},
                                 {14, 38, " U", 14, 11},
                                 {14, 40, "SER ", 15, 11},
                                 {16, 32, " Make Selection ", 11, 0},
                                 {23, 26, std::string(triode::kCreditLine), 7, 1},
                                 // panel (12, 40, 6, 26, 0, 15, 11): rows 8 to 16, columns 25 to 55
                                 {8, 25, "\xC9", 15, 0},
                                 {16, 55, "\xBC", 15, 0},
                             });
}

TEST(TriodeDialogue, AngleOrBiasScreens) {
  ScratchFolder dir;
  dir.write("FIX.TUB", fixture_tube_text());
  auto choice = dialogue_after(mode("Z"), 3, Keys{'U', 'x'});
  expect_entry_panel(choice->screen());
  expect_screen(choice->screen(), {
                                      {12, 31, "A", 14, 11},
                                      {12, 32, "ngle of Conduction", 15, 11},
                                      {13, 31, "B", 14, 11},
                                      {13, 32, "ias Voltage", 15, 11},
                                  });
  auto angle = dialogue_after(mode("Z"), 3, Keys{'U', 'a', '1', '8', '0'});
  expect_screen(angle->screen(), {
                                     {12, 25, " Enter Conduction Angle (Deg) ", 15, 11},
                                     {13, 25, std::string(30, ' '), 0, 11},
                                     {14, 38, "180", 14, 11},
                                 });
  auto bias = dialogue_after(mode("Z"), 3, Keys{'U', 'b', '5'});
  expect_screen(bias->screen(), {
                                    {12, 26, " Enter Cathode Bias (Volts) ", 15, 11},
                                    {13, 25, std::string(28, ' '), 0, 11},
                                    {14, 38, "5", 14, 11},
                                });
}

// The dialogue called on its own, with the menu's constants in place.
struct Dialogue {
  rf::HeadlessBackend b;
  rf::Console con{b};
  triode::Design d;
  triode::TubeData tube;
  Dialogue(const char* m, const Keys& keys) {
    for (int k : keys) b.push_key(k);
    d.mode = *triode::mode_named(m);
    tube.c_kg = 20;
    tube.c_pg = 10;
    tube.vdc_max = 3000;
    // Values a mode does not ask for keep what they held.
    d.VBmin = 777;
    d.PO = 777;
    d.IBdc = 777;
    d.RL = 777;
    d.QLI = 1;
    d.QLO = 1;
    d.RS = 1;
    d.RLOAD = 1;
    triode::design_dialogue(con, d, tube);
  }
};

Keys answers_of(const ModeRun& m) {
  Keys k;
  design(k, m);
  k.erase(k.begin());  // no menu key
  return k;
}

TEST(TriodeDialogue, EachModeSetsItsValues) {
  struct Case {
    const char* mode;
    float VBmin, PO, IBdc, RL;
  };
  const std::vector<Case> cases = {
      {"Z", 200, 500, 777, 777},
      {"Y", 200, 777, 777, 3240},
      {"WW", 200, 777, 0.35f, 3240},
      {"W", 777, 777, 0.35f, 3240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Dialogue t(c.mode, answers_of(mode(c.mode)));
    EXPECT_EQ(t.b.keys_left(), 0u);
    EXPECT_EQ(t.d.VDC.value(), 2000.0f);
    EXPECT_EQ(t.d.VBmax.value(), 0.0f);
    EXPECT_EQ(t.d.VBmin.value(), c.VBmin);
    EXPECT_EQ(t.d.PO.value(), c.PO);
    EXPECT_EQ(t.d.IBdc.value(), c.IBdc);
    EXPECT_EQ(t.d.RL.value(), c.RL);
    EXPECT_EQ(triode::class_name(t.d.class_code), "B");
    EXPECT_EQ(t.d.NT.value(), 1.0f);
    EXPECT_EQ(t.d.CKGT.value(), 20.0f);
    EXPECT_EQ(t.d.CPGT.value(), 10.0f);
    EXPECT_EQ(t.d.FO.value(), 14.0f);
    EXPECT_EQ(t.d.OMEGA.value(), rf::Single(rf::Num(triode::kPI) * 14 * 2).value());
    EXPECT_EQ(t.d.OMEGA0.value(), t.d.OMEGA.value());
    EXPECT_EQ(t.d.QLI.value(), 5.0f);
    EXPECT_EQ(t.d.QLO.value(), 12.0f);
    EXPECT_EQ(t.d.RS.value(), 50.0f);
    EXPECT_EQ(t.d.RLOAD.value(), 50.0f);
  }
}

// Mode "W": plate voltage, plate current, class keys, 1.5 tubes, load, frequency.
Keys w_dialogue(const Keys& class_keys) {
  Keys k;
  answer(k, "2000");
  answer(k, ".35");
  k.insert(k.end(), class_keys.begin(), class_keys.end());
  for (const char* a : {"1.5", "3000", "7"}) answer(k, a);
  return k;
}

TEST(TriodeDialogue, ClassKeysAndFractionalTubes) {
  struct Case {
    Keys keys;
    const char* class_code;
  };
  const std::vector<Case> cases = {
      {{'c'}, "C"}, {{'B'}, "B"}, {{'3', '1'}, "AB1"}, {{'a', '2'}, "AB2"},
  };
  for (const Case& c : cases) {
    Dialogue t("W", w_dialogue(c.keys));
    EXPECT_EQ(triode::class_name(t.d.class_code), c.class_code);
    EXPECT_EQ(t.d.NT.value(), 1.5f);
    EXPECT_EQ(t.d.CKGT.value(), 30.0f);
    EXPECT_EQ(t.d.CPGT.value(), 15.0f);
  }
}

TEST(TriodeDialogue, UserClassAngleOrBias) {
  Dialogue angle("W", w_dialogue(Keys{'u', 'x', 'a', '1', '8', '0', enter}));
  EXPECT_EQ(triode::class_name(angle.d.class_code), "USER");
  EXPECT_EQ(angle.d.user_choice, triode::UserGiven::Angle);
  EXPECT_EQ(angle.d.THETA.value(), triode::kPI.value());
  expect_cells(angle.con.screen(), 18, 22, " Adjusting Bias for Conduction Angle ", 15, 1);

  Dialogue bias("W", w_dialogue(Keys{'U', 'B', '-', '4', '5', enter}));
  EXPECT_EQ(bias.d.user_choice, triode::UserGiven::Bias);
  EXPECT_EQ(bias.d.VBUSER.value(), -45.0f);
  expect_cells(bias.con.screen(), 18, 22, " Adjusting Conduction Angle for Bias ", 15, 1);

  Dialogue none("W", w_dialogue(Keys{'C'}));
  EXPECT_EQ(none.con.screen().row_text(18, 22, 58), std::string(37, ' '));
}

// Esc at every question, on the class screen and on the angle-or-bias
// choice shows the main menu.
TEST(TriodeDialogue, EscFromEveryQuestionShowsTheMainMenu) {
  ScratchFolder dir;
  dir.write("FIX.TUB", fixture_tube_text());
  for (const ModeRun& m : mode_runs()) {
    for (std::size_t given = 0; given < m.answers.size(); ++given) {
      SCOPED_TRACE(std::string(m.mode) + " after " + std::to_string(given) + " answers");
      auto r = dialogue_after(m, given, Keys{'1', escape});
      EXPECT_TRUE(shows_main_menu(r->screen())) << r->screen().dump();
    }
  }
  struct Case {
    const char* what;
    Keys keys;  // after the Z dialogue's first three answers
  };
  const std::vector<Case> user_cases = {
      {"angle-or-bias choice", {'U', escape}},
      {"conduction angle", {'U', 'A', '9', escape}},
      {"cathode bias", {'U', 'B', escape}},
  };
  for (const Case& c : user_cases) {
    SCOPED_TRACE(c.what);
    auto r = dialogue_after(mode("Z"), 3, c.keys);
    EXPECT_TRUE(shows_main_menu(r->screen())) << r->screen().dump();
  }
}

}  // namespace
