// SPDX-License-Identifier: MIT
// `rfdesk match` from the command line: refusals and their exit status, a
// complex source, the exports' terminations and the real parts' options.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "run_rfdesk.h"

namespace rfdesk {
namespace {

using testing::rfdesk;

// Puts the subcommand and an FO of 14.2 MHz before the case's own options, so the last argument of
// a case is still the last one on the command line.
std::vector<std::string> match(std::vector<std::string> more) {
  std::vector<std::string> a = {"match", "--fo", "14.2"};
  a.insert(a.end(), more.begin(), more.end());
  return a;
}

// A file that cannot be opened reads as an empty string, so a missing export shows up as a failed
// search for its text.
std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Status 1 is a request that is well formed but cannot be met, 2 a command line that is wrong. The
// PI and T cases ask for a Q of 1 and 0.5, where 50 to 200 ohm needs sqrt(200 / 50 - 1) = 1.732.
// The last case leaves out the helper so that --fo is missing.
TEST(MatchCli, RefusalsAndBadUsageHaveTheirExitStatusAndOneLine) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {match({"--source", "50", "--load", "0-j30"}), 1, "load's resistance is 0 ohm"},
      {match({"--source", "50", "--load", "-5+j3"}), 1, "load's resistance is -5 ohm"},
      {match({"--source", "0", "--load", "50"}), 1, "source's resistance is 0 ohm"},
      {match({"--source", "50", "--load", "200", "--topology", "pi", "--q", "1"}), 1, "at least 1.732"},
      {match({"--source", "50", "--load", "200", "--topology", "t", "--q", "0.5"}), 1, "T network here"},
      {match({"--source", "50", "--load", "12.5-k30"}), 2, "--load: impedance wants"},
      {match({"--source", "50 ohm", "--load", "50"}), 2, "--source: impedance wants"},
      {match({"--source", "50", "--load", "12.5", "--q", "-2", "--topology", "pi"}), 2, "--q must not be negative"},
      {match({"--source", "50", "--load", "12.5", "--part-q", "L7=50"}), 2, "no inductor or capacitor is labelled L7"},
      {match({"--source", "50", "--load", "12.5", "--part-q", "L1:50"}), 2, "--part-q wants LABEL=Q"},
      {match({"--source", "50", "--load", "12.5", "--topology", "x"}), 2, ""},
      {{"match", "--source", "50", "--load", "12.5"}, 2, "--fo"},
  };
  for (const Case& c : cases) {
    const auto r = rfdesk(c.args);
    EXPECT_EQ(r.status, c.status) << c.args.back() << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // Nothing may reach standard output on either kind of failure, so a caller that reads it gets
    // no partial result.
    EXPECT_TRUE(r.out.empty()) << r.out;
    // Only refusals are held to a single line; a usage error may print more.
    if (c.status == 1) {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
  }
}

// A Q of 1 is under the 1.732 that both PI and T need here, but the L sections do not depend on
// it. The run therefore succeeds, with the reasons given beside the L networks.
TEST(MatchCli, TooLowAQForOneTopologyOfAllIsANoteNotARefusal) {
  const auto r = rfdesk(match({"--source", "50", "--load", "200", "--topology", "all", "--q", "1", "--format", "json"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"pi_refused\": \"a PI network here needs a loaded Q of at least 1.732"), std::string::npos);
  EXPECT_NE(r.out.find("\"t_refused\""), std::string::npos);
  EXPECT_NE(r.out.find("\"network\": \"l-lowpass-series-first\""), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("\"network\": \"pi-"), std::string::npos);
}

TEST(MatchCli, AComplexSourceSeesItsConjugateAndTheExportsTerminateAsGiven) {
  const auto dir = testing::scratch("match_cli");
  const auto r = testing::rfdesk_sweep(match({"--source", "25+j10", "--load", "12.5-j30", "--sweep", "14.2:28.4:2", "--spice",
                               (dir / "m.cir").string(), "--s2p", (dir / "m.s2p").string(), "--format", "csv"}));
  ASSERT_EQ(r.status, 0) << r.err;
  // The sweep at FO: every network matched, so no loss and a VSWR of 1.
  std::istringstream in(r.out);
  std::string line;
  // Drops the CSV header, which would not convert to numbers below.
  std::getline(in, line);
  int rows = 0, at_fo = 0;
  // The row count is stepped in the loop header, so rows passed over by continue are counted as
  // well.
  for (; std::getline(in, line); ++rows) {
    std::vector<std::string> f;
    std::istringstream l(line);
    for (std::string c; std::getline(l, c, ',');) f.push_back(c);
    // Guards the fixed column indexes used below.
    ASSERT_GE(f.size(), 10u) << line;
    // The sweep starts at FO, so its first point is compared exactly; the count at the end would
    // show it if none matched.
    if (std::stod(f[1]) != 14.2) continue;
    ++at_fo;
    EXPECT_NEAR(std::stod(f[2]), 0, 1e-9) << line;
    EXPECT_NEAR(std::stod(f[4]), 1, 1e-9) << line;
    EXPECT_NEAR(std::stod(f[5]), 25, 1e-3) << line;  // z_in is the source's conjugate
    EXPECT_NEAR(std::stod(f[6]), -10, 1e-3) << line;
    // Cuts the six characters of "match " off the network name, which leaves the tag that names
    // this network's own export files.
    const std::string tag = f[0].substr(6);
    const std::string cir = slurp(tagged_path((dir / "m.cir").string(), tag, true));
    // The source's +10 ohm becomes a series coil of 10 / (2 pi 14.2e6), about 112 nH, after the 25
    // ohm resistor. The load's -30 ohm becomes a capacitor of about 374 pF in the same way.
    EXPECT_NE(cir.find("RS src ns 25\nLXS ns in "), std::string::npos) << cir;
    EXPECT_NE(cir.find("CXLOAD nl out "), std::string::npos) << cir;
    EXPECT_NE(cir.find("* the source's reactance is the inductor XS"), std::string::npos) << cir;
    const std::string s2p = slurp(tagged_path((dir / "m.s2p").string(), tag, true));
    EXPECT_NE(s2p.find("! port 1 termination 25 ohm with XS, port 2 termination 12.5 ohm with XLOAD"),
              std::string::npos)
        << s2p;
    EXPECT_NE(s2p.find("! Touchstone v1 has one real reference"), std::string::npos);
  }
  // Four networks at two sweep points, FO and twice FO, make eight rows, four of them at FO.
  EXPECT_EQ(rows, 8);
  EXPECT_EQ(at_fo, 4);
  std::filesystem::remove_all(dir);
}

TEST(MatchCli, ConjugateTerminationsNeedNoNetwork) {
  const auto r = rfdesk(match({"--source", "50", "--load", "50", "--topology", "all", "--format", "json"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"network\": \"none needed"), std::string::npos) << r.out;
  // Conjugates: the empty solution is named, and the L section of the other root is still given.
  const auto c = rfdesk(match({"--source", "50+j20", "--load", "50-j20", "--format", "json"}));
  ASSERT_EQ(c.status, 0) << c.err;
  EXPECT_NE(c.out.find("\"already_matched\""), std::string::npos) << c.out;
  // Across 50-j20 a shunt coil of 72.5 ohm turns the load into 50+j20, and a series capacitor of
  // 40 ohm brings that to the wanted 50-j20.
  EXPECT_NE(c.out.find("\"network\": \"l-highpass-series-first\""), std::string::npos) << c.out;
}

TEST(MatchCli, RealPartsLoseAndDissipateAtTheDesignPower) {
  // 100 W into 50 ohm from 12.5 ohm through an L of Q 50: the series coil's
  // loss resistance carries the input current of the 12.5 ohm side.
  const auto r = rfdesk(match({"--source", "12.5", "--load", "50", "--q-inductor", "50", "--power", "100", "--format",
                               "json"}));
  ASSERT_EQ(r.status, 0) << r.err;
  const auto at = r.out.find("\"l-lowpass-series-first_losses\"");
  ASSERT_NE(at, std::string::npos) << r.out;
  const std::string key = "\"dissipated_w\": ";
  // Searching on from the network's own losses entry takes the first figure after it, not one of
  // another network. The coil is 21.65 ohm, so at Q 50 it has 0.433 ohm, and half of 16 A^2
  // through that is about 3.46 W.
  const auto d = r.out.find(key, at);
  ASSERT_NE(d, std::string::npos);
  // |I|^2 = 2 * 100 W / 12.5 ohm, r = sqrt(3) * 12.5 / 50.
  EXPECT_NEAR(std::stod(r.out.substr(d + key.size())), 0.5 * 16 * std::sqrt(3.0) * 12.5 / 50, 1e-5);
  // E-series rounding comes first; the losses are then those of the rounded parts.
  const auto e = rfdesk(match({"--source", "12.5", "--load", "50", "--q-inductor", "50", "--e-series", "E12"}));
  ASSERT_EQ(e.status, 0) << e.err;
  EXPECT_NE(e.out.find("E-SERIES E12"), std::string::npos);
  EXPECT_NE(e.out.find("REAL PARTS AT 14.2 MHZ"), std::string::npos) << e.out;
}

}  // namespace
}  // namespace rfdesk
