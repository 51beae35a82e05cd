// SPDX-License-Identifier: MIT
// The network page: its frame, both input topologies, the unit switch
// points, the eight items and the dynamic state.
#include "triode/network_page.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <tuple>

#include "calc_fixture.h"
#include "ui_test_support.h"

namespace {

using namespace triode_test;
using rf::key::enter;
using rf::key::tab;

// The page called on its own in the dynamic state, so the networks are not
// recomputed and every shown value is the one set here.
struct DynamicPage {
  rf::HeadlessBackend b;
  rf::Console con{b};
  triode::Design d;
  triode::TubeData tube;
  triode::Place next = triode::Place::Quit;
  bool script_ended = false;

  DynamicPage() {
    d.reanalysed = true;
    d.QIT = 4.5;
    d.QIP = 6.25;
    d.QLI = 5;
    d.L2T = 3.5;
    d.C1T = 99999;   // just below the capacitor switch point
    d.L1T = 1000;    // at the inductor switch point
    d.C2PI = 100000;
    d.L1PI = -12.5;  // shown with its sign
    d.XPB = -3;      // C1 of the PI input is an inductor
    d.C1PI = 2.25;
    d.RSER = 88.7;
    d.XSER = -14.2;
    d.FO = 14.2;
    d.RFCV = 999;
    d.XRFC = 50;  // a capacitor
    d.RS = 50;
    d.XC1 = -7;  // C1 of the output is an inductor
    d.C1O = -1500;
    d.L1O = 4.223;
    d.C2A = 114.348;
    d.C2B = 100000;
    d.L2O = 999.5;
    d.QLO = 12;
    d.RX = 402.5;
    d.RFCO = 1000;
    d.XRFCO = 12;  // a capacitor
    d.RLOAD = 50;
  }
  const rf::Screen& run(const Keys& keys) {
    for (int k : keys) b.push_key(k);
    try {
      next = triode::network_page(con, d, tube);
    } catch (const rf::ScriptEnded&) {
      script_ended = true;
    }
    return con.screen();
  }
};

TEST(TriodeNetworkPage, FrameAndKeys) {
  DynamicPage p;
  const rf::Screen& s = p.run({});
  expect_screen(s, {
                       // panels (11, 18, 18, 20, 1, 15, 1), (11, 62, ...), (14, 40, 12, 12, 1, 11, 1)
                       {1, 6, "\xC9", 15, 1},
                       {21, 30, "\xBC", 15, 1},
                       {1, 50, "\xC9", 15, 1},
                       {21, 74, "\xBC", 15, 1},
                       {7, 32, "\xC9", 11, 1},
                       {21, 48, "\xBC", 11, 1},
                       {23, 16, "For RFC - Enter Ind. as Neg., Cap. as Pos. Value", 15, 1},
                       {2, 32, std::string(triode::kNetworkVersion), 14, 12},
                       {3, 32, "   TRIODE G.G.   ", 15, 12},
                       {4, 32, "    AMPLIFIER    ", 15, 12},
                       {5, 32, "     PROGRAM     ", 15, 12},
                       {6, 32, std::string(triode::kNetworkCredit), 14, 12},
                       {9, 34, " \x18\x19 TOG DATA ", 15, 10},
                       {11, 34, " (D) DYNAMIC ", 15, 10},
                       {13, 34, " (M) MENU    ", 15, 10},
                       {15, 34, " (F) FILE    ", 15, 10},
                       {17, 34, " (P) PRINT   ", 15, 10},
                       {19, 34, " (Q) QUIT    ", 15, 10},
                       {3, 9, " TAB ", 15, 13},
                       {3, 14, "  Toggle INPUT ", 0, 7},
                       {1, 57, " PI OUTPUT ", 15, 2},
                   });
}

TEST(TriodeNetworkPage, TNetworkAndOutputValues) {
  DynamicPage p;
  const rf::Screen& s = p.run({});
  expect_screen(s, {
                       {1, 13, "  T  INPUT ", 15, 13},
                       {5, 9, " L2  ", 0, 7},
                       {5, 14, "     3.500 UH ", 15, 1},
                       {7, 9, " C1  ", 0, 7},
                       {7, 14, " 99999.000 PF ", 15, 1},
                       {9, 9, " L1  ", 0, 7},
                       {9, 14, "     1.000 MH ", 15, 1},
                       {11, 9, " Zin ", 0, 7},
                       {11, 14, " 88.7 -J 14.2 \xEA", 15, 1},
                       // items in the dynamic colours; QL is the found T-network Q
                       {13, 9, " 1 QL  ", 0, 7},
                       {13, 16, "    4.5      ", 15, 1},
                       {15, 9, " 2 FO  ", 0, 7},
                       {15, 16, "   14.20 MHZ ", 15, 1},
                       {17, 9, " 3 RFC ", 0, 7},
                       {17, 16, "  999.000 PF ", 15, 1},
                       {19, 9, " 4 RS  ", 0, 7},
                       {19, 16, "   50.0 OHMS ", 15, 1},
                       {3, 53, " C1  ", 0, 7},
                       {3, 60, "    1.500 MH ", 15, 1},
                       {5, 53, " L1  ", 0, 7},
                       {5, 60, "    4.223 UH ", 15, 1},
                       {7, 53, " C2A ", 0, 7},
                       {7, 60, "  114.348 PF ", 15, 1},
                       {8, 55, "+", 11, 1},
                       {9, 53, " C2B ", 0, 7},
                       {9, 60, "    0.100 UF ", 15, 1},
                       {11, 53, " L2  ", 0, 7},
                       {11, 60, "  999.500 UH ", 15, 1},
                       {13, 53, " 5 QL  ", 0, 7},
                       {13, 60, "   12.0      ", 15, 1},
                       {15, 53, " 6 RX  ", 0, 7},
                       {15, 60, "  402.5 OHMS ", 15, 1},
                       {17, 53, " 7 RFC ", 0, 7},
                       {17, 60, "    0.001 UF ", 15, 1},
                       {19, 53, " 8 RL  ", 0, 7},
                       {19, 60, "   50.0 OHMS ", 15, 1},
                   });
  EXPECT_EQ(triode::shown_input_q(p.d).value(), 4.5f);
}

TEST(TriodeNetworkPage, PiNetworkAfterTab) {
  DynamicPage p;
  const rf::Screen& s = p.run({tab});
  expect_screen(s, {
                       {1, 13, "  PI INPUT ", 15, 13},
                       {5, 9, " C2  ", 0, 7},
                       {5, 14, "     0.100 UF ", 15, 1},
                       {7, 9, " L1  ", 0, 7},
                       {7, 14, "   -12.500 UH ", 15, 1},
                       {9, 9, " C1  ", 0, 7},
                       {9, 14, "     2.250 UH ", 15, 1},
                       {13, 16, "    6.3      ", 15, 1},
                   });
  EXPECT_EQ(triode::shown_input_q(p.d).value(), 6.25f);
  EXPECT_EQ(p.d.topology, triode::InputTopology::Pi);

  // TAB twice shows the T network again with the same values.
  DynamicPage once, twice;
  once.run({'x'});
  twice.run({tab, tab});
  EXPECT_EQ(once.con.screen().visible, twice.con.screen().visible);
}

TEST(TriodeNetworkPage, RfcUnitsAndAbsentRfc) {
  struct Case {
    float value, X;
    const char* text;
  };
  const std::vector<Case> cases = {
      {999, 1, "  999.000 PF "},  {1000, 1, "    0.001 UF "}, {-5, -1, "    5.000 UH "},
      {-999.5, -1, "  999.500 UH "}, {-1000, -1, "    1.000 MH "}, {47, 3, "   47.000 PF "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(triode::rfc_text(c.value, c.X), c.text);
  }
  EXPECT_EQ(triode::rfc_text(-5, 0), "");

  DynamicPage p;
  p.d.XRFC = 0;
  p.d.XRFCO = 0;
  const rf::Screen& s = p.run({});
  EXPECT_EQ(s.row_text(17, 9, 28), std::string(20, ' ')) << s.dump();
  EXPECT_EQ(s.row_text(17, 53, 72), std::string(20, ' ')) << s.dump();
}

TEST(TriodeNetworkPage, DynamicStateIgnoresEditsAndD) {
  DynamicPage p;
  const triode::Design before = p.d;
  p.run({'1', '5', 'D', 'd', '2', '8', 'x'});
  EXPECT_TRUE(p.script_ended);
  EXPECT_EQ(p.d.edited_item, before.edited_item);
  EXPECT_EQ(p.d.FO.value(), before.FO.value());
  EXPECT_EQ(p.b.keys_left(), 0u);
  // "P" still prints in the dynamic state.
  DynamicPage printing;
  printing.run({'p'});
  EXPECT_FALSE(printing.b.printed_jobs.empty());
}

// --- the page in the program, editable ---------------------------------------

Keys to_network_page() {
  Keys k;
  open_tube(k);
  design(k, mode_runs()[0]);
  k.push_back(rf::key::down);
  return k;
}

double number_at(const rf::Screen& s, int row, int col, int width = 13) {
  return std::atof(s.row_text(row, col, col + width - 1).c_str());
}

TEST(TriodeNetworkPage, EditableColoursAndPrompt) {
  ScratchFolder dir;
  dir.write("FIX.TUB", fixture_tube_text());
  Keys k = to_network_page();
  auto page = run_keys(k);
  ASSERT_TRUE(shows_network_page(page->screen())) << page->screen().dump();
  expect_screen(page->screen(), {
                                    {1, 13, "  T  INPUT ", 15, 13},
                                    {13, 16, "    5.0      ", 14, 11},
                                    {15, 16, "   14.00 MHZ ", 14, 11},
                                    {19, 16, "   50.0 OHMS ", 14, 11},
                                    {13, 60, "   12.0      ", 14, 11},
                                    {19, 60, "   50.0 OHMS ", 14, 11},
                                });
  // An item's entry blanks 13 columns in 12 on 11 and echoes three columns in.
  for (const auto& [item, row, col] : std::vector<std::tuple<int, int, int>>{{'1', 13, 16}, {'6', 15, 60}}) {
    Keys e = k;
    e.push_back(item);
    e.push_back('7');
    auto editing = run_keys(e);
    expect_cells(editing->screen(), row, col, "   7         ", 12, 11);
    EXPECT_TRUE(editing->screen().cursor_shown);
  }
}

TEST(TriodeNetworkPage, EditingEachItem) {
  struct Case {
    int item;
    const char* typed;
    int row, col;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {'1', "8", 13, 16, "    8.0      "},
      {'3', "-5", 17, 16, "    5.000 UH "},
      {'3', "47", 17, 16, "   47.000 PF "},
      {'4', "75", 19, 16, "   75.0 OHMS "},
      {'5', "10", 13, 60, "   10.0      "},
      {'6', "300", 15, 60, "  300.0 OHMS "},
      {'6', "50", 15, 60, "   50.0 OHMS "},  // raised to RLOAD + 0.000001
      {'7', "-10", 17, 60, "   10.000 UH "},
      {'7', "2200", 17, 60, "    0.002 UF "},
      {'8', "75", 19, 60, "   75.0 OHMS "},
  };
  ScratchFolder dir;
  dir.write("FIX.TUB", fixture_tube_text());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, static_cast<char>(c.item)) + " " + c.typed);
    Keys k = to_network_page();
    k.push_back(c.item);
    answer(k, c.typed);
    auto r = run_keys(k);
    ASSERT_TRUE(shows_network_page(r->screen())) << r->screen().dump();
    expect_cells(r->screen(), c.row, c.col, c.shown, 14, 11);
  }
}

