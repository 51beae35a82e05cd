// SPDX-License-Identifier: MIT
// The menu's offer of the installed samples to a folder without data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "rf/headless/headless.h"
#include "rf/model/program.h"
#include "rfdesk4/rfdesk4_program.h"
#include "rfdesk4/samples.h"
#include "working_folder.h"

namespace fs = std::filesystem;
using Kind = rf::RunResult::Kind;

namespace {

// The working folder emptied of its data, with RFDESK_DATA on the samples.
class Samples : public WorkingFolder {
 protected:
  void SetUp() override {
    WorkingFolder::SetUp();
    fs::remove(dir_ / "DAT.CFG");
    fs::remove_all(dir_ / "DATA");
    samples_ = std::getenv("RF_TEST_DATA");
    ::setenv("RFDESK_DATA", samples_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("RFDESK_DATA");
    WorkingFolder::TearDown();
  }
  // Every path under the working folder but the test's own bin/ and block.
  std::set<std::string> contents() const {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir_)) {
      const std::string rel = fs::relative(e.path(), dir_).string();
      if (rel.rfind("bin", 0) != 0 && rel != "block") names.insert(rel);
    }
    return names;
  }
  void write(const std::string& name, const std::string& text) {
    fs::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name) << text;
  }
  std::string run(std::initializer_list<rf::HeadlessBackend::Step> keys) {
    rf::HeadlessBackend b;
    rf::Console con(b);
    b.keys(keys);
    EXPECT_EQ(rf::run_program(con, rfdesk4_main).kind, Kind::ScriptEnded);
    return con.screen().dump();
  }
  std::string samples_;
};

bool offers(const std::string& screen) { return screen.find(rfdesk4::kSamplesOffer) != std::string::npos; }

TEST_F(Samples, AnEmptyFolderIsOfferedTheSamplesAndNothingIsWrittenUnlessAsked) {
  const std::string shown = run({"x", "m", "M"});
  EXPECT_TRUE(offers(shown)) << shown;
  EXPECT_EQ(contents(), std::set<std::string>{});

  const std::string after = run({"c"});
  EXPECT_FALSE(offers(after)) << after;
  EXPECT_NE(after.find("Copied 8 sample files into this folder"), std::string::npos) << after;
  const std::set<std::string> expected = {"3-500Z.TUB",      "811A.TUB",  "8877.TUB",    "DAT.CFG",
                                          "DATA",            "DATA/BFR91.DAT", "DATA/J310.DAT", "DATA/MGF1302.DAT",
                                          "DATA/SOURCES.txt"};
  EXPECT_EQ(contents(), expected);
  std::ifstream in(dir_ / "3-500Z.TUB");
  std::ifstream orig(fs::path(samples_) / "3-500Z.TUB");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(std::istreambuf_iterator<char>(orig), {}));
}

TEST_F(Samples, AFolderWithTubesOrDevicesIsNotOffered) {
  // A tube file in any case, a device file here, a device file in the
  // folder DAT.CFG names.
  const std::vector<std::vector<std::pair<std::string, std::string>>> cases = {
      {{"my.tub", "x"}},
      {{"OWN.DAT", "x"}},
      {{"DAT.CFG", "\"LIB/\"\r\n"}, {"LIB/Q1.DAT", "x"}},
  };
  for (const auto& files : cases) {
    for (const auto& [name, text] : files) write(name, text);
    const std::set<std::string> before = contents();
    const std::string shown = run({"c"});
    EXPECT_FALSE(offers(shown)) << files[0].first << "\n" << shown;
    EXPECT_EQ(contents(), before) << files[0].first;  // C copies nothing then
    for (const auto& [name, text] : files) fs::remove_all(dir_ / fs::path(name).begin()->string());
  }
}

TEST_F(Samples, CopyingKeepsFilesAlreadyThere) {
  write("DAT.CFG", "\"EMPTY/\"\r\n");  // names a folder without device files
  write("DATA/J310.DAT", "mine");
  ASSERT_TRUE(offers(run({"m"})));
  const std::string after = run({"c"});
  EXPECT_NE(after.find("Copied 6 sample files"), std::string::npos) << after;
  std::ifstream cfg(dir_ / "DAT.CFG"), dat(dir_ / "DATA/J310.DAT");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(cfg), {}), "\"EMPTY/\"\r\n");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(dat), {}), "mine");
  EXPECT_TRUE(fs::exists(dir_ / "DATA/BFR91.DAT"));
}

TEST_F(Samples, NoSamplesNoOffer) {
  ::setenv("RFDESK_DATA", (dir_ / "bin").c_str(), 1);  // a folder without tube files
  EXPECT_FALSE(rfdesk4::sample_folder().has_value());
  EXPECT_FALSE(offers(run({"c"})));
  EXPECT_EQ(contents(), std::set<std::string>{});
}

}  // namespace
