// SPDX-License-Identifier: MIT
#include "rf/files/printer_spool.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "file_size_limit.h"
#include "rf/model/numeric.h"

namespace fs = std::filesystem;

namespace {

// Checks print-job spooling end to end: each test points RFDESK_PRINTER at a file, a folder, a
// FIFO, a device or a |command, sends jobs through rf::spool_print_job(), then compares the bytes
// that arrived or the fault raised. The fixture gives each process its own folder and unsets the
// variable afterwards. error_of() turns a thrown error into its number and keeps the last
// PrinterFault for tests that also check its reason, while slurp() reads in binary so that \r\n
// and \f are compared exactly.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The fault the last error_of() call caught, with its destination and reason.
rf::PrinterFault last_fault{0, {}, {}};

int error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const rf::PrinterFault& e) {
    // Only this handler updates last_fault. After a plain RunError or a call that throws nothing
    // it still holds an earlier fault, so check the returned number before reading the reason.
    last_fault = e;
    return e.number();
  } catch (const rf::RunError& e) {
    return e.number();
  }
  // 0 means nothing was thrown; exceptions of other types pass through to the test framework.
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
  // Byte EA arrives as CE A9, UTF-8 for the ohm-like capital omega, while \r\n and \f pass
  // unchanged and the second job follows the first.
  EXPECT_EQ(slurp(out), "R = 50\xCE\xA9\r\n\ftwo\r\n");
}

TEST_F(Spool, PipesJobsToACommand) {
  const auto out = dir_ / "piped.txt";
  ::setenv("RFDESK_PRINTER", ("|cat > " + out.string()).c_str(), 1);
  rf::spool_print_job("job\r\n");
  // Reading straight after the call works only if it does not return before cat has written the
  // file.
  EXPECT_EQ(slurp(out), "job\r\n");
}

TEST_F(Spool, FaultsRaiseThePrinterErrors) {
  ::setenv("RFDESK_PRINTER", (dir_ / "no/such/dir/lpt.txt").c_str(), 1);
  EXPECT_EQ(error_of([] { rf::spool_print_job("x\r\n"); }), rf::err::device_fault);
  ::setenv("RFDESK_PRINTER", "|exit 3", 1);
  EXPECT_EQ(error_of([] { rf::spool_print_job("x\r\n"); }), rf::err::device_io_error);
  ::setenv("RFDESK_PRINTER", "|no-such-printer-command-here", 1);
  EXPECT_EQ(error_of([] { rf::spool_print_job("x\r\n"); }), rf::err::device_fault);
  // Writes to /dev/full fail with "no space left"; systems without that device skip this check.
  if (fs::exists("/dev/full")) {
    ::setenv("RFDESK_PRINTER", "/dev/full", 1);
    EXPECT_EQ(error_of([] { rf::spool_print_job("x\r\n"); }), rf::err::out_of_paper);
  }
}

// What each fault says: its number, and for the panel the destination and
// the system's reason.
TEST_F(Spool, FaultsNameTheDestinationAndTheReason) {
  // Far more than a pipe usually buffers, so the job cannot all be written before head takes its
  // ten bytes and exits.
  const std::string big(200000, 'x');
  const struct {
    const char* what;
    std::string setting;
    std::string job;
    int error;
    const char* reason;  // part of the reason
  } cases[] = {
      {"no command", "|", "x\r\n", rf::err::device_fault, "no command after the |"},
      {"blank command", "|  ", "x\r\n", rf::err::device_fault, "no command after the |"},
      {"ends without reading", "|true", "x\r\n", rf::err::device_fault, "ended without reading the job"},
      {"reads a part", "|head -c 10 >/dev/null", big, rf::err::device_fault, "read only"},
      {"fails with a word", "|echo 'no such queue' >&2; cat >/dev/null; exit 3", "x\r\n", rf::err::device_io_error,
       "exit status 3: no such queue"},
      {"not found", "|no-such-printer-command-here", "x\r\n", rf::err::device_fault, "not found"},
      {"missing folder", (dir_ / "no/such/lpt.txt").string(), "x\r\n", rf::err::device_fault,
       "No such file or directory"},
      {"a folder", dir_.string(), "x\r\n", rf::err::device_fault, "Is a directory"},
  };
  for (const auto& c : cases) {
    ::setenv("RFDESK_PRINTER", c.setting.c_str(), 1);
    EXPECT_EQ(error_of([&] { rf::spool_print_job(c.job); }), c.error) << c.what;
    EXPECT_NE(last_fault.reason().find(c.reason), std::string::npos)
        << c.what << ": " << last_fault.reason();
    EXPECT_FALSE(last_fault.destination().empty()) << c.what;
  }
}

// A FIFO as the printer: nobody reading is a fault at once, a reader that
// takes nothing more is a time-out; neither keeps the program waiting.
TEST_F(Spool, FifoNeverHangs) {
  const auto fifo = dir_ / "lpt.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ::setenv("RFDESK_PRINTER", fifo.c_str(), 1);
  EXPECT_EQ(error_of([] { rf::spool_print_job("x\r\n"); }), rf::err::device_fault);
  EXPECT_EQ(last_fault.reason(), "nothing reads from it");
  EXPECT_EQ(last_fault.destination(), fifo.string());

  // O_NONBLOCK lets this open return without a writer. The descriptor is held but never read, so
  // the FIFO fills up and the job below stalls.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  rf::SpoolOptions o;
  o.stall_seconds = 0.5;
  EXPECT_EQ(error_of([&] { rf::spool_print_job(std::string(200000, 'x'), o); }), rf::err::device_timeout);
  ::close(reader);
}

// A command that takes its time gets the waiting call, and its job arrives.
TEST_F(Spool, SlowCommandIsReportedWhileItRuns) {
  const auto out = dir_ / "slow.txt";
  ::setenv("RFDESK_PRINTER", ("|sleep 1; cat > " + out.string()).c_str(), 1);
  int calls = 0;
  rf::SpoolOptions o;
  // The context pointer comes back as n, which is how a captureless callback reaches the local
  // counter.
  o.waiting = [](void* n) { ++*static_cast<int*>(n); };
  o.context = &calls;
  rf::spool_print_job("slow job\r\n", o);
  EXPECT_EQ(slurp(out), "slow job\r\n");
  EXPECT_GT(calls, 0);
}

}  // namespace

// A job that fails part way (the disk fills) leaves the spool file as it was.
TEST_F(Spool, FailedJobLeavesTheSpoolFileAsItWas) {
  const auto out = dir_ / "lpt.txt";
  const std::string old(4000, 'p');
  std::ofstream(out) << old;
  ::setenv("RFDESK_PRINTER", out.c_str(), 1);
  // 4000 old bytes plus a 200-byte job make 4200, past the 4096 limit: 96 bytes could still be
  // appended before the write fails.
  const int status = with_file_size_limit(4096, [] { return error_of([] { rf::spool_print_job(std::string(200, 'j')); }); });
  EXPECT_EQ(status, 27);
  EXPECT_EQ(fs::file_size(out), old.size());
  // EXPECT_TRUE on the comparison keeps a failure from printing both long strings.
  EXPECT_TRUE(slurp(out) == old);
}
