// SPDX-License-Identifier: MIT
#include "netdraw/netdraw_program.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "netdraw/pages.h"
#include "rf/headless/headless.h"
#include "rf/model/program.h"
#include "rf/files/shared_block.h"

namespace {

namespace fs = std::filesystem;

// Keeps every distinct picture the console presented, in order.
class RecordingBackend : public rf::HeadlessBackend {
 public:
  using rf::HeadlessBackend::HeadlessBackend;
  struct Frame {
    rf::DisplayMode mode;
    rf::Framebuffer fb;
  };
  void present(const rf::Screen& s, const rf::Framebuffer& fb, rf::DisplayMode mode) override {
    rf::HeadlessBackend::present(s, fb, mode);
    if (mode != rf::DisplayMode::Graphics) {
      if (frames.empty() || frames.back().mode != mode) frames.push_back({mode, {}});
      last_text_row12 = s.row_text(12);
      return;
    }
    if (frames.empty() || frames.back().mode != mode || frames.back().fb.pixels != fb.pixels)
      frames.push_back({mode, fb});
  }
  std::vector<Frame> frames;
  std::string last_text_row12;  // row 12 of the text screen as last shown
};

// Runs in a scratch folder with its own settings: where the block goes, where
// the data folder is, and a PATH that holds a stand-in main program or not.
class NetdrawRun : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("netdraw-test-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "work");
    fs::create_directories(root_ / "nodata");
    fs::create_directories(root_ / "bin");
    old_cwd_ = fs::current_path();
    fs::current_path(root_ / "work");
    for (const char* v : {"PATH", "RFDESK_BLOCK", "RFDESK_DATA", "RFDESK_PNG_DIR"}) {
      const char* now = std::getenv(v);
      saved_.push_back({v, now ? std::optional<std::string>(now) : std::nullopt});
    }
    ::setenv("RFDESK_BLOCK", (root_ / "block").c_str(), 1);
    ::setenv("RFDESK_DATA", (root_ / "nodata").c_str(), 1);
    ::unsetenv("RFDESK_PNG_DIR");
    ::setenv("PATH", (root_ / "bin").c_str(), 1);
  }
  void TearDown() override {
    fs::current_path(old_cwd_);
    for (auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
    fs::remove_all(root_);
  }
  void with_fonts() { ::setenv("RFDESK_DATA", std::getenv("RF_TEST_DATA"), 1); }
  void with_main_program() {
    const fs::path p = root_ / "bin" / kMainProgram;
    std::ofstream(p) << "#!/bin/sh\n";
    fs::permissions(p, fs::perms::owner_all);
  }
  static std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The pages as they look freshly drawn on a blue screen.
  static rf::Framebuffer fresh(void (*draw)(rf::Graphics&, rf::FontKit&), bool fonts) {
    rf::FontKit kit;
    if (fonts) {
      kit.set_limits(12, 12);
      kit.register_fonts(std::string(std::getenv("RF_TEST_DATA")) + "/helva.fon");
      kit.load_fonts("n1 / n2 / n3 /n4 / n5 / n6");
    }
    rf::Framebuffer fb;
    fb.clear(1);
    rf::Graphics g(fb);
    draw(g, kit);
    return fb;
  }
  fs::path root_, old_cwd_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

std::vector<rf::Framebuffer> pictures(const RecordingBackend& b) {
  std::vector<rf::Framebuffer> out;
  for (const auto& f : b.frames)
    if (f.mode == rf::DisplayMode::Graphics) out.push_back(f.fb);
  return out;
}

TEST_F(NetdrawRun, EnterTurnsThePagesEachRedrawnInFull) {
  for (bool fonts : {false, true}) {
    SCOPED_TRACE(fonts ? "with fonts" : "without fonts");
    if (fonts) with_fonts();
    const rf::Framebuffer p1 = fresh(netdraw::draw_high_z_page, fonts);
    const rf::Framebuffer p2 = fresh(netdraw::draw_low_z_page, fonts);
    RecordingBackend b({rf::key::enter, rf::key::enter, rf::key::enter});
    rf::Console con(b);
    const auto r = rf::run_program(con, netdraw_main);
    EXPECT_EQ(r.kind, rf::RunResult::Kind::ScriptEnded);
    const auto shown = pictures(b);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_TRUE(shown[0].pixels == p1.pixels);
    EXPECT_TRUE(shown[1].pixels == p2.pixels);
    EXPECT_TRUE(shown[2].pixels == p1.pixels);
    EXPECT_TRUE(shown[3].pixels == p2.pixels);
  }
}

TEST_F(NetdrawRun, OtherKeysChangeNothing) {
  RecordingBackend b({'a', 'Q', ' ', rf::key::backspace, rf::key::tab, rf::key::f1, rf::key::up,
                      rf::key::down, rf::key::f9, rf::key::enter, 'x', rf::key::f2});
  rf::Console con(b);
  rf::run_program(con, netdraw_main);
  const auto shown = pictures(b);
  ASSERT_EQ(shown.size(), 2u);  // page 1, then page 2 after Enter: nothing else
  EXPECT_TRUE(shown[0].pixels == fresh(netdraw::draw_high_z_page, false).pixels);
  EXPECT_TRUE(shown[1].pixels == fresh(netdraw::draw_low_z_page, false).pixels);
  EXPECT_EQ(con.mode(), rf::DisplayMode::Graphics);
}

TEST_F(NetdrawRun, MissingFontFileDrawsNoTextAndRaisesNothing) {
  RecordingBackend b({rf::key::enter});
  rf::Console con(b);
  EXPECT_EQ(rf::run_program(con, netdraw_main).kind, rf::RunResult::Kind::ScriptEnded);
  for (const auto& fb : pictures(b))
    for (auto px : fb.pixels) ASSERT_TRUE(px == 1 || px == 15) << int(px);
}

TEST_F(NetdrawRun, FontFileInTheCurrentFolderIsUsedFirst) {
  fs::copy_file(fs::path(std::getenv("RF_TEST_DATA")) / "helva.fon", root_ / "work" / "HELVA.FON");
  RecordingBackend b;
  rf::Console con(b);
  rf::run_program(con, netdraw_main);
  const auto shown = pictures(b);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].pixels == fresh(netdraw::draw_high_z_page, true).pixels);
}