TEST(TriodeNetworkPage, EditsRecomputeTheNetworks) {
  ScratchFolder dir;
  dir.write("FIX.TUB", fixture_tube_text());
  auto before = run_keys(to_network_page());
  const rf::Screen& s0 = before->screen();

  // A higher input Q changes the T network; the output stays.
  Keys q = to_network_page();
  q.push_back('1');
  answer(q, "8");
  auto after_q = run_keys(q);
  EXPECT_NE(after_q->screen().row_text(7, 14, 27), s0.row_text(7, 14, 27));
  EXPECT_EQ(after_q->screen().row_text(5, 60, 72), s0.row_text(5, 60, 72));

  // A higher output Q changes the output network's L1.
  Keys qo = to_network_page();
  qo.push_back('5');
  answer(qo, "15");
  auto after_qo = run_keys(qo);
  EXPECT_NE(after_qo->screen().row_text(5, 60, 72), s0.row_text(5, 60, 72));

  // Typing 0 for the cathode RFC puts the designed value back.
  Keys rfc = to_network_page();
  rfc.push_back('3');
  answer(rfc, "-5");
  rfc.push_back('3');
  answer(rfc, "0");
  auto restored = run_keys(rfc);
  EXPECT_EQ(restored->screen().row_text(17, 16, 28), s0.row_text(17, 16, 28));
  EXPECT_EQ(restored->screen().row_text(7, 14, 27), s0.row_text(7, 14, 27));

  // Text that is not a number is asked again.
  Keys redo = to_network_page();
  redo.push_back('4');
  answer(redo, "abc");
  answer(redo, "60");
  auto redone = run_keys(redo);
  expect_cells(redone->screen(), 19, 16, "   60.0 OHMS ", 14, 11);
}

