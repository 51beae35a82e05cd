// SPDX-License-Identifier: MIT
#include "rf/files/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "file_size_limit.h"

namespace fs = std::filesystem;

namespace {

// Tests write_file_atomically on real files: what it replaces, what it keeps and what it refuses.
// The tests work in a folder that the fixture makes anew and removes, and look at contents, modes,
// links and the number of entries, which would betray a temporary left behind.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Atomic : public ::testing::Test {
 protected:
  // The process number keeps parallel runs apart. Leftovers of an earlier run with the same number
  // are cleared first, as they would upset the entry counts.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("rf-atomic-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::size_t entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {})); }
  fs::path dir_;
};

TEST_F(Atomic, ReplacesKeepingModeAndFollowingLinks) {
  const auto real = dir_ / "real.s2p", link = dir_ / "link.s2p";
  // The unnamed stream is closed at the end of the statement, so the bytes are in the file before
  // it is used.
  std::ofstream(real) << "old";
  ::chmod(real.c_str(), 0640);
  fs::create_symlink("real.s2p", link);
  rf::write_file_atomically(link.string(), "new");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(slurp(real), "new");
  struct stat st {};
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(entries(), 2u);  // no temporary left beside them

  // A new file gets what the umask allows.
  const mode_t old = ::umask(027);
  // 0666 without the bits of 027 is 0640.
  rf::write_file_atomically((dir_ / "fresh").string(), "x");
  ::umask(old);
  ASSERT_EQ(::stat((dir_ / "fresh").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Anyone who may write to the folder can plant a name; the temporary is made
// afresh, so a link at the old fixed name leads nowhere.
TEST_F(Atomic, PlantedTemporaryNameIsNotFollowed) {
  std::ofstream(dir_ / "keep.txt") << "mine";
  fs::create_symlink(dir_ / "keep.txt", dir_ / "out.s2p.tmp");
  rf::write_file_atomically((dir_ / "out.s2p").string(), "data");
  EXPECT_EQ(slurp(dir_ / "keep.txt"), "mine");
  EXPECT_FALSE(fs::is_symlink(dir_ / "out.s2p"));
  EXPECT_EQ(slurp(dir_ / "out.s2p"), "data");
}

TEST_F(Atomic, FullDiskLeavesTheOldFileWholeAndNoTemporary) {
  const auto target = dir_ / "plot.svg";
  const std::string old(4000, 'o');
  std::ofstream(target) << old;
  // Both sizes, 4296 and 304096 bytes in all, pass the 4096-byte limit, while the old 4000 bytes
  // stay below it.
  for (const std::size_t size : {std::size_t{200}, std::size_t{300000}}) {
    const int status = with_file_size_limit(4096, [&] {
      try {
        rf::write_file_atomically(target.string(), std::string(size + 4096, 'n'));
      } catch (const rf::FileWriteError& e) {
        // The child reports through its exit status: 7 for the expected error, 8 for another
        // number or an empty reason, 0 for no error.
        return e.number() == 61 && !e.reason().empty() ? 7 : 8;
      }
      return 0;
    });
    EXPECT_EQ(status, 7) << size;
    EXPECT_EQ(fs::file_size(target), old.size());
    EXPECT_TRUE(slurp(target) == old);
    EXPECT_EQ(entries(), 1u);
  }
}

TEST_F(Atomic, WhatIsNoRegularFileIsRefused) {
  struct Case {
    const char* what;
    fs::path path;
  };
  fs::create_symlink("/dev/full", dir_ / "full.svg");
  fs::create_directories(dir_ / "folder.svg");
  const Case cases[] = {
      {"a link to a device", dir_ / "full.svg"},
      {"a folder", dir_ / "folder.svg"},
      {"a missing folder", dir_ / "missing" / "x.svg"},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(rf::write_file_atomically(c.path.string(), "x"), rf::FileWriteError) << c.what;
  }
  // These are the link and the folder made above; the missing folder was not created.
  EXPECT_EQ(entries(), 2u);
}

}  // namespace
