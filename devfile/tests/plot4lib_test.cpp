// SPDX-License-Identifier: MIT
#include "devfile/plot4lib.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "rf/headless/headless.h"
#include "screen_check.h"

namespace {

using rf::Single;

// A row of a panel: label at column 15 or 43, its value ten columns on.
struct Item {
  int row;
  bool right;
  const char* label;  // nullptr: the row is left as it was
  const char* value;
  int bg = 11;
};

struct Panel {
  const char* routine;
  std::function<void(rf::Console&)> draw;
  std::vector<Item> items;
};

// Fills the screen with a pattern so that what a routine leaves alone shows.
void fill(rf::Console& con) {
  con.color(7, 1);
  con.cls();
  for (int r = 1; r <= 24; ++r) {
    con.locate(r, 1);
    con.print(std::string(80, '.'));
  }
}

void check(const Panel& p) {
  SCOPED_TRACE(p.routine);
  rf::HeadlessBackend b;
  rf::Console con(b);
  fill(con);
  p.draw(con);
  for (const auto& it : p.items) {
    const int lc = it.right ? 43 : 15, vc = it.right ? 53 : 25;
    if (!it.label) {
      EXPECT_EQ(con.screen().row_text(it.row, lc, lc + 19), std::string(20, '.')) << "row " << it.row;
      continue;
    }
    EXPECT_TRUE(shows(con.screen(), {it.row, lc, it.label, 0, it.bg}));
    EXPECT_TRUE(shows(con.screen(), {it.row, vc, it.value, 15, it.bg}));
  }
  // Nothing outside the item rows and columns is written.
  for (int r : {1, 10, 19, 24}) EXPECT_EQ(con.screen().row_text(r), std::string(80, '.')) << r;
}

}  // namespace