bool same_cells(const rf::Screen& a, const rf::Screen& b) {
  for (int r = 1; r <= rf::kRows; ++r) {
    for (int c = 1; c <= rf::kCols; ++c) {
      const rf::Cell& x = a.visible.at(r, c);
      const rf::Cell& y = b.visible.at(r, c);
      if (x.ch != y.ch || x.attr != y.attr) return false;
    }
  }
  return true;
}

// "Redo from start" and an entry longer than the field write over the frames;
// once the number is in, the page is as a clean entry leaves it, and so is
// the image it saves for the arrow keys.
TEST(TriodeNetworkPage, EntriesLeaveNoDebris) {
  ScratchFolder dir;
  dir.write("FIX.TUB", fixture_tube_text());
  struct Case {
    int item;
    const char* value;
    std::vector<std::string> lines;  // typed lines, the last one the value
  };
  const std::string long_seven = std::string(40, '0') + "7";  // runs past column 80
  const std::vector<Case> cases = {
      {'1', "7", {"abc", "7"}},
      {'1', "7", {long_seven}},
      {'1', "7", {"1 2", "x", long_seven}},
      {'3', "-5", {"5 uH", "-5"}},
      {'6', "300", {"three", std::string(30, ' ') + "300"}},
      {'8', "75", {"--75", "75"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, static_cast<char>(c.item)) + " " + c.lines.front());
    Keys clean = to_network_page();
    clean.push_back(c.item);
    answer(clean, c.value);
    Keys messy = to_network_page();
    messy.push_back(c.item);
    for (const std::string& l : c.lines) answer(messy, l);
    auto want = run_keys(clean);
    auto got = run_keys(messy);
    ASSERT_TRUE(shows_network_page(want->screen()));
    EXPECT_TRUE(same_cells(got->screen(), want->screen())) << got->screen().dump() << want->screen().dump();
    // Away to the results page and back to the saved image.
    messy.push_back(rf::key::down);
    messy.push_back(rf::key::down);
    clean.push_back(rf::key::down);
    clean.push_back(rf::key::down);
    auto want_back = run_keys(clean);
    auto got_back = run_keys(messy);
    EXPECT_TRUE(same_cells(got_back->screen(), want_back->screen())) << got_back->screen().dump();
    EXPECT_TRUE(same_cells(got_back->screen(), want->screen())) << got_back->screen().dump();
  }
}

