// SPDX-License-Identifier: MIT
// Two sessions in one folder, each a real process: the menu chains to the
// device editor at the same moment in both, and each gets its own block back.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "devfile/devfile_program.h"
#include "rf/headless/headless.h"
#include "rf/model/program.h"
#include "rfdesk4/rfdesk4_program.h"
#include "working_folder.h"

using Kind = rf::RunResult::Kind;

namespace {

class SessionRace : public WorkingFolder {
 protected:
  void SetUp() override {
    WorkingFolder::SetUp();
    add_program("devfile");
  }
};

// One byte from fd within the time, false when none came (a session that
// ended early keeps the other one's end of the pipe open, so a plain read
// would wait for ever).
bool read_within(int fd, char* c, int ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms) == 1 && ::read(fd, c, 1) == 1;
}

// Waits for the parent's go (one byte) after saying it is ready.
bool meet(int ready, int go) {
  char c = 'r';
  if (::write(ready, &c, 1) != 1) return false;
  return ::read(go, &c, 1) == 1;
}

// One session: M steps the mode code to N5 in the first only, D chains to
// devfile, Esc there chains back. The status tells what went wrong.
int session(bool first, int ready, int go) {
  ::unsetenv("RFDESK_BLOCK");  // started from a shell, as a user does
  rf::HeadlessBackend menu;
  rf::Console con(menu);
  if (first) menu.keys({"m"});
  menu.keys({"d"});
  if (rf::run_program(con, rfdesk4_main).kind != Kind::Chained) return 10;
  if (!meet(ready, go)) return 11;  // both have handed over
  rf::HeadlessBackend editor{rf::key::escape};
  rf::Console dcon(editor);
  if (rf::run_program(dcon, devfile_main).kind != Kind::Chained) return 12;
  if (!meet(ready, go)) return 13;  // both have handed back
  rf::HeadlessBackend back;
  rf::Console rcon(back);
  rf::run_program(rcon, rfdesk4_main);
  const std::string shown = rcon.screen().dump();
  if (shown.find("RETURN FROM DEVFILE") == std::string::npos) return 14;
  const bool n5 = shown.find("N5 (0 accepted)") != std::string::npos;
  return n5 == first ? 0 : 15;
}

TEST_F(SessionRace, EachOfTwoSessionsKeepsItsOwnHandOver) {
  for (int round = 0; round < 100; ++round) {
    // A go pipe each: on a shared one the quicker session could take the
    // other's go and run on to the next meeting alone.
    int ready[2], go[2][2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go[0]), 0);
    ASSERT_EQ(::pipe(go[1]), 0);
    pid_t pids[2];
    for (int s = 0; s < 2; ++s) {
      pids[s] = ::fork();
      if (pids[s] == 0) {
        ::close(ready[0]);
        ::close(go[0][1]);
        ::close(go[1][1]);
        ::_exit(session(s == 0, ready[1], go[s][0]));
      }
    }
    ::close(ready[1]);
    ::close(go[0][0]);
    ::close(go[1][0]);
    // Each meeting: both ready, then both go.
    for (int meeting = 0; meeting < 2; ++meeting) {
      char c[2];
      if (!read_within(ready[0], c, 20000) || !read_within(ready[0], c + 1, 20000)) {
        for (int s = 0; s < 2; ++s) {
          int status = 0;
          if (::waitpid(pids[s], &status, WNOHANG) == pids[s]) {
            ADD_FAILURE() << "round " << round << ", meeting " << meeting << ": session " << (s == 0 ? "A" : "B")
                          << " ended early with " << (WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status));
            pids[s] = -1;
          } else {
            ADD_FAILURE() << "round " << round << ", meeting " << meeting << ": session " << (s == 0 ? "A" : "B")
                          << " still waits";
            ::kill(pids[s], SIGKILL);
          }
        }
        break;
      }
      if (::write(go[0][1], "g", 1) != 1 || ::write(go[1][1], "g", 1) != 1) break;
    }
    ::close(ready[0]);
    ::close(go[0][1]);
    ::close(go[1][1]);
    for (int s = 0; s < 2; ++s) {
      int status = 0;
      if (pids[s] < 0) continue;
      ::waitpid(pids[s], &status, 0);
      ASSERT_TRUE(WIFEXITED(status)) << "round " << round << ", session " << (s == 0 ? "A" : "B");
      ASSERT_EQ(WEXITSTATUS(status), 0) << "round " << round << ", session " << (s == 0 ? "A" : "B");
    }
  }
  // What the sessions leave: nothing of the hand-over.
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    EXPECT_EQ(e.path().filename().string().rfind(".rfdesk-block", 0), std::string::npos) << e.path();
}

}  // namespace