TEST_F(NetdrawRun, EscReturnsToTheMainProgramWithTheBlockUntouched) {
  struct Case {
    const char* from;
    std::vector<int> keys;
    std::size_t pages_shown;
  };
  const Case cases[] = {
      {"page 1", {rf::key::escape}, 1},
      {"page 2", {rf::key::enter, rf::key::escape}, 2},
      {"page 1 again", {rf::key::enter, rf::key::enter, 'z', rf::key::escape}, 3},
      // Ctrl-C and Ctrl-\ hand the block back as Esc does.
      {"Ctrl-C on page 1", {rf::key::interrupt}, 1},
      {"Ctrl-\\ on page 2", {rf::key::enter, rf::key::interrupt}, 2},
  };
  with_main_program();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    rf::SharedBlock block;
    for (std::size_t i = 0; i < rf::SharedBlock::kSize; ++i)
      block.bytes()[i] = static_cast<std::uint8_t>(i * 7 + 3);
    block.set_text(rf::SharedBlock::mode_code, "N5");
    block.set_text(rf::SharedBlock::part_number, "BFR91");
    rf::hand_over_shared_block(block);
    const std::string handed = read_all(root_ / "block");

    RecordingBackend b;
    for (int k : c.keys) b.push_key(k);
    rf::Console con(b);
    const auto r = rf::run_program(con, netdraw_main);
    ASSERT_EQ(r.kind, rf::RunResult::Kind::Chained);
    EXPECT_EQ(r.chained_to, kMainProgram);
    EXPECT_EQ(pictures(b).size(), c.pages_shown);
    EXPECT_EQ(con.mode(), rf::DisplayMode::Text);
    EXPECT_EQ(con.screen().row_text(12).substr(29, 20), "LOADING MAIN PROGRAM");
    EXPECT_EQ(con.screen().visible.at(12, 30).attr, 14);  // yellow on black
    // The user sees it before the main program takes over.
    ASSERT_FALSE(b.frames.empty());
    ASSERT_EQ(b.frames.back().mode, rf::DisplayMode::Text);
    EXPECT_EQ(b.last_text_row12.substr(29, 20), "LOADING MAIN PROGRAM");
    for (int row = 1; row <= 25; ++row)
      if (row != 12) {
        EXPECT_EQ(con.screen().row_text(row).find_first_not_of(' '), std::string::npos) << row;
      }
    EXPECT_EQ(read_all(root_ / "block"), handed);  // byte for byte
    const auto back = rf::decode_shared_block(handed);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(*back == block);
    fs::remove(root_ / "block");
  }
}

// Started alone, with no block to give back, Ctrl-C ends the program.
TEST_F(NetdrawRun, CtrlCStartedAloneEnds) {
  with_main_program();
  RecordingBackend b({rf::key::enter, rf::key::interrupt, rf::key::escape});
  rf::Console con(b);
  const auto r = rf::run_program(con, netdraw_main);
  EXPECT_EQ(r.kind, rf::RunResult::Kind::Ended);
  EXPECT_EQ(r.status, 130);
  EXPECT_EQ(b.keys_left(), 1u);
}

TEST_F(NetdrawRun, MissingMainProgramIsSaidInOneLineAndEnds) {
  RecordingBackend b({rf::key::escape, rf::key::enter});
  rf::Console con(b);
  const auto r = rf::run_program(con, netdraw_main);
  EXPECT_EQ(r.kind, rf::RunResult::Kind::Ended);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(con.screen().row_text(12).substr(29, 20), "LOADING MAIN PROGRAM");
  const std::string line = con.screen().row_text(14);
  EXPECT_NE(line.find("Cannot start the main program rfdesk4"), std::string::npos) << con.screen().dump();
  EXPECT_EQ(b.keys_left(), 0u);  // it waited for the key before ending
}

TEST_F(NetdrawRun, EveryDrawnPageIsWrittenAsPngWhenAsked) {
  ::setenv("RFDESK_PNG_DIR", (root_ / "png").c_str(), 1);
  RecordingBackend b({rf::key::enter});
  rf::Console con(b);
  rf::run_program(con, netdraw_main);
  EXPECT_TRUE(fs::exists(root_ / "png" / "netdraw-page1.png"));
  EXPECT_TRUE(fs::exists(root_ / "png" / "netdraw-page2.png"));
}

}  // namespace