// 8877, F2, VDC 3000, VM 300, class AB1, 3 tubes, RL 679.4, FO 5.3: the PI
// input's C1 is 10360.99609375 pF, shown to its three decimals.
TEST(TriodeNetworkPage, PictureFieldsRoundTheValueItself) {
  ScratchFolder dir;
  std::ifstream in(triode::testing::example_path("8877.TUB"), std::ios::binary);
  dir.write("8877.TUB", std::string((std::istreambuf_iterator<char>(in)), {}));
  Keys k;
  open_tube(k, "8877");
  k.push_back(rf::key::f2);
  for (const char* a : {"3000", "300"}) answer(k, a);
  k.push_back('1');  // class AB1
  for (const char* a : {"3", "679.4", "5.3"}) answer(k, a);
  k.push_back(rf::key::down);
  k.push_back(tab);
  auto r = run_keys(k);
  expect_cells(r->screen(), 9, 14, " 10360.996 PF ", 15, 1);
}

TEST(TriodeNetworkPage, NewFrequencyRedrawsTheResultsPage) {
  ScratchFolder dir;
  dir.write("FIX.TUB", fixture_tube_text());
  auto before = run_keys(to_network_page());
  const double rfc_14 = number_at(before->screen(), 17, 60);

  Keys k = to_network_page();
  k.push_back(tab);
  k.push_back('2');
  answer(k, "21");
  auto results = run_keys(k);
  ASSERT_TRUE(shows_results_page(results->screen())) << results->screen().dump();
  EXPECT_NE(results->screen().row_text(5).find("   21.0 Mhz"), std::string::npos) << results->screen().dump();

  // The network page is drawn afresh: T network, plate RFC for 21 MHz.
  k.push_back(rf::key::up);
  auto page = run_keys(k);
  expect_cells(page->screen(), 1, 13, "  T  INPUT ", 15, 13);
  expect_cells(page->screen(), 15, 16, "   21.00 MHZ ", 14, 11);
  EXPECT_NEAR(number_at(page->screen(), 17, 60), rfc_14 * 14 / 21, 0.002) << page->screen().dump();
}

