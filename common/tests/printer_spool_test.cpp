#include "rf/printer_spool.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "rf/numeric.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const rf::RunError& e) {
    return e.number();
  }
  return 0;
}

class Spool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("rf-spool-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    ::unsetenv("RFDESK_PRINTER");
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(Spool, AppendsJobsToAFileAsUtf8) {
  const auto out = dir_ / "lpt.txt";
  ::setenv("RFDESK_PRINTER", out.c_str(), 1);
  rf::spool_print_job("R = 50\xEA\r\n\f");
  rf::spool_print_job("two\r\n");
  EXPECT_EQ(slurp(out), "R = 50\xCE\xA9\r\n\ftwo\r\n");
}

TEST_F(Spool, PipesJobsToACommand) {
  const auto out = dir_ / "piped.txt";
  ::setenv("RFDESK_PRINTER", ("|cat > " + out.string()).c_str(), 1);
  rf::spool_print_job("job\r\n");
  EXPECT_EQ(slurp(out), "job\r\n");
}

TEST_F(Spool, FaultsRaiseThePrinterErrors) {
  ::setenv("RFDESK_PRINTER", (dir_ / "no/such/dir/lpt.txt").c_str(), 1);
  EXPECT_EQ(error_of([] { rf::spool_print_job("x\r\n"); }), rf::err::device_fault);
  ::setenv("RFDESK_PRINTER", "|exit 3", 1);
  EXPECT_EQ(error_of([] { rf::spool_print_job("x\r\n"); }), rf::err::device_io_error);
  ::setenv("RFDESK_PRINTER", "|no-such-printer-command-here", 1);
  EXPECT_EQ(error_of([] { rf::spool_print_job("x\r\n"); }), rf::err::device_fault);
  if (fs::exists("/dev/full")) {
    ::setenv("RFDESK_PRINTER", "/dev/full", 1);
    EXPECT_EQ(error_of([] { rf::spool_print_job("x\r\n"); }), rf::err::out_of_paper);
  }
}

}  // namespace
