// SPDX-License-Identifier: MIT
// The program's spine on the headless console: opening screen, data-file
// screen, main menu, quitting, and the error trap's restart.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ui_test_support.h"

namespace {

using namespace triode_test;
using rf::key::enter;
using rf::key::escape;

// Checks colours as well as characters: a space left in another attribute counts as not blank.
// Rows and columns count from 1. The plain signature also lets PageLetterKeys use it as a function
// pointer.
bool blank_15_on_0(const rf::Screen& s) {
  for (int r = 1; r <= rf::kRows; ++r) {
    for (int c = 1; c <= rf::kCols; ++c) {
      const rf::Cell& cell = s.visible.at(r, c);
      if (cell.ch != ' ' || cell.attr != rf::make_attribute(15, 0)) return false;
    }
  }
  return true;
}

TEST(TriodeFlow, OpeningScreen) {
  ScratchFolder dir;
  auto r = run_keys({'x', rf::key::f1, 'M', escape});  // ignored keys
  // ScriptEnded means the program was still waiting for a key when the script ran out, so none of
  // the four keys started or quit it.
  EXPECT_EQ(r->result.kind, rf::RunResult::Kind::ScriptEnded);
  const rf::Screen& s = r->screen();
  // Each entry is row, column, text, foreground and background. A panel covers its height plus 3
  // rows and its width plus 5 columns around its centre: 6 by 44 at (12, 40) gives 9 rows, 8 to
  // 16, and 49 columns, 16 to 64.
  expect_screen(s, {
                       {12, 30, " Design Program for ", 15, 12},
                       {13, 25, " Grounded Grid Cathode Driven ", 15, 12},
                       {14, 31, " Triode Amplifiers ", 15, 12},
                       {16, 33, " <CR> to Start ", 14, 0},
                       {10, 21, std::string(triode::kTitleLine), 14, 12},
                       {23, 26, std::string(triode::kCreditLine), 7, 1},
                       // panel (12, 40, 6, 44, 0, 15, 12): rows 8 to 16, columns 16 to 64
                       {8, 16, "\xC9\xCD", 15, 0},
                       {8, 64, "\xBB", 15, 0},
                       {11, 16, "\xBA", 15, 0},
                       {11, 17, " ", 12, 0},
                       {11, 18, " ", 12, 12},
                       {1, 1, " ", 1, 1},
                   });
  EXPECT_NE(s.row_text(10).find("2.0"), std::string::npos) << "the title shows the version";
}

TEST(TriodeFlow, QuitKeysLeaveABlankScreen) {
  struct Case {
    const char* what;
    Keys keys;
  };
  // The F9 case first has to pass the opening screen with Enter and load FIX, since F9 is tested
  // on the main menu.
  const std::vector<Case> cases = {
      {"q on the opening screen", {'q'}},
      {"Q on the opening screen", {'Q'}},
      {"F9 on the main menu", {enter, 'F', 'I', 'X', enter, rf::key::f9}},
  };
  for (const Case& c : cases) {
    ScratchFolder dir;
    dir.write("FIX.TUB", fixture_tube_text());
    auto r = run_keys(c.keys);
    // Ended is the program's own exit. A quit key that was ignored would give ScriptEnded instead.
    EXPECT_EQ(r->result.kind, rf::RunResult::Kind::Ended) << c.what;
    EXPECT_TRUE(blank_15_on_0(r->screen())) << c.what << "\n" << r->screen().dump();
  }
}

TEST(TriodeFlow, DataFileScreenListsTubeFiles) {
  ScratchFolder dir;
  dir.write("FIX.TUB", fixture_tube_text());
  dir.write("OTHER.TUB", fixture_tube_text());
  dir.write("NOTES.TXT", "not a tube");
  // No Enter follows the two letters, so the run stops with the name field still open and the
  // listing on screen.
  auto r = run_keys({enter, 'F', 'I'});
  const rf::Screen& s = r->screen();
  expect_screen(s, {
                       {22, 23, "Enter Data File Name (.TUB assumed)", 14, 3},
                       {24, 37, "FI", 15, 3},
                   });
  std::string listing;
  // The listing is searched as a whole, down to the row above the prompt on row 22, so the test
  // doesn't depend on where each name stands.
  for (int row = 1; row <= 21; ++row) listing += s.row_text(row) + "\n";
  // The name is padded to 8 characters before its extension.
  EXPECT_NE(listing.find("FIX     .TUB"), std::string::npos) << listing;
  EXPECT_NE(listing.find("OTHER   .TUB"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("NOTES"), std::string::npos) << listing;
  EXPECT_EQ(s.visible.at(1, 1).attr, rf::make_attribute(0, 3));
  EXPECT_EQ(s.row, 24);
  // The field starts in column 37, so after two typed letters the cursor stands in column 39.
  EXPECT_EQ(s.col, 39);
}

// A name longer than 8.3 is cut in the listing but loads by its real name.
TEST(TriodeFlow, LongTubeFileNameIsCutInTheListingAndLoadsInFull) {
  ScratchFolder dir;
  dir.write("LONGERNAME1.TUB", fixture_tube_text());
  dir.write("FIX.TUB", fixture_tube_text());
  Keys k{enter};
  // Each run_keys call starts the program anew and plays the whole list from its first key.
  // Appending to k and running again therefore repeats the earlier steps and goes one further.
  auto listed = run_keys(k);
  // An entry takes 18 columns: 8 for the name, 4 for the extension and 6 spaces, so two fill
  // columns 1 to 36. LONGERNAME1 has 11 letters and keeps its first 7, followed by "~". FIX comes
  // first although it was written second.
  EXPECT_EQ(listed->screen().row_text(2, 1, 36), "FIX     .TUB      LONGERN~.TUB      ") << listed->screen().dump();
  answer(k, "LONGERNAME1");
  auto menu = run_keys(k);
  EXPECT_TRUE(shows_main_menu(menu->screen())) << menu->screen().dump();
}

TEST(TriodeFlow, MainMenu) {
  ScratchFolder dir;
  dir.write("FIX.TUB", fixture_tube_text());
  Keys k;
  open_tube(k);
  // Plain characters whose codes are the function keys' scan codes select nothing.
  for (int key : Keys{59, 60, 61, 62, 67, 'Z', 'Y', 'W', enter}) k.push_back(key);
  // The script ends right after these keys, so a menu still on screen shows that none of them was
  // taken as a choice.
  auto r = run_keys(k);
  expect_screen(r->screen(), {
                                 {7, 25, " Grounded Grid Cathode Drive ", 11, 0},
                                 {10, 16, " F1 ", 4, 15},
                                 {10, 21, " Find IBdc, RL, VBmin Given PO, VDC, Vmin ", 0, 11},
                                 {12, 16, " F2 ", 4, 15},
                                 {12, 21, " Find IBdc, VP, PO Given RL, VBmin, VDC ", 0, 11},
                                 {14, 16, " F3 ", 4, 15},
                                 {14, 21, " Find VBmax, PO Given IBdc, RL, VBmin, VDC ", 0, 11},
                                 {16, 16, " F4 ", 4, 15},
                                 {16, 21, " Find VBmin, PO Given RL, IBdc, VDC ", 0, 11},
                                 {18, 16, " F9 ", 4, 15},
                                 {18, 21, " Exit Program ", 0, 11},
                                 {21, 28, " Select Option Desired ", 14, 0},
                                 {23, 26, std::string(triode::kCreditLine), 7, 1},
                                 // panel (14, 40, 12, 56, 0, 15, 11): rows 7 to 21, columns 10 to 70
                                 {7, 10, "\xC9", 15, 0},
                                 {21, 70, "\xBC", 15, 0},
                                 {15, 12, " ", 11, 11},
                                 {1, 1, " ", 1, 1},
                             });
}

TEST(TriodeFlow, EscOnTheMainMenuLoadsAnotherFile) {
  ScratchFolder dir;
  dir.write("FIX.TUB", fixture_tube_text());
  std::string other = fixture_tube_text();
  // The 9 is the length of "fixture-1". If the fixture's text no longer held that name, find would
  // return npos and replace would throw, so the test can't go on with two identical tubes.
  other.replace(other.find("fixture-1"), 9, "second");
  dir.write("SECOND.TUB", other);
  Keys k;
  open_tube(k);
  k.push_back(escape);
  EXPECT_TRUE(shows_data_file_screen(run_keys(k)->screen()));

  // The newly loaded tube is the one the next design uses.
  answer(k, "SECOND");
  // The design follows the second load in the same run, so a tube kept from the first load would
  // show up on the results page.
  design(k, mode_runs()[0]);
  auto r = run_keys(k);
  ASSERT_TRUE(shows_results_page(r->screen())) << r->screen().dump();
  EXPECT_NE(r->screen().row_text(5).find("SECOND"), std::string::npos) << r->screen().dump();
}

// Each failing load shows the error panel; "Y" leads back to the data-file
// screen, where a good name reaches the main menu.
TEST(TriodeFlow, LoadErrorsRestartAtTheDataFileScreen) {
  struct Case {
    const char* what;
    const char* typed;
    std::string file;  // written as file_name when not empty
    // Null means that the panel shows an error number instead of a message.
    const char* message;
    const char* file_name = "BAD.TUB";
  };
  std::string short_file = fixture_tube_text();
  // Cuts at the last comma that is followed by a quote, which drops the final field and leaves 80
  // of the 81.
  short_file = short_file.substr(0, short_file.rfind(",\""));  // 80 fields
  // The program adds .TUB itself, so typing "FIX.TUB" fails although a file of that name is in the
  // folder. The last case writes a file called just ".TUB", which an empty name plus the extension
  // would otherwise open.
  const std::vector<Case> cases = {
      {"missing file", "NOPE", "", "           File Not Found           "},
      {"name typed with .TUB", "FIX.TUB", "", "           File Not Found           "},
      {"folder that does not exist", "NODIR/FIX", "", "           Path not Found           "},
      {"fewer than 81 fields", "BAD", short_file, nullptr},
      // No name is a bad name, and never opens the hidden file ".TUB".
      {"empty name", "", "", "           Bad File Name            "},
      {"empty name beside a hidden .TUB", "", fixture_tube_text(), "           Bad File Name            ", ".TUB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder dir;
    // Present in every case, so that the folder is never without tube files and the recovery at
    // the end has a good file to load.
    dir.write("FIX.TUB", fixture_tube_text());
    if (!c.file.empty()) dir.write(c.file_name, c.file);
    Keys k;
    open_tube(k, c.typed);
    auto r = run_keys(k);
    const rf::Screen& s = r->screen();
    ASSERT_TRUE(shows_error_panel(s)) << s.dump();
    if (c.message) {
      expect_cells(s, 11, 22, c.message, 12, 0);
    } else {  // input past end: no message, the number stays visible
      expect_cells(s, 11, 24, "    Error  62  at Line #  0 ", 12, 0);
    }
    expect_cells(s, 14, 26, " TRY AGAIN (Y) OR EXIT (X)? ", 10, 0);
    // The lines about sample tubes start on row 19 and belong to a folder without tube files. This
    // folder has one, so nothing may appear below the panel.
    for (int row = 17; row <= rf::kRows; ++row) EXPECT_EQ(s.row_text(row), std::string(rf::kCols, ' ')) << row;

    // Other keys leave the panel; "y" restarts; the good file then loads.
    for (int key : Keys{escape, enter, 'n'}) k.push_back(key);
    EXPECT_TRUE(shows_error_panel(run_keys(k)->screen()));
    k.push_back('y');
    auto again = run_keys(k);
    EXPECT_TRUE(shows_data_file_screen(again->screen())) << again->screen().dump();
    answer(k, "FIX");
    auto menu = run_keys(k);
    EXPECT_TRUE(shows_main_menu(menu->screen())) << menu->screen().dump();
  }
}

TEST(TriodeFlow, EqualVminLimitsDivideByZeroInTheDesign) {
  ScratchFolder dir;
  // The file gets the same value, 200, for both Vmin limits.
  dir.write("EQ.TUB", fixture_tube_text("200", "200"));
  Keys k;
  open_tube(k, "EQ");
  design(k, mode_runs()[0]);
  auto r = run_keys(k);
  ASSERT_TRUE(shows_error_panel(r->screen())) << r->screen().dump();
  expect_cells(r->screen(), 11, 22, "          Division by Zero          ", 12, 0);
  // The trap restarts at the data-file screen, not the main menu, even when the error comes from a
  // calculation.
  k.push_back('Y');
  auto again = run_keys(k);
  EXPECT_TRUE(shows_data_file_screen(again->screen())) << again->screen().dump();
}

TEST(TriodeFlow, NoTubeFilesIsFileNotFound) {
  ScratchFolder dir;
  ::setenv("RFDESK_DATA", dir.path().c_str(), 1);  // no samples either
  // One Enter passes the opening screen. The error comes up without a name being typed, because
  // the listing itself finds nothing.
  auto r = run_keys({enter});
  ::unsetenv("RFDESK_DATA");
  ASSERT_TRUE(shows_error_panel(r->screen())) << r->screen().dump();
  expect_cells(r->screen(), 11, 22, "           File Not Found           ", 12, 0);
  expect_cells(r->screen(), 19, 3,
               "This folder has no tube files (*.TUB), and the suite's samples were not found.", 14, 0);
  // "Y" lists again; a file put there meanwhile is found.
  dir.write("FIX.TUB", fixture_tube_text());
  auto again = run_keys({enter, 'Y'});
  EXPECT_TRUE(shows_data_file_screen(again->screen())) << again->screen().dump();
}

// Started in an empty folder, the panel says where the sample tubes are,
// as rfdesk4's menu does; a long folder name keeps its end.
TEST(TriodeFlow, NoTubeFilesNamesTheSampleFolder) {
  const char* data = std::getenv("RF_TEST_DATA");
  ASSERT_NE(data, nullptr) << "RF_TEST_DATA not set";
  ScratchFolder dir;
  // The 60 letters make the path longer than the 76 characters that fit on the line, so the
  // shortened form is tested whatever the scratch folder is called.
  const std::filesystem::path deep = dir.path() / std::string(60, 'd') / "share" / "rfdesk";
  std::filesystem::create_directories(deep);
  // Puts a tube file in the deep folder, so that it can serve as a sample folder.
  std::filesystem::copy_file(std::filesystem::path(data) / "811A.TUB", deep / "811A.TUB");
  std::filesystem::create_directories(dir.path() / "work");
  // The program is started from an empty folder of its own, away from the copied sample.
  std::filesystem::current_path(dir.path() / "work");
  // An absolute path with symbolic links resolved, to be compared with the text on the panel.
  // canonical throws if the folder doesn't exist.
  const std::string examples = std::filesystem::canonical(data).string();
  ASSERT_GT(deep.string().size(), 76u);
  // Covers the real sample folder, whatever its length, and the one that is sure to be too long.
  for (const std::string& folder : {examples, deep.string()}) {
    SCOPED_TRACE(folder);
    ::setenv("RFDESK_DATA", folder.c_str(), 1);
    auto r = run_keys({enter});
    ::unsetenv("RFDESK_DATA");
    const rf::Screen& s = r->screen();
    ASSERT_TRUE(shows_error_panel(s)) << s.dump();
    expect_cells(s, 19, 3, "This folder has no tube files (*.TUB). The suite's sample tubes are in", 14, 0);
    // The dots and the last 73 characters make 76, which fill columns 3 to 78. A path of 100
    // characters is shown from its index 27 on.
    const std::string shown = folder.size() <= 76 ? folder : "..." + folder.substr(folder.size() - 73);
    expect_cells(s, 20, 3, shown, 14, 0);
    expect_cells(s, 21, 3, "Copy them here, or start rfdesk4 here and press C to copy the samples.", 14, 0);
  }
}

TEST(TriodeFlow, XOnTheErrorPanelQuits) {
  ScratchFolder dir;
  dir.write("FIX.TUB", fixture_tube_text());
  Keys k;
  open_tube(k, "NOPE");
  // Lower case, although the panel's prompt shows a capital X.
  k.push_back('x');
  auto r = run_keys(k);
  EXPECT_EQ(r->result.kind, rf::RunResult::Kind::Ended);
  EXPECT_TRUE(blank_15_on_0(r->screen())) << r->screen().dump();
}

// Leaving the results page and the network page by their letter keys.
TEST(TriodeFlow, PageLetterKeys) {
  struct Case {
    const char* what;
    Keys keys;  // after the design has reached the results page
    // The check for the screen that the keys should lead to, so one loop can serve menus, file
    // screens and a blank exit.
    bool (*expect)(const rf::Screen&);
  };
  // The network cases go there from the results page with Down or Up; both arrows lead to the same
  // page.
  const std::vector<Case> cases = {
      {"results M", {'M'}, shows_main_menu},
      {"results m", {'m'}, shows_main_menu},
      {"results F", {'F'}, shows_data_file_screen},
      {"results f", {'f'}, shows_data_file_screen},
      {"results q", {'q'}, blank_15_on_0},
      {"network M", {rf::key::down, 'M'}, shows_main_menu},
      {"network f", {rf::key::up, 'f'}, shows_data_file_screen},
      {"network Q", {rf::key::down, 'Q'}, blank_15_on_0},
  };
  for (const Case& c : cases) {
    ScratchFolder dir;
    dir.write("FIX.TUB", fixture_tube_text());
    Keys k;
    open_tube(k);
    design(k, mode_runs()[0]);
    // The keys join the same run after the design, because the pages exist only once it has been
    // computed.
    k.insert(k.end(), c.keys.begin(), c.keys.end());
    auto r = run_keys(k);
    EXPECT_TRUE(c.expect(r->screen())) << c.what << "\n" << r->screen().dump();
  }
}

// Esc in the numeric fields of the other screens: a range warning and the
// new power of the dynamic re-analysis.
TEST(TriodeFlow, EscFromWarningAndNewPowerFields) {
  ScratchFolder dir;
  dir.write("FIX.TUB", fixture_tube_text());
  Keys k;
  open_tube(k);
  k.push_back(rf::key::f1);
  // These answer VDC, VM and PO in that order.
  for (const char* a : {"2000", "200", "10"}) answer(k, a);  // 10 W is below the tube's range
  k.push_back('B');
  answer(k, "1");
  answer(k, "14");
  // The warning comes up after the class, the number of tubes and the frequency have been given,
  // not as soon as the power is typed.
  auto warning = run_keys(k);
  ASSERT_TRUE(screen_has(warning->screen(), 8, 31, " *** WARNING *** ")) << warning->screen().dump();

  // Both continuations start from a copy of k, so each meets the warning afresh and neither sees
  // the other's keys.
  Keys esc = k;
  // type sends no Enter, so Esc arrives while the field is still being edited.
  type(esc, "5");
  esc.push_back(escape);
  EXPECT_TRUE(shows_main_menu(run_keys(esc)->screen()));

  // A corrected value reaches the results page.
  Keys fixed = k;
  answer(fixed, "500");
  auto results = run_keys(fixed);
  ASSERT_TRUE(shows_results_page(results->screen())) << results->screen().dump();

  // Down opens the network page and "D" asks for the new power, where Esc has to lead to the menu
  // as it did from the warning.
  fixed.push_back(rf::key::down);
  fixed.push_back('D');
  type(fixed, "3");
  fixed.push_back(escape);
  EXPECT_TRUE(shows_main_menu(run_keys(fixed)->screen()));
}

}  // namespace