TEST(TriodeNetworkPage, DynamicReanalysisAndBackToTheMenu) {
  ScratchFolder dir;
  dir.write("FIX.TUB", fixture_tube_text());
  Keys k = to_network_page();
  k.push_back('D');
  answer(k, "400");
  answer(k, "0");
  auto results = run_keys(k);
  ASSERT_TRUE(shows_results_page(results->screen())) << results->screen().dump();
  expect_cells(results->screen(), 12, 64, "  400.0   W", 0, 11);

  k.push_back(rf::key::down);
  auto page = run_keys(k);
  ASSERT_TRUE(shows_network_page(page->screen())) << page->screen().dump();
  expect_cells(page->screen(), 15, 16, "   14.00 MHZ ", 15, 1);
  // The found output Q is shown in the dynamic colours too.
  EXPECT_EQ(page->screen().visible.at(13, 63).attr, rf::make_attribute(15, 1));

  // Items cannot be edited and "D" does nothing; TAB still toggles.
  for (int key : Keys{'1', 'D', tab}) k.push_back(key);
  auto still = run_keys(k);
  ASSERT_TRUE(shows_network_page(still->screen())) << still->screen().dump();
  expect_cells(still->screen(), 1, 13, "  PI INPUT ", 15, 13);

  // The main menu clears the flag: the next design's page is editable again.
  k.push_back('M');
  design(k, mode_runs()[0]);
  k.push_back(rf::key::down);
  auto next = run_keys(k);
  expect_cells(next->screen(), 15, 16, "   14.00 MHZ ", 14, 11);
}

}  // namespace
