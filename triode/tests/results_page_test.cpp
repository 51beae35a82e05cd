// SPDX-License-Identifier: MIT
// The results page: rows, formats, warning colours, and the flip to the
// network page and back.
#include "triode/results_page.h"

#include <gtest/gtest.h>

#include "ui_test_support.h"

namespace {

using namespace triode_test;

constexpr int kWarn = 20;  // blinking red

struct Page {
  rf::HeadlessBackend b;
  rf::Console con{b};
  triode::Design d;
  triode::TubeData tube;
  Page() {
    tube.tube_name = "3-500Z";
    tube.rating = "CCS";
    tube.pd_max = 500;
    tube.pg_max = 20;
    d.NT = 2;
    d.class_code = triode::OperatingClass::AB2;
    d.FO = 14.2;
    d.VDC = 3000;
    d.VBmax = 3000;
    d.VSW = 2750;
    d.VBmin = 250;
    d.IPK = 1.25;
    d.IBdc = 0.4;
    d.IG = 0.0625;
    d.IKPK = 1.5;
    d.RLD = 2200;
    d.RL = 2300.25;
    d.PD = 400;
    d.PG = 10;
    d.VBIAS = 5;
    d.VGK = 120;
    d.ZIN = 110;
    d.PIN = 45;
    d.PO = 800;
    d.PL = 830;
    d.PDC = 1200;
    d.EFF = 0.6666667;
    d.GAIN = 12.6;
    d.CKGT = 33.4;
    d.CPGT = 9.8;
    d.THETA = rf::Num(190.35) / triode::kDegreesPerRadian;
    d.XSER = -20;
  }
  const rf::Screen& draw() {
    triode::draw_results_page(con, d, tube);
    return con.screen();
  }
};

TEST(TriodeResultsPage, Drawing) {
  Page p;
  const rf::Screen& s = p.draw();
  expect_screen(s, {
                       // panel (12, 40, 16, 72, 0, 15, 11): rows 3 to 21, columns 2 to 78
                       {3, 2, "\xC9", 15, 0},
                       {21, 78, "\xBC", 15, 0},
                       {3, 21, std::string(triode::kResultsTitle), 14, 0},
                       {5, 21, "(2) AB2 Biased 3-500Z @   14.2 Mhz", 4, 11},
                       {6, 26, "Rated for CCS", 1, 11},
                       {8, 6, "DC Plate Voltage   =", 15, 11},
                       {8, 27, " 3000.0   V", 0, 11},
                       {9, 6, "Max Plate Voltage  =", 15, 11},
                       {9, 27, " 3000.0   V", 0, 11},
                       {10, 6, "Peak Plate Swing   =", 15, 11},
                       {10, 27, " 2750.0   V", 0, 11},
                       {11, 6, "Min Plate Voltage  =", 15, 11},
                       {11, 27, "  250.0   V", 0, 11},
                       {12, 6, "Plate Current Peak =", 15, 11},
                       {12, 27, "    1.250 A", 0, 11},
                       {13, 6, "Plate Current DC   =", 15, 11},
                       {13, 27, "    0.400 A", 0, 11},
                       {14, 6, "Grid Current  DC   =", 15, 11},
                       {14, 27, "    0.063 A", 0, 11},
                       {15, 6, "Cath Current Peak  =", 15, 11},
                       {15, 27, "    1.500 A", 0, 11},
                       {16, 6, "Design Plate RL    =", 15, 11},
                       {16, 27, " 2200.0   \xEA", 0, 11},
                       {17, 6, "RL for Matching    =", 15, 11},
                       {17, 27, " 2300.3   \xEA", 0, 11},
                       {18, 6, "Plate Diss ", 15, 11},
                       {18, 17, " 1000 W =", 14, 11},
                       {18, 27, "  400.0   W", 0, 11},
                       {19, 6, "Grid  Diss ", 15, 11},
                       {19, 17, "   40 W =", 14, 11},
                       {19, 27, "   10.0   W", 0, 11},
                       {8, 43, "Cathode Bias       =", 15, 11},
                       {8, 64, "    5.0   V", 0, 11},
                       {9, 43, "Peak Grid Voltage  =", 15, 11},
                       {9, 64, "  120.0   V", 0, 11},
                       {10, 43, "Zin @ Cathode      =", 15, 11},
                       {10, 64, "  110.0   \xEA", 0, 11},
                       {11, 43, "Pin Drive  (PEP)   =", 15, 11},
                       {11, 64, "   45.0   W", 0, 11},
                       {12, 43, "Po @ Plate (PEP)   =", 15, 11},
                       {12, 64, "  800.0   W", 0, 11},
                       {13, 43, "Po to Load (PEP)   =", 15, 11},
                       {13, 64, "  830.0   W", 0, 11},
                       {14, 43, "DC Power Input     =", 15, 11},
                       {14, 64, " 1200.0   W", 0, 11},
                       {15, 43, "Efficiency         =", 15, 11},
                       {15, 64, "   66.7   %", 0, 11},
                       {16, 43, "Power Gain         =", 15, 11},
                       {16, 64, "   12.6  dB", 0, 11},
                       {17, 43, "Cath  to Grid Cap  =", 15, 11},
                       {17, 64, "   33.40 PF", 0, 11},
                       {18, 43, "Plate to Grid Cap  =", 15, 11},
                       {18, 64, "    9.80 PF", 0, 11},
                       {19, 43, "Conduction Angle   =", 15, 11},
                       {19, 64, "  190.4  Deg", 0, 11},
                       {23, 26, std::string(triode::kCreditLine), 7, 1},
                   });
  EXPECT_EQ(triode::cathode_sign(p.d), "-J");
  p.d.XSER = 0;
  EXPECT_EQ(triode::cathode_sign(p.d), "+J");
}

// Each case changes one value; the row's value shows in the warning colour
// or stays normal.
TEST(TriodeResultsPage, WarningColours) {
  struct Case {
    const char* what;
    void (*change)(triode::Design&);
    int row, col;
    bool warn;
  };
  const std::vector<Case> cases = {
      {"VBmax above VDC", [](triode::Design& d) { d.VBmax = 3000.5; }, 9, 27, true},
      {"VBmin below 4/3 VGK", [](triode::Design& d) { d.VBmin = 159.9; }, 11, 27, true},
      {"VBmin at 4/3 VGK", [](triode::Design& d) { d.VBmin = 160; }, 11, 27, false},
      {"PD at the rating", [](triode::Design& d) { d.PD = 1000; }, 18, 27, false},
      {"PD above the rating", [](triode::Design& d) { d.PD = 1000.5; }, 18, 27, true},
      {"PD negative", [](triode::Design& d) { d.PD = -1; }, 18, 27, true},
      {"PG below the rating", [](triode::Design& d) { d.PG = 39.9; }, 19, 27, false},
      {"PG at the rating", [](triode::Design& d) { d.PG = 40; }, 19, 27, true},
      {"PG negative", [](triode::Design& d) { d.PG = -0.1; }, 19, 27, true},
      {"efficiency 100 %", [](triode::Design& d) { d.EFF = 1; }, 15, 64, true},
      {"efficiency below 100 %", [](triode::Design& d) { d.EFF = 0.999; }, 15, 64, false},
  };
  for (const Case& c : cases) {
    Page p;
    c.change(p.d);
    const rf::Screen& s = p.draw();
    EXPECT_EQ(s.visible.at(c.row, c.col + 3).attr, rf::make_attribute(c.warn ? kWarn : 0, 11)) << c.what;
    EXPECT_TRUE(rf::attr_blink(s.visible.at(c.row, c.col + 3).attr) == c.warn) << c.what;
  }
}

TEST(TriodeResultsPage, TenTubesOverflowTheHeadingField) {
  Page p;
  p.d.NT = 10;
  const rf::Screen& s = p.draw();
  expect_cells(s, 5, 21, "(%10) AB2 Biased", 4, 11);
}

// The program's flow: the key line after a poll, the flip to the network page
// and back to the saved, not redrawn, image.
TEST(TriodeResultsPage, KeyLineAndFlipToTheNetworkPage) {
  ScratchFolder dir;
  dir.write("FIX.TUB", fixture_tube_text());
  Keys k;
  open_tube(k);
  design(k, mode_runs()[0]);
  k.push_back('x');  // ignored
  auto results = run_keys(k);
  ASSERT_TRUE(shows_results_page(results->screen())) << results->screen().dump();
  expect_cells(results->screen(), 21, 20, " \x18\x19 TOG DATA  (M) MENU  (F) FILE  (Q) QUIT ", 14, 0);

  for (int arrow : {rf::key::up, rf::key::down}) {
    Keys to_network = k;
    to_network.push_back(arrow);
    auto network = run_keys(to_network);
    EXPECT_TRUE(shows_network_page(network->screen())) << network->screen().dump();
    // The results image was saved as it was shown.
    EXPECT_EQ(network->screen().spare[0], results->screen().visible);

    Keys back = to_network;
    back.push_back(arrow);
    auto again = run_keys(back);
    EXPECT_EQ(again->screen().visible, results->screen().visible) << again->screen().dump();
  }

  // Flipping again puts the network page back as it was left (PI shown after
  // a TAB), instead of drawing it afresh with the T network.
  Keys flip = k;
  for (int key : Keys{rf::key::down, rf::key::tab, 'x'}) flip.push_back(key);
  auto left_network = run_keys(flip);
  expect_cells(left_network->screen(), 1, 13, "  PI INPUT ", 15, 13);
  for (int key : Keys{rf::key::up, rf::key::down}) flip.push_back(key);
  auto restored = run_keys(flip);
  EXPECT_EQ(restored->screen().visible, left_network->screen().visible) << restored->screen().dump();
}

}  // namespace
