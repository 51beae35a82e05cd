// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "devfile/devfile_program.h"
#include "rf/headless/headless.h"
#include "rf/model/program.h"
#include "rf/files/shared_block.h"
#include "rfdesk4/rfdesk4_program.h"
#include "screen_check.h"
#include "rfdesk4/suite.h"
#include "working_folder.h"

namespace fs = std::filesystem;
using rf::key::enter;
using Kind = rf::RunResult::Kind;

namespace {

std::string g_child;
int fake_child(rf::Console&, const std::string& path) {
  g_child = path;
  return 3;
}

class Rfdesk4 : public WorkingFolder {
 protected:
  void SetUp() override {
    WorkingFolder::SetUp();
    add_program("devfile");
    add_program("atten");
    g_child.clear();
    rfdesk4::set_child_runner(fake_child);
  }
  void TearDown() override {
    rfdesk4::set_child_runner(nullptr);
    WorkingFolder::TearDown();
  }
  rf::HeadlessBackend b;
  rf::Console con{b};
};

// Every byte but those the two programs write.
bool foreign_byte(std::size_t i) {
  for (std::size_t p : {rfdesk4::kChainedTo, rf::SharedBlock::mode_code, rf::SharedBlock::file_name,
                        rf::SharedBlock::part_number, rf::SharedBlock::frequency, rf::SharedBlock::vds,
                        rf::SharedBlock::breakdown, rf::SharedBlock::return_status})
    if (i >= p && i < p + 4) return false;
  return true;
}

}  // namespace

TEST(Rfdesk4Suite, ModeCodesStepAndStatusTexts) {
  EXPECT_EQ(rfdesk4::next_mode_code(""), "N5");
  EXPECT_EQ(rfdesk4::next_mode_code("N5"), "N6");
  EXPECT_EQ(rfdesk4::next_mode_code("N6"), "");
  EXPECT_EQ(rfdesk4::next_mode_code("??"), "");
  EXPECT_EQ(rfdesk4::return_status_text(1), "a device file was written");
  EXPECT_EQ(rfdesk4::return_status_text(2), "left from the opening screen");
  EXPECT_EQ(rfdesk4::return_status_text(4), "interrupted on the device screen");
  EXPECT_EQ(rfdesk4::return_status_text(7), "interrupted at \"Another File\"");
  EXPECT_EQ(rfdesk4::return_status_text(8), "no status");
}

TEST_F(Rfdesk4, MenuShowsWhatIsInstalled) {
  b.keys({"t", "M", "m"});
  EXPECT_EQ(rf::run_program(con, rfdesk4_main).kind, Kind::ScriptEnded);
  EXPECT_EQ(b.beeps, 1);  // triode is not there
  const auto& s = con.screen();
  EXPECT_TRUE(shows(s, {3, 27, " RFDESK4  RF DESIGN SUITE ", 14, 0}));
  EXPECT_NE(s.row_text(6).find("Attenuator calculator"), std::string::npos);
  EXPECT_NE(s.row_text(6).find("atten"), std::string::npos);
  EXPECT_NE(s.row_text(8).find("(not built)"), std::string::npos) << s.dump();
  EXPECT_TRUE(shows(s, {8, 16, "T", 8, 3}));
  EXPECT_NE(s.row_text(14).find("devfile"), std::string::npos);
  EXPECT_NE(s.row_text(16).find("Mode code for devfile: N6 (0 accepted)"), std::string::npos) << s.dump();
}

TEST_F(Rfdesk4, ChildProgramsRunAndTheMenuComesBack) {
  b.keys({"a"});
  EXPECT_EQ(rf::run_program(con, rfdesk4_main).kind, Kind::ScriptEnded);
  EXPECT_EQ(g_child, (dir_ / "bin" / "atten").string());
  EXPECT_NE(con.screen().row_text(19).find("atten ended with status 3"), std::string::npos) << con.screen().dump();
}

TEST_F(Rfdesk4, EscQuits) {
  b.keys({rf::key::escape});
  EXPECT_EQ(rf::run_program(con, rfdesk4_main).kind, Kind::Ended);
}

TEST_F(Rfdesk4, DevfileGetsTheChosenModeCode) {
  b.keys({"m", "d"});
  const auto r = rf::run_program(con, rfdesk4_main);
  ASSERT_EQ(r.kind, Kind::Chained);
  EXPECT_EQ(r.chained_to, "devfile");
  const auto blk = rf::take_shared_block().block;
  EXPECT_EQ(blk.text(rf::SharedBlock::mode_code), "N5");
  EXPECT_EQ(blk.text(rfdesk4::kChainedTo), "devfile");
}