TEST(Plot4lib, TwelvePanels) {
  const Single z = 0, big = 100000, below = 99999.99;
  const std::vector<Panel> panels = {
      {"show_tapped_tapped",
       [&](rf::Console& c) { plot4lib::show_tapped_tapped(c, 47, 120.5, 99999.99, 10, 1e7, big); },
       {{11, false, "(1) CT =", "    47.00 PF"},
        {12, false, "(2) Cc =", "   120.50 PF"},
        {13, false, "(3) LT =", " 99999.99 NH"},
        {11, true, "(4) CT =", "    10.00 PF"},
        {12, true, "(5) Cc =", "%10000000.00 PF"},
        {13, true, "(6) LT =", "   100.00 UH"}}},
      {"show_tapped_transformer",
       [&](rf::Console& c) { plot4lib::show_tapped_transformer(c, 33, 4.7, -220, 4, 56); },
       {{11, false, "(1) CT =", "    33.00 PF"},
        {12, false, "(2) Cc =", "     4.70 PF"},
        {13, false, "(3) LT =", "  -220.00 NH"},
        {11, true, "(4)  N =", "     4.00 "},
        {12, true, "(5) XO =", "   56.00 PF", 3}}},
      {"show_tank_transformer",
       [&](rf::Console& c) { plot4lib::show_tank_transformer(c, 100, 250000, 2.5, -15); },
       {{11, false, "(1) CT =", "   100.00 PF"},
        {12, false, "(2) LT =", "   250.00 UH"},
        {11, true, "(3)  N =", "     2.50 "},
        {12, true, "(4) XO =", "   15.00 NH", 3}}},
      {"show_ladder_ladder",
       // C1, L1, (not shown), C2, L2 per side.
       [&](rf::Console& c) { plot4lib::show_ladder_ladder(c, 82, -470, 9, 150, 330, 22, 15000, 9, 68, 250000); },
       {{11, false, "(1) L1 =", "   470.00 NH"},
        {12, false, "(2) C1 =", "    82.00 PF", 3},
        {13, false, "(3) L2 =", "   330.00 NH", 3},
        {14, false, "(4) C2 =", "   150.00 PF", 3},
        {11, true, "(5) L1 =", "    15.00 PF"},
        {12, true, "(6) C1 =", "    22.00 PF", 3},
        {13, true, "(7) L2 =", "   250.00 UH", 3},
        {14, true, "(8) C2 =", "    68.00 PF", 3}}},
      {"show_tapped_tank_one_decimal",
       [&](rf::Console& c) { plot4lib::show_tapped_tank_one_decimal(c, 47.25, 8.2, 560, 12, 150000); },
       {{11, false, "(1) CT =", "    47.3 PF"},
        {12, false, "(2) Cc =", "     8.2 PF"},
        {13, false, "(3) LT =", "   560.0 NH"},
        {11, true, "(4) CT =", "    12.0 PF"},
        {12, true, "(5) LT =", "   150.0 UH"}}},
      {"show_tank_tank",
       [&](rf::Console& c) { plot4lib::show_tank_tank(c, 39, -200000, 27, big); },
       {{11, false, "(1) CT =", "    39.00 PF"},
        {12, false, "(2) LT =", "%-200000.00 NH"},
        {11, true, "(3) CT =", "    27.00 PF"},
        {12, true, "(4) LT =", "   100.00 UH"}}},
      {"show_tank_tapped",
       [&](rf::Console& c) { plot4lib::show_tank_tapped(c, 18, below, 56, 3.3, 1000); },
       {{11, false, "(1) CT =", "    18.00 PF"},
        {12, false, "(2) LT =", " 99999.99 NH"},
        {11, true, "(3) CT =", "    56.00 PF"},
        {12, true, "(4) Cc =", "     3.30 PF"},
        {13, true, "(5) LT =", "  1000.00 NH"}}},
      {"show_tapped_ladder",
       [&](rf::Console& c) { plot4lib::show_tapped_ladder(c, 10, 20, -200000, 33, -150000, 9, 47, -680); },
       {{11, false, "(1) CT =", "    10.00 PF"},
        {12, false, "(2) Cc =", "    20.00 PF"},
        {13, false, "(3) LT =", "   200.00 UH"},
        {11, true, "(4) L1 =", "   150.00 UH"},
        {12, true, "(5) C1 =", "    33.00 PF"},
        {13, true, "(6) L2 =", "   680.00 NH"},
        {14, true, "(7) C2 =", "    47.00 PF"}}},
      {"show_tank_ladder",
       [&](rf::Console& c) { plot4lib::show_tank_ladder(c, 10, -200000, 33, z, 9, 47, 120000); },
       {{11, false, "(1) CT =", "    10.00 PF"},
        {12, false, "(2) LT =", "   200.00 UH"},
        {11, true, nullptr, nullptr},
        {12, true, "(4) C1 =", "    33.00 PF"},
        {13, true, "(5) L2 =", "   120.00 UH"},
        {14, true, "(6) C2 =", "    47.00 PF"}}},
      {"show_ladder_tapped",
       [&](rf::Console& c) { plot4lib::show_ladder_tapped(c, 5.6, 2200, 9, 8.2, -470, 15, 1.5, 820); },
       {{11, false, "(1) L1 =", "     2.20 PF"},
        {12, false, "(2) C1 =", "     5.60 PF"},
        {13, false, "(3) L2 =", "   470.00 NH"},
        {14, false, "(4) C2 =", "     8.20 PF"},
        {11, true, "(5) CT =", "    15.00 PF"},
        {12, true, "(6) Cc =", "     1.50 PF"},
        {13, true, "(7) LT =", "   820.00 NH"}}},
      {"show_ladder_tank",
       [&](rf::Console& c) { plot4lib::show_ladder_tank(c, 5.6, -99999, 9, 8.2, 100000, 15, -330); },
       {{11, false, "(1) L1 =", " 99999.00 NH"},
        {12, false, "(2) C1 =", "     5.60 PF"},
        {13, false, "(3) L2 =", "   100.00 UH"},
        {14, false, "(4) C2 =", "     8.20 PF"},
        {11, true, "(5) CT =", "    15.00 PF"},
        {12, true, "(6) LT =", "   330.00 NH"}}},
      {"show_ladder_transformer",
       [&](rf::Console& c) { plot4lib::show_ladder_transformer(c, 5.6, -100000, 9, 8.2, -300000, 1.5, z); },
       {{11, false, "(1) L1 =", "   100.00 UH"},
        {12, false, "(2) C1 =", "     5.60 PF"},
        {13, false, "(3) L2 =", "300000.00 NH"},
        {14, false, "(4) C2 =", "     8.20 PF"},
        {11, true, "(5)  N =", "     1.50 "},
        {12, true, nullptr, nullptr}}},
  };
  EXPECT_EQ(panels.size(), 12u);
  for (const auto& p : panels) check(p);
}

TEST(Plot4lib, ZeroLadderL1LeavesItsRowEmpty) {
  rf::HeadlessBackend b;
  rf::Console con(b);
  fill(con);
  const Single z = 0;
  plot4lib::show_ladder_ladder(con, 82, z, 9, 150, 330, 22, z, 9, 68, 250);
  EXPECT_EQ(con.screen().row_text(11, 15, 40), std::string(26, '.'));
  EXPECT_EQ(con.screen().row_text(11, 43, 68), std::string(26, '.'));
  EXPECT_TRUE(shows(con.screen(), {12, 15, "(2) C1 =", 0, 3}));
  EXPECT_TRUE(shows(con.screen(), {12, 43, "(6) C1 =", 0, 3}));
}
