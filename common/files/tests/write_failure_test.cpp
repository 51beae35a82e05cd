// SPDX-License-Identifier: MIT
// A write that the disk does not confirm is an error: when fsync fails the
// file writer and the shared block raise it, and the old file stays.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "rf/files/files.h"
#include "rf/files/shared_block.h"

namespace fs = std::filesystem;

// The program is linked with --wrap=fsync: every call comes here first.
namespace {
int fsync_fails_with = 0;  // errno for the next fsync calls, 0 for the real one
int fsync_calls = 0;
}  // namespace
extern "C" int __real_fsync(int fd);
extern "C" int __wrap_fsync(int fd) {
  ++fsync_calls;
  if (fsync_fails_with == 0) return __real_fsync(fd);
  errno = fsync_fails_with;
  return -1;
}

namespace {

int error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const rf::RunError& e) {
    return e.number();
  }
  return 0;
}

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class WriteFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("rf-fsync-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    fsync_calls = 0;
  }
  void TearDown() override {
    fsync_fails_with = 0;
    ::unsetenv("RFDESK_BLOCK");
    fs::remove_all(dir_);
  }
  // Nothing is left in the folder but the files named.
  void only(std::initializer_list<const char*> names) {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir_)) {
      ++n;
      EXPECT_NE(std::find_if(names.begin(), names.end(), [&](const char* x) { return e.path().filename() == x; }),
                names.end())
          << "left behind: " << e.path();
    }
    EXPECT_EQ(n, names.size());
  }
  fs::path dir_;
};

TEST_F(WriteFailure, TextWriterRaisesWhenTheDiskDoesNotConfirm) {
  const struct {
    int fails_with;  // 0: fsync succeeds
    int error;
  } cases[] = {{0, 0}, {EIO, rf::err::device_io_error}, {ENOSPC, 61}, {EDQUOT, 61}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fails_with);
    const fs::path target = dir_ / "DEV.DAT";
    { std::ofstream(target, std::ios::binary) << "old\r\n"; }
    fsync_fails_with = c.fails_with;
    const int calls = fsync_calls;
    EXPECT_EQ(error_of([&] {
                rf::TextWriter w(target.string());
                w.write_fields({std::string("J310"), rf::Single(1.5f)});
                w.commit();
              }),
              c.error);
    fsync_fails_with = 0;
    // The file; once it is renamed into place, its folder too.
    EXPECT_EQ(fsync_calls, calls + (c.error ? 1 : 2));
    EXPECT_EQ(contents(target), c.error ? "old\r\n" : "\"J310\",1.5\r\n");
    only({"DEV.DAT"});
  }
}

TEST_F(WriteFailure, SharedBlockRaisesWhenTheDiskDoesNotConfirm) {
  const fs::path target = dir_ / "block";
  ::setenv("RFDESK_BLOCK", target.c_str(), 1);
  fsync_fails_with = EIO;
  EXPECT_NE(error_of([] { rf::hand_over_shared_block(rf::SharedBlock{}); }), 0);
  EXPECT_EQ(fsync_calls, 1);
  EXPECT_FALSE(fs::exists(target));
  only({});
  fsync_fails_with = 0;
  EXPECT_EQ(error_of([] { rf::hand_over_shared_block(rf::SharedBlock{}); }), 0);
  EXPECT_TRUE(fs::exists(target));
}

}  // namespace