// rfdesk4 -> devfile (an S pass in N5 mode, with a zero) -> rfdesk4.
TEST_F(Rfdesk4, BlockRoundTripThroughDevfile) {
  rf::SharedBlock start;
  for (std::size_t i = 0; i < rf::SharedBlock::kSize; ++i) start.bytes()[i] = static_cast<std::uint8_t>(0x5A + 3 * i);
  start.set_text(100, "KEEP ME");  // a text of the main program's own
  start.bytes()[0] = start.bytes()[1] = start.bytes()[2] = start.bytes()[3] = 0;
  rf::hand_over_shared_block(start);

  b.keys({"m", "d"});
  ASSERT_EQ(rf::run_program(con, rfdesk4_main).kind, Kind::Chained);

  rf::HeadlessBackend db;
  rf::Console dcon(db);
  db.keys({"s", "bfr91", enter, "bi", enter, enter, "500", enter, "1.9", enter, "500", enter, "35", enter, "30", enter,
           "-2", enter, ".8", enter, "90", enter, "5000", enter, "y", ".28", enter, "-120", enter, "8.5", enter, "95",
           enter, ".06", enter, "60", enter, ".45", enter, "-30", enter, "y", "TRIP", enter, "n"});
  const auto rd = rf::run_program(dcon, devfile_main);
  ASSERT_EQ(rd.kind, Kind::Chained) << dcon.screen().dump();
  EXPECT_EQ(rd.chained_to, "rfdesk4");
  {
    // What devfile hands back: its own fields, and everything else as it came.
    const auto back = rf::decode_shared_block([] {
      std::ifstream in(std::getenv("RFDESK_BLOCK"), std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    }());
    ASSERT_TRUE(back);
    for (std::size_t i = 0; i < rf::SharedBlock::kSize; ++i) {
      if (foreign_byte(i)) {
        EXPECT_EQ(back->bytes()[i], start.bytes()[i]) << "byte " << i;
      }
    }
    EXPECT_EQ(back->text(100), "KEEP ME");
    EXPECT_EQ(back->single(rf::SharedBlock::vds).value(), 0.0f);  // the zero N5 let through
  }

  rf::HeadlessBackend rb;
  rf::Console rcon(rb);
  EXPECT_EQ(rf::run_program(rcon, rfdesk4_main).kind, Kind::ScriptEnded);
  const auto& s = rcon.screen();
  const Expected table[] = {
      {2, 3, "RETURN FROM DEVFILE", 14, 1},
      {5, 24, " BFR91", 15, 1},
      {6, 24, " 500 ", 15, 1},
      {7, 24, " 0 ", 15, 1},
      {8, 24, " 2 ", 15, 1},
      {9, 24, " TRIP", 15, 1},
      {10, 24, " N5 (0 accepted)", 15, 1},
      {12, 3, "Device file DATA/TRIP.DAT", 14, 1},
      {13, 24, " BFR91", 15, 1},
      {14, 24, " BI", 15, 1},
      {15, 3, "NF measured at (MHz) ", 7, 1},
      {15, 24, " 500 ", 15, 1},
      {13, 42, "S11 magnitude", 7, 1},
      {13, 63, " .28 ", 15, 1},
      {15, 63, " 8.5 ", 15, 1},
      {22, 63, " .8 ", 15, 1},
  };
  for (const auto& e : table) EXPECT_TRUE(shows(s, e));
  EXPECT_NE(s.row_text(4).find("Return status         1  a device file was written"), std::string::npos)
      << s.dump();
}

// Long texts in the block go on over a second row and push the rows below
// down; the device file's texts stop short of its right column.
TEST_F(Rfdesk4, ReturnScreenWrapsLongTexts) {
  std::string part;
  for (int i = 0; part.size() < 81; ++i) part += std::to_string(i % 10);
  const std::string file(120, 'F');
  {
    std::ofstream dat("DATA/LONG.DAT", std::ios::binary);
    dat << '"' << part << "\"\r\n\"BI\"\r\n";
    for (int i = 3; i <= 20; ++i) dat << i << "\r\n";
  }
  struct Cell {
    int row, col;
    std::string text;
    int fg, bg;
  };
  struct Case {
    const char* what;
    std::string file_name;
    std::vector<Cell> cells;
  };
  const std::vector<Case> cases = {
      {"81-character part number",
       "LONG",
       {{5, 3, "Part number          ", 7, 1},
        {5, 24, " " + part.substr(0, 56), 15, 1},
        {6, 1, "                       " + part.substr(56) + std::string(80 - 23 - 25, ' '), 15, 1},
        {7, 3, "Frequency (MHz)", 7, 1},
        {10, 24, " LONG", 15, 1},
        {11, 3, "Mode code", 7, 1},
        {12, 3, "Device file DATA/LONG.DAT", 14, 1},
        {13, 24, " " + part.substr(0, 15) + "~ ", 15, 1},
        {13, 42, "S11 magnitude", 7, 1},
        {22, 3, "HFE", 7, 1}}},
      {"and a file name too long for two rows",
       file,
       {{6, 24, part.substr(56), 15, 1},
        {10, 24, " " + file.substr(0, 56), 15, 1},
        {11, 24, file.substr(56, 56) + "~", 15, 1},
        {12, 3, "Mode code", 7, 1},
        {13, 3, "Device file DATA/" + file.substr(0, 78 - 17 - 1) + "~", 14, 1},
        {14, 3, "Cannot read DATA/" + file.substr(0, 78 - 17 - 1) + "~", 12, 1},
        {24, 3, "Press any key for the menu", 14, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rf::SharedBlock blk;
    blk.set_text(rfdesk4::kChainedTo, "devfile");
    blk.set_text(rf::SharedBlock::part_number, part);
    blk.set_text(rf::SharedBlock::file_name, c.file_name);
    rf::hand_over_shared_block(blk);
    rf::HeadlessBackend rb;
    rf::Console rcon(rb);
    EXPECT_EQ(rf::run_program(rcon, rfdesk4_main).kind, Kind::ScriptEnded);
    for (const auto& e : c.cells) EXPECT_TRUE(shows(rcon.screen(), {e.row, e.col, e.text, e.fg, e.bg}));
  }
}

TEST_F(Rfdesk4, ReturnScreenReportsAnUnreadableDeviceFile) {
  rf::SharedBlock blk;
  blk.set_text(rfdesk4::kChainedTo, "devfile");
  blk.set_text(rf::SharedBlock::file_name, "GONE");
  blk.set_single(rf::SharedBlock::return_status, 1);
  rf::hand_over_shared_block(blk);
  EXPECT_EQ(rf::run_program(con, rfdesk4_main).kind, Kind::ScriptEnded);
  EXPECT_NE(con.screen().row_text(13).find("Cannot read DATA/GONE.DAT: File not found"), std::string::npos)
      << con.screen().dump();

  // Any key leads to the menu, which shows the last device.
  blk.set_text(rf::SharedBlock::part_number, "BFR91");
  rf::hand_over_shared_block(blk);
  rf::HeadlessBackend mb({"x"});
  rf::Console mcon(mb);
  EXPECT_EQ(rf::run_program(mcon, rfdesk4_main).kind, Kind::ScriptEnded);
  EXPECT_TRUE(shows(mcon.screen(), {3, 27, " RFDESK4  RF DESIGN SUITE ", 14, 0}));
  EXPECT_NE(mcon.screen().row_text(23).find("Last device: BFR91   file: GONE"), std::string::npos)
      << mcon.screen().dump();
}

// However long the part number a device file held, the menu's last-device
// line keeps to its row.
TEST_F(Rfdesk4, LastDeviceLineKeepsToItsRow) {
  auto menu_rows = [](const std::string& part) {
    rf::SharedBlock blk;
    blk.set_text(rf::SharedBlock::part_number, part);
    blk.set_text(rf::SharedBlock::file_name, "BFR91");
    rf::hand_over_shared_block(blk);
    rf::HeadlessBackend mb({"x"});
    rf::Console mcon(mb);
    EXPECT_EQ(rf::run_program(mcon, rfdesk4_main).kind, Kind::ScriptEnded);
    return std::vector<std::string>{mcon.screen().row_text(23), mcon.screen().row_text(24),
                                    mcon.screen().row_text(25)};
  };
  const auto short_part = menu_rows("BFR91");
  const auto long_part = menu_rows(std::string(150, 'P'));
  EXPECT_EQ(long_part[0].substr(2, 13 + 65), "Last device: " + std::string(64, 'P') + "~") << long_part[0];
  EXPECT_EQ(long_part[1], short_part[1]);
  EXPECT_EQ(long_part[2], short_part[2]);
}
