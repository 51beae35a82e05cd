// SPDX-License-Identifier: MIT
// Nothing lost and nothing reported as done that was not: output that cannot
// be written, full disks, planted names, hostile texts from files, and inputs
// without bounds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "run_rfdesk.h"

namespace fs = std::filesystem;

namespace rfdesk {
namespace {

using testing::rfdesk;

// Checks what rfdesk reports and leaves behind when its output is lost or cut short, or when its
// input is hostile or endless. Tests go one of two ways: testing::rfdesk calls the program in this
// process with string streams, while run_binary forks the real binary, which alone can meet a
// closed descriptor, a broken pipe or a file size limit. The fixture's dir_ holds the inputs and
// is also the child's working directory, so relative names in the arguments land there. run_binary
// leaves the child's output in .stdout for slurp to read. Across the tests 0 is success, 1 a
// failed batch row, 2 bad usage and 3 a file error.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Full is /dev/full, where each write fails for lack of space. Closed starts the program with no
// descriptor 1. PipeClosedEarly takes up to 16 bytes and then goes away, so later writes fail with
// EPIPE.
enum class Stdout { File, Full, Closed, PipeClosedEarly };

// A status of -1 means that the program never started because no pipe could be made.
struct Binary {
  int status = -1;
  std::string err;
};

// The real program, in `cwd`, its standard output as asked, SIGPIPE ignored
// (as service managers and Python start programs) and, with a limit, files
// that cannot grow past it (writes fail part way, as on a full disk).
Binary run_binary(const std::vector<std::string>& args, Stdout to, const fs::path& cwd, rlim_t file_limit = 0) {
  // The child opens this path after its chdir, so cwd must be absolute; a relative one would be
  // resolved a second time from inside itself.
  const fs::path err_file = cwd / ".stderr";
  int pipe_fds[2] = {-1, -1};
  if (to == Stdout::PipeClosedEarly && ::pipe(pipe_fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The child leaves by _exit, since exit would flush the buffers it copied from the test
    // process and print them twice. 120 and 127 match no status that the tests expect, so a failed
    // start shows up as a failed test.
    if (::chdir(cwd.c_str()) != 0) ::_exit(120);
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
    const int e = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(e, 2);
    ::close(e);
    if (to == Stdout::Full) ::dup2(::open("/dev/full", O_WRONLY), 1);
    if (to == Stdout::File) ::dup2(::open((cwd / ".stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
    if (to == Stdout::Closed) ::close(1);
    if (to == Stdout::PipeClosedEarly) {
      ::dup2(pipe_fds[1], 1);
      ::close(pipe_fds[0]);
      ::close(pipe_fds[1]);
    }
    // The limit holds for each file by itself, .stdout and .stderr included. Ignored signals stay
    // ignored across execv, so a write past the limit returns EFBIG to the program instead of
    // killing it.
    if (file_limit > 0) {
      const rlimit rl{file_limit, file_limit};
      ::setrlimit(RLIMIT_FSIZE, &rl);
    }
    std::vector<char*> argv{const_cast<char*>(RFDESK_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(RFDESK_BINARY, argv.data());
    ::_exit(127);
  }
  // The parent's copy of the write end goes first, or the read would wait forever on a child that
  // wrote nothing. The read end must be closed before waitpid: a child with more output than the
  // pipe holds would otherwise block, and neither process would go on.
  if (to == Stdout::PipeClosedEarly) {
    ::close(pipe_fds[1]);
    char first[16];
    (void)!::read(pipe_fds[0], first, sizeof first);  // as `head -c 16` does
    ::close(pipe_fds[0]);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  Binary b;
  // Death by a signal gets the shell's number: signal 11 gives 128 + 11 = 139, which cannot pass
  // for one of the program's own statuses.
  b.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  b.err = slurp(err_file);
  // Removed so that a test which lists the folder finds only what the program left, plus .stdout.
  fs::remove(err_file);
  return b;
}

const std::vector<std::string> kWideband = {"wideband", "--f1", "10", "--f2", "20", "--rh", "50", "--rl", "12.5",
                                            "--order", "4"};

std::vector<std::string> wideband_with(std::vector<std::string> more) {
  std::vector<std::string> a = kWideband;
  a.insert(a.end(), more.begin(), more.end());
  return a;
}

class Reliability : public ::testing::Test {
 protected:
  // The folder's name carries the test's name and the process id, so tests running in parallel do
  // not clear each other's files.
  void SetUp() override { dir_ = testing::scratch(::testing::UnitTest::GetInstance()->current_test_info()->name()); }
  // remove_all deletes a symbolic link itself and not its target, so the links to /dev/full do no
  // harm here.
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(Reliability, LostStandardOutputIsAFileError) {
  const std::string batch = (dir_ / "rows.csv").string();
  {
    std::ofstream f(batch);
    f << "command,db\n";
    // 1 + i % 30 runs from 1 to 30 dB over and over. The 2000 rows keep the program writing after
    // the reader has gone; a short answer could fit in the pipe before it closes and count as
    // delivered.
    for (int i = 0; i < 2000; ++i) f << "atten," << 1 + i % 30 << "\n";
  }
  struct Case {
    std::vector<std::string> args;
    Stdout to;
  };
  const Case cases[] = {
      {{"atten", "--db", "10"}, Stdout::Full},
      {{"atten", "--db", "10"}, Stdout::Closed},
      {{"--help"}, Stdout::Full},
      {{"atten", "--help"}, Stdout::Closed},
      {wideband_with({"--format", "json"}), Stdout::Full},
      {{"batch", batch}, Stdout::Full},
      {{"batch", batch}, Stdout::PipeClosedEarly},
      {wideband_with({"--sweep", "1:100:100000", "--format", "json"}), Stdout::PipeClosedEarly},
  };
  for (const auto& c : cases) {
    const Binary b = run_binary(c.args, c.to, dir_);
    EXPECT_EQ(b.status, 3) << c.args[0] << " " << static_cast<int>(c.to) << ": " << b.err;
    EXPECT_NE(b.err.find("standard output"), std::string::npos) << b.err;
  }
  // Bad usage stays bad usage when nothing is lost.
  EXPECT_EQ(run_binary({"--frob"}, Stdout::Closed, dir_).status, 2);
  // The control case: the same command with a working output gives 0, so the 3s above come from
  // the lost output and not from how run_binary starts the program.
  EXPECT_EQ(run_binary({"atten", "--db", "10"}, Stdout::File, dir_).status, 0);
}

TEST_F(Reliability, FullDiskLeavesOldFilesWholeAndNoNewOnes) {
  const std::string old(1000, 'o');
  std::ofstream(dir_ / "old.svg") << old;
  std::ofstream(dir_ / "old.s2p") << old;
  struct Case {
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {wideband_with({"--plot", "old.svg"})},
      {wideband_with({"--plot", "new.svg"})},
      {wideband_with({"--plot", "new.png"})},
      {wideband_with({"--s2p", "old.s2p", "--sweep", "1:100:2000"})},
      {{"atten", "--db", "10", "--plot", "att.svg"}},
  };
  for (const auto& c : cases) {
    // 2048 bytes is more than the 1000 of the old files, so a plot or table fails part way through
    // its writing and not at its opening.
    const Binary b = run_binary(c.args, Stdout::File, dir_, 2048);
    EXPECT_EQ(b.status, 3) << c.args.back() << ": " << b.err;
    EXPECT_NE(b.err.find("cannot write"), std::string::npos) << b.err;
  }
  // Compared inside EXPECT_TRUE so that a failure does not print both thousand-byte texts.
  EXPECT_TRUE(slurp(dir_ / "old.svg") == old);
  EXPECT_TRUE(slurp(dir_ / "old.s2p") == old);
  // Catches half-written new files and temporary ones under whatever name, because anything
  // outside the three expected names fails.
  for (const auto& e : fs::directory_iterator(dir_)) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name == "old.svg" || name == "old.s2p" || name == ".stdout") << name << " left behind";
  }
  // A link to a device is no file to plot into.
  fs::create_symlink("/dev/full", dir_ / "full.svg");
  // Run without a size limit, so the refusal can only come from what the link points to.
  EXPECT_EQ(run_binary(wideband_with({"--plot", "full.svg"}), Stdout::File, dir_).status, 3);
}

TEST_F(Reliability, ExportsKeepModeAndLinksAndIgnorePlantedNames) {
  std::ofstream(dir_ / "keep.txt") << "mine";
  // A writer that opened the predictable name out.s2p.tmp would follow this link and overwrite
  // keep.txt; one that renamed it into place would leave out.s2p a link. Both outcomes are checked
  // below.
  fs::create_symlink(dir_ / "keep.txt", dir_ / "out.s2p.tmp");
  fs::create_symlink(dir_ / "keep.txt", dir_ / "out.svg.tmp");
  std::ofstream(dir_ / "grouped.cir") << "old";
  ::chmod((dir_ / "grouped.cir").c_str(), 0640);
  std::ofstream(dir_ / "real.png") << "old";
  fs::create_symlink("real.png", dir_ / "link.png");
  const auto r = run_binary(wideband_with({"--s2p", "out.s2p", "--plot", "out.svg", "--spice", "grouped.cir"}),
                            Stdout::File, dir_);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(slurp(dir_ / "keep.txt"), "mine");
  EXPECT_FALSE(fs::is_symlink(dir_ / "out.s2p"));
  EXPECT_NE(slurp(dir_ / "out.s2p").find("# MHZ S MA R 50"), std::string::npos);
  EXPECT_NE(slurp(dir_ / "out.svg").find("</svg>"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat((dir_ / "grouped.cir").c_str(), &st), 0);
  // The mask drops the file type bits and keeps the permissions. An export that put a new file in
  // place without copying the mode would lose 0640.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  ASSERT_EQ(run_binary(wideband_with({"--plot", "link.png"}), Stdout::File, dir_).status, 0);
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.png"));
  // A PNG file starts with the byte 0x89 and then the letters PNG, hence the offset of 1. Finding
  // them in real.png shows that the plot went through the link.
  EXPECT_EQ(slurp(dir_ / "real.png").substr(1, 3), "PNG");
}

// A device file written by another program: its texts reach standard output,
// the .s2p comment and the table.
void write_device_file(const fs::path& path, const std::string& part, const std::string& type) {
  // Binary mode keeps the CR LF line ends as written. The two texts go in unescaped, so a quote
  // inside one would end its field early.
  std::ofstream f(path, std::ios::binary);
  f << '"' << part << "\"\r\n\"" << type << "\"\r\n";
  for (const char* v : {"500", "500", "5000", "1.9", "8", "35", "30", "90", ".28", "-120", "8.5", "95", ".06", "60",
                        ".45", "-30", "2", ".8"})
    f << v << "\r\n";
}

// Accepts newline and 0x20 to 0x7E only, so tab, CR, DEL and every byte of a non-ASCII character
// fail. The cast makes 0x9B count as 155 whether or not char is signed. Empty text passes, which
// is why callers check the exit status as well.
bool printable_lines(const std::string& text) {
  for (const char ch : text) {
    const auto u = static_cast<unsigned char>(ch);
    if ((u < 0x20 && ch != '\n') || u >= 0x7F) return false;
  }
  return true;
}

TEST_F(Reliability, HostileTextsFromFilesReachNoTerminal) {
  struct Case {
    const char* what;
    std::string part, type, file;
  };
  // The literal "\x9b" "6n" is split because a hex escape takes in every hex digit that follows,
  // and 6 is one.
  const Case cases[] = {
      {"title sequence", "\x1b]2;PWN\x07", "BI", "A.DAT"},
      {"colour and clear", "\x1b[31m\x1b[2J", "\x1b[H", "B.DAT"},
      {"C1 control", "\x9b" "6n", "BI", "C.DAT"},
      {"DEL and backspaces", "AB\x7f\x08\x08", "BI", "D.DAT"},
      {"type code", "BFR91", "\x1b]0;T\x1b\\", "E.DAT"},
  };
  for (const auto& c : cases) {
    write_device_file(dir_ / c.file, c.part, c.type);
    const auto shown = rfdesk({"touchstone", (dir_ / c.file).string()});
    ASSERT_EQ(shown.status, 0) << c.what << shown.err;
    EXPECT_TRUE(printable_lines(shown.out)) << c.what << ": " << shown.out;
    const auto written = run_binary({"touchstone", c.file, "-o", "x.s2p"}, Stdout::File, dir_);
    ASSERT_EQ(written.status, 0) << c.what;
    EXPECT_TRUE(printable_lines(slurp(dir_ / "x.s2p"))) << c.what;
    EXPECT_TRUE(printable_lines(slurp(dir_ / ".stdout"))) << c.what;
    // The table names the file written, a name that came from the folder.
    const auto listed = rfdesk({"touchstone", (dir_ / c.file).string(), "-o", (dir_ / "\x1b]2;W\x07.s2p").string()});
    ASSERT_EQ(listed.status, 0) << c.what;
    EXPECT_TRUE(printable_lines(listed.out)) << c.what << ": " << listed.out;
  }
  // A batch file's own texts come back in its result rows.
  const std::string csv = (dir_ / "rows.csv").string();
  // The second row has an escape sequence for its command, so the error about it has to come out
  // printable too. The exit status is left unchecked.
  std::ofstream(csv) << "command,db,note\natten,10,\"\x1b]2;PWN\x07\"\n\x1b[2J,1,x\n";
  const auto b = rfdesk({"batch", csv});
  EXPECT_TRUE(printable_lines(b.out)) << b.out;
  EXPECT_TRUE(printable_lines(b.err)) << b.err;
}

// The usual C and C++ number parsers accept nan and inf, and every ordering comparison with NaN is
// false, so a range test such as x <= 0 lets it through. Each of these must be refused as usage,
// with status 2.
TEST(ValuesThatDoNotParse, AreBadUsageEverywhere) {
  const std::vector<std::vector<std::string>> cases = {
      wideband_with({"--load", "series-l:nan"}),
      {"wideband", "--f1", "nan", "--f2", "20", "--rh", "50", "--rl", "12.5", "--order", "4"},
      {"wideband", "--f1", "10", "--f2", "inf", "--rh", "50", "--rl", "12.5", "--order", "4"},
      wideband_with({"--sweep", "nan:20:5"}),
      {"atten", "--db", "nan"},
      {"atten", "--db", "10", "--zi", "-nan"},
      {"y2s", "nan", "0", "0.1", "0", "0", "0", "0.01", "0"},
      {"triode", "--tube", "x", "--vdc", "nan"},
  };
  for (const auto& args : cases) {
    const auto r = rfdesk(args);
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    EXPECT_EQ(r.status, 2) << shown << r.err;
  }
}

TEST_F(Reliability, BatchRowsAreBoundedAndFilesChecked) {
  struct Case {
    const char* what;
    std::string text;
    int status;
    const char* shown;  // in the error or in the output
  };
  const std::string long_row = "command,db\natten,10\natten," + std::string(70000, '1') + "\n";
  const std::string long_quoted = "command,db\n\"" + std::string(100000, 'a') + "\n";
  const Case cases[] = {
      {"a row over 64 KiB", long_row, 1, "the row at line 3 is longer than 65536 bytes"},
      {"an unclosed quote", long_quoted, 1, "the row at line 2 is longer than 65536 bytes"},
      {"a byte-order mark", "\xEF\xBB\xBF" "command,db\natten,10\n", 0, "attenuation_db"},
      {"a help column", "command,db,help\natten,10,x\n", 1, "a row cannot ask for help; see 'rfdesk atten --help'"},
      {"nan in a row", "command,db\natten,nan\n", 1, "db: nan is not a number"},
  };
  for (const auto& c : cases) {
    const std::string path = (dir_ / "rows.csv").string();
    std::ofstream(path, std::ios::binary) << c.text;
    const auto r = rfdesk({"batch", path});
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
    // The expected text may be in either stream, so both are searched; a failure prints only the
    // first 300 characters of the output.
    EXPECT_NE((r.err + r.out).find(c.shown), std::string::npos) << c.what << ": " << r.err << r.out.substr(0, 300);
  }
  // /dev/zero never ends and never gives a newline, so it has to be refused for its kind before
  // its rows are read.
  const auto zero = rfdesk({"batch", "--command", "atten", "/dev/zero"});
  EXPECT_EQ(zero.status, 3);
  EXPECT_NE(zero.err.find("not a regular file or a pipe"), std::string::npos) << zero.err;
  EXPECT_EQ(rfdesk({"batch", "--command", "atten", dir_.string()}).status, 3);
}

TEST_F(Reliability, TubeFileWithTrailingTextPastTheBound) {
  const fs::path tube = dir_ / "BIG.TUB";
  fs::copy_file(testing::examples() + "/3-500Z.TUB", tube);
  // 70000 bytes after a valid tube file take it past 64 KiB. The design must equal the plain
  // file's byte for byte, which also means that the CSV cannot carry the tube file's path.
  std::ofstream(tube, std::ios::app) << std::string(70000, 'x');
  const std::vector<std::string> design = {"--mode", "z", "--vdc", "3000", "--vmin", "250", "--po", "800",
                                           "--class", "ab2", "--tubes", "1", "--fo", "14.2", "--format", "csv"};
  auto with = [&](const std::string& t) {
    std::vector<std::string> a = {"triode", "--tube", t};
    a.insert(a.end(), design.begin(), design.end());
    return rfdesk(a);
  };
  const auto big = with(tube.string());
  ASSERT_EQ(big.status, 0) << big.err;
  EXPECT_EQ(big.out, with(testing::examples() + "/3-500Z.TUB").out);
}

}  // namespace
}  // namespace rfdesk
