// SPDX-License-Identifier: MIT
#include "rf/files/chain.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "rf/headless/headless.h"
#include "rf/model/program.h"

namespace fs = std::filesystem;

namespace {

// A folder on PATH holding a stand-in executable, and the block file beside it.
class ChainTest : public ::testing::Test {
 protected:
  // Lays out one program that can be run and two decoys: a file without execute permission and a
  // folder. PATH begins with a folder that does not exist, so a search has to go on past it, and
  // RFDESK_BLOCK keeps the hand-over file inside the test's folder.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("rf-chain-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bin");
    make_file(dir_ / "bin" / "rfnext", 0755);
    make_file(dir_ / "bin" / "rfplain", 0644);
    fs::create_directories(dir_ / "bin" / "rfdir");
    const char* p = std::getenv("PATH");
    // Copied, because the setenv below may invalidate the pointer from getenv.
    old_path_ = p ? p : "";
    ::setenv("PATH", ("/nonexistent:" + (dir_ / "bin").string()).c_str(), 1);
    ::setenv("RFDESK_BLOCK", (dir_ / "block").c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", old_path_.c_str(), 1);
    ::unsetenv("RFDESK_BLOCK");
    fs::remove_all(dir_);
  }
  static void make_file(const fs::path& p, mode_t mode) {
    std::ofstream(p) << "#!/bin/sh\n";
    ::chmod(p.c_str(), mode);
  }
  fs::path dir_;
  std::string old_path_;
};

// Serves as the program body given to run_program; the text it puts in the block is what the test
// looks for afterwards.
void chain_to_next(rf::Console&) {
  rf::SharedBlock b;
  b.set_text(rf::SharedBlock::mode_code, "N5");
  rf::chain_to("rfnext", b);
}

}  // namespace

TEST_F(ChainTest, FindsOnlyExecutableFiles) {
  EXPECT_EQ(rf::find_program("rfnext"), (dir_ / "bin" / "rfnext").string());
  EXPECT_FALSE(rf::find_program("rfplain"));
  EXPECT_FALSE(rf::find_program("rfdir"));
  EXPECT_FALSE(rf::find_program("rf-no-such-program"));
  EXPECT_FALSE(rf::find_program(""));
  const std::string full = (dir_ / "bin" / "rfnext").string();
  // A full path is accepted as it stands, but still has to name an executable file.
  EXPECT_EQ(rf::find_program(full), full);
  EXPECT_FALSE(rf::find_program((dir_ / "bin" / "rfplain").string()));
}

TEST_F(ChainTest, MissingProgramIsFileNotFoundAndHandsNothingOver) {
  try {
    rf::chain_to("rf-no-such-program", rf::SharedBlock());
    FAIL() << "no error";
  } catch (const rf::RunError& e) {
    EXPECT_EQ(e.number(), rf::err::file_not_found);
  }
  // The program has to be found before the block is written, so a failed chain leaves no file
  // behind.
  EXPECT_FALSE(fs::exists(dir_ / "block"));
}

TEST_F(ChainTest, ChainHandsTheBlockOverAndAsksTheRunnerToStartTheProgram) {
  rf::HeadlessBackend b;
  rf::Console con(b);
  const auto r = rf::run_program(con, chain_to_next);
  EXPECT_EQ(r.kind, rf::RunResult::Kind::Chained);
  EXPECT_EQ(r.chained_to, "rfnext");
  // Reading the block back shows that it went through the file RFDESK_BLOCK names.
  EXPECT_EQ(rf::take_shared_block().block.text(rf::SharedBlock::mode_code), "N5");
}
