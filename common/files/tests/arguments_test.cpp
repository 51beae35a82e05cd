// SPDX-License-Identifier: MIT
#include "rf/files/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks how a program of the suite answers its command line. The tests read the answer from the
// returned status and the two output texts: no status means that the program should run, 2 is a
// usage error and 0 a request that was answered. They share this one program description.
const rf::ProgramAbout kAbout{"atten", "computes attenuators"};

struct Case {
  std::vector<std::string> args;
  int status;
  std::string err;  // the whole of standard error
};

TEST(Arguments, NoArgumentRunsTheProgram) {
  const auto a = rf::answer_arguments(kAbout, {});
  EXPECT_FALSE(a.status.has_value());
  EXPECT_EQ(a.out, "");
  EXPECT_EQ(a.err, "");
}

TEST(Arguments, AnythingButHelpOrVersionIsOneUsageLineAndStatus2) {
  const std::string usage = "; usage: atten [--help | --version]\n";
  // Options are matched exactly, case included. With two arguments the message names the unknown
  // one, and complains of the number when both are known. A backslash is itself escaped, as \x5c,
  // so an escaped byte can be told from the same characters typed literally.
  const std::vector<Case> cases = {
      {{"-x"}, 2, "atten: unknown argument '-x'" + usage},
      {{"-h"}, 2, "atten: unknown argument '-h'" + usage},
      {{""}, 2, "atten: unknown argument ''" + usage},
      {{"--"}, 2, "atten: unknown argument '--'" + usage},
      {{"--HELP"}, 2, "atten: unknown argument '--HELP'" + usage},
      {{"--help", "extra"}, 2, "atten: unknown argument 'extra'" + usage},
      {{"--help", "--version"}, 2, "atten: too many arguments" + usage},
      // A control sequence in an argument must not reach the terminal.
      {{"\x1b]0;title\x07"}, 2, "atten: unknown argument '\\x1b]0;title\\x07'" + usage},
      {{"a\\b"}, 2, "atten: unknown argument 'a\\x5cb'" + usage},
  };
  for (const auto& c : cases) {
    const auto a = rf::answer_arguments(kAbout, c.args);
    // Stops before an empty status is dereferenced below. The c.args[0] needs each case to have an
    // argument.
    ASSERT_TRUE(a.status.has_value()) << c.args[0];
    EXPECT_EQ(*a.status, c.status) << c.args[0];
    EXPECT_EQ(a.err, c.err);
    EXPECT_EQ(a.out, "");
  }
}

TEST(Arguments, HelpAndVersionGoToStandardOutputWithStatus0) {
  const auto help = rf::answer_arguments(kAbout, {"--help"});
  ASSERT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out.substr(0, help.out.find('\n')), "usage: atten [--help | --version]");
  // The description gets the program's name before it and a full stop after it.
  EXPECT_NE(help.out.find("atten computes attenuators.\n"), std::string::npos);
  EXPECT_NE(help.out.find("--version"), std::string::npos);
  EXPECT_NE(help.out.find("man atten"), std::string::npos);

  const auto version = rf::answer_arguments(kAbout, {"--version"});
  ASSERT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("atten (RF Desk) ") + rf::suite_version() + "\n");
  EXPECT_STRNE(rf::suite_version(), "unknown");
}

}  // namespace
