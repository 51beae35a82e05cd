// SPDX-License-Identifier: MIT
// `rfdesk match --band`: wideband's Chebyshev ladder between a resistive
// source and a load in one of its forms, checked against wideband's own
// figures by a circuit analysis of its own, and the forms that do not fit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <nlohmann/json.hpp>

#include "rfdesk/ladder.h"
#include "run_rfdesk.h"

namespace rfdesk {
namespace {

using testing::rfdesk;
using C = std::complex<double>;

// VSWR at the source of the ladder's parts folded onto zl, at f.
double vswr_of(const std::vector<Element>& parts, C zl, double rs, double f_MHz) {
  // The band is in MHz and the parts in H and F, so the 1e6 brings the angular frequency to rad/s
  // before a reactance is taken.
  const double w = 2 * std::numbers::pi * f_MHz * 1e6;
  C z = zl;
  // Folds from the load back to the source, so the list has to run from the source side. The test
  // comes before the decrement, which lets the unsigned index reach 0 and stop there; an empty
  // list leaves z at zl.
  for (std::size_t k = parts.size(); k-- > 0;) {
    const Element& e = parts[k];
    const C x = e.kind == Kind::L ? C{0, w * e.value} : C{0, -1 / (w * e.value)};
    z = e.place == Place::Series ? z + x : z * x / (z + x);
  }
  // The source is resistive, so its plain resistance is the reference. A perfect match has g = 0
  // and a VSWR of 1; as g nears 1 the quotient grows without bound.
  const double g = std::abs((z - rs) / (z + rs));
  return (1 + g) / (1 - g);
}

// Rebuilds the load from its resistance and its one part at each frequency, since a single
// impedance taken at FO would not follow the band. The greatest VSWR at the source of 401 evenly
// spaced points, both band edges included, is the result.
double worst_vswr(const BandLadder& b, double f1, double f2, bool shunt_load, double r, double load_h_or_f,
                  Kind kind) {
  // A VSWR is at least 1 for a passive load, so 1 is a neutral start for the maximum.
  double worst = 1;
  for (int i = 0; i <= 400; ++i) {
    const double f = f1 + (f2 - f1) * i / 400, w = 2 * std::numbers::pi * f * 1e6;
    const C x = kind == Kind::L ? C{0, w * load_h_or_f} : C{0, -1 / (w * load_h_or_f)};
    const C zl = shunt_load ? r * x / (r + x) : r + x;
    worst = std::max(worst, vswr_of(b.net.elements, zl, b.net.source_ohm, f));
  }
  return worst;
}

// Each load goes in as a plain impedance at FO, so the design has to find the part in H or F again
// from that one figure. The ladder is then judged twice, by the folding above and by band_figures,
// against the same wideband figure.
TEST(MatchBand, EachFormGivesWidebandsLadderAndItsRipple) {
  const double f1 = 10, f2 = 20, fo = std::sqrt(f1 * f2), w = 2 * std::numbers::pi * fo * 1e6;
  struct Case {
    const char* name;
    double rs;
    bool shunt;
    double r;       // the load's resistance in its form
    Kind kind;
    double part;    // H or F
    const char* form;
    double wideband_max_vswr;  // the wideband command's MAX LOSS VSWR for the same entries
  } cases[] = {
      {"series L", 50, false, 12.5, Kind::L, 120e-9, "series-load", 1.29},
      {"shunt L", 12.5, true, 50, Kind::L, 400e-9, "shunt-load", 1.521},
      {"shunt C", 12.5, true, 50, Kind::C, 100e-12, "shunt-load", 2.233},
  };
  for (const Case& c : cases) {
    // Gives the form's impedance at FO. The 120 nH coil is 10.66 ohm at 14.142 MHz, so the first
    // load is 12.5+j10.66; 400 nH across 50 ohm comes to about 16.8+j23.6.
    const C x = c.kind == Kind::L ? C{0, w * c.part} : C{0, -1 / (w * c.part)};
    const C load = c.shunt ? c.r * x / (c.r + x) : c.r + x;
    const BandMatch m = design_band_ladders(c.rs, load, fo, f1, f2, 4);
    // One load may be given ladders in both forms, so the wanted one is picked by name. The
    // pointer looks into m.ladders and holds while m lives.
    const BandLadder* b = nullptr;
    for (const BandLadder& l : m.ladders)
      if (l.form == c.form) b = &l;
    ASSERT_NE(b, nullptr) << c.name;
    EXPECT_EQ(b->order, 4);
    // Order 4 counts the load's own reactance as one of its four, which leaves three parts to
    // build.
    EXPECT_EQ(b->net.elements.size(), 3u) << c.name << ": the load's part is not one of the network's";
    ASSERT_TRUE(b->net.load_reactance);
    EXPECT_EQ(b->net.load_reactance_shunt, c.shunt);
    // Compared as a ratio because the values are near 1e-7 H or 1e-10 F, where an absolute
    // tolerance of 1e-9 would tell nothing.
    EXPECT_NEAR(b->net.load_reactance->value / c.part, 1, 1e-9) << c.name;
    // The load as the form has it, the ladder's parts, across the band.
    EXPECT_NEAR(worst_vswr(*b, f1, f2, c.shunt, c.r, c.part, c.kind), c.wideband_max_vswr, 2e-3) << c.name;
    // And the program's own analysis agrees.
    EXPECT_NEAR(band_figures(b->net).max_vswr, c.wideband_max_vswr, 2e-3) << c.name;
  }
}

// One wideband run from 50 to 12.5 ohm is the reference for both directions. With the source at
// the low end the same parts must come out in the opposite order, at the same worst VSWR.
TEST(MatchBand, AResistiveLoadIsWidebandsResistiveLadderEitherWayRound) {
  const auto wb = rfdesk({"wideband", "--f1", "10", "--f2", "20", "--rh", "50", "--rl", "12.5", "--order", "4",
                          "--format", "json"});
  ASSERT_EQ(wb.status, 0) << wb.err;
  const auto jw = nlohmann::json::parse(wb.out);
  for (const auto& [rs, rl, reversed] : {std::tuple{"50", "12.5", false}, {"12.5", "50", true}}) {
    const auto r = rfdesk({"match", "--fo", "14.14", "--source", rs, "--load", rl, "--band", "10:20", "--format",
                           "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    // The components table can hold other networks too, so the rows are filtered by name and keep
    // their order from source to load.
    std::vector<double> got;
    for (const auto& row : j["components"])
      if (row["network"] == "ladder") got.push_back(row["value"].get<double>());
    std::vector<double> want;  // wideband's table, RH and RL left out, in nH and pF
    for (const auto& row : jw["components"])
      if (row["label"] != "RH" && row["label"] != "RL") want.push_back(row["value"].get<double>());
    if (reversed) std::reverse(want.begin(), want.end());
    // The loop below indexes both lists by got's length, so unequal lengths must end the test
    // here. No --order is passed to match, so this also requires a ladder as long as wideband's of
    // order 4.
    ASSERT_EQ(got.size(), want.size()) << r.out;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i] / want[i], 1, 1e-3) << i << " " << r.out;
    ASSERT_EQ(j["ladders"].size(), 1u);
    EXPECT_NEAR(j["ladders"][0]["max_vswr"].get<double>(), 1.2466, 1e-4);
  }
}

// Status 1 is for loads that neither form can serve; the last two cases end with 0 because one
// form fits and the other is only reported. For 12.5+j10.66 the parallel resistance is (12.5^2 +
// 10.66^2) / 12.5 = 21.591 ohm, below the 50 ohm source, while the series 12.5 ohm still fits.
TEST(MatchBand, WhatDoesNotFitIsSaidByItsCondition) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {{"--source", "50+j10", "--load", "12.5"}, 1, "wideband's ladder needs a resistive source"},
      {{"--source", "50", "--load", "50"}, 1, "the load equals the source"},
      // 12.5 - j30 at 14.14 MHz: both forms exist, neither converges.
      {{"--source", "50", "--load", "12.5-j30"}, 1, "series-load form: wideband's search does not converge"},
      // A series L of 12.5 ohm with Q 0.1 over a band of FO/BW 1.41.
      {{"--source", "50", "--load", "12.5+j1.25"}, 1, "is at most a quarter of FO/BW"},
      {{"--source", "50", "--load", "12.5+j10.66", "--format", "json"}, 0,
       "shunt-load form: the load's parallel resistance (21.591 ohm) is not above the source's (50 ohm)"},
      {{"--source", "12.5", "--load", "40+j20", "--format", "json"}, 0,
       "series-load form: the load's resistance (40 ohm) is not below the source's (12.5 ohm)"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> a = {"match", "--fo", "14.14", "--band", "10:20", "--order", "4"};
    // Dropping the last two arguments takes away --order and its 4. args[1] and args[3] are the
    // source and load values, so each case must keep that order of options.
    if (c.args[1] == "50" && c.args[3] == "12.5-j30") a.pop_back(), a.pop_back();  // every order
    a.insert(a.end(), c.args.begin(), c.args.end());
    const auto r = rfdesk(a);
    EXPECT_EQ(r.status, c.status) << c.args[3] << ": " << r.err;
    EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
  }
  // With no order asked for, the refusal has to list the orders that were tried.
  const auto every = rfdesk({"match", "--fo", "14.14", "--band", "10:20", "--source", "50", "--load", "12.5-j30"});
  EXPECT_NE(every.err.find("(order 4, 8, 12, 16)"), std::string::npos) << every.err;
}

// Status 2 marks a command line that is wrong in itself, against 1 for a well-formed request that
// has no ladder. FO stays at 14.14 MHz, so 15:20 is a valid band that fails only by leaving it
// out.
TEST(MatchBand, BadBandUsageIsExitTwo) {
  for (const auto& [more, says] :
       {std::pair<std::vector<std::string>, const char*>{{"--band", "20:10"}, "0 < F1 < F2"},
        {{"--band", "10-20"}, "--band wants F1:F2"},
        {{"--band", "15:20"}, "--fo must lie inside --band"},
        {{"--order", "8"}, "--order is for the --band ladder"},
        {{"--band", "10:20", "--order", "6"}, ""}}) {
    std::vector<std::string> a = {"match", "--fo", "14.14", "--source", "50", "--load", "12.5"};
    a.insert(a.end(), more.begin(), more.end());
    const auto r = rfdesk(a);
    EXPECT_EQ(r.status, 2) << more[0] << " " << more[1];
    EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
  }
}

// Gathers the command's standard output until the pipe ends. A pipe that cannot be opened gives an
// empty string and the exit status is dropped, so callers judge by the text alone.
std::string run_command(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// The shunt-load ladder's netlist puts the load's part across RLOAD; ngspice
// gives the sweep's loss.
TEST(MatchBand, NgspiceAgreesWithTheShuntLoadLaddersSweep) {
  if (run_command("ngspice --version 2>/dev/null").empty()) GTEST_SKIP() << "ngspice is not installed";
  const auto dir = testing::scratch("match_band");
  const std::string cir = (dir / "b.cir").string();
  // 50 ohm across 400 nH at 14.142 MHz, as a series impedance.
  const double w = 2 * std::numbers::pi * std::sqrt(200.0) * 1e6;
  // The shunt form is turned into its series equivalent because --load takes one impedance. FO is
  // passed as sqrt(200) in full, so the part worked back from it is 400 nH again.
  const C x{0, w * 400e-9}, zl = 50.0 * x / (50.0 + x);
  char load[80];
  // 17 significant digits bring a double back unchanged, and the + flag writes the sign that joins
  // the two halves.
  std::snprintf(load, sizeof load, "%.17g%+.17gj", zl.real(), zl.imag());
  const auto r = testing::rfdesk_sweep({"match", "--fo", "14.142135623730951", "--source", "12.5", "--load", load, "--band", "10:20",
                         "--sweep", "5:40:8", "--spice", cir, "--format", "csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string shunt = (dir / "b-ladder-shunt-load.cir").string();
  std::ifstream in(shunt);
  std::stringstream text;
  text << in.rdbuf();
  // Node 0 is ground in SPICE, so this places the load's inductor across the output and not in
  // series with it.
  EXPECT_NE(text.str().find("LXLOAD out 0 "), std::string::npos) << text.str();
  std::istringstream sim(run_command("ngspice -b '" + shunt + "' 2>/dev/null"));
  std::vector<double> vdb;
  for (std::string line; std::getline(sim, line);) {
    std::istringstream l(line);
    int index;
    double f, v;
    // Table rows are those that begin with a digit and then read as index, frequency and dB;
    // headings and messages fall out. The cast is needed because isdigit is undefined for negative
    // char values.
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])) && (l >> index >> f >> v)) vdb.push_back(v);
  }
  std::vector<double> loss;
  std::istringstream csv(r.out);
  for (std::string line; std::getline(csv, line);)
    if (line.rfind("match ladder-shunt-load,", 0) == 0) {
      std::istringstream l(line);
      std::string cell;
      std::getline(l, cell, ',');
      std::getline(l, cell, ',');
      std::getline(l, cell, ',');
      loss.push_back(std::stod(cell));
    }
  // Both lists must hold the sweep's eight points before they are indexed together.
  ASSERT_EQ(loss.size(), 8u) << r.out;
  ASSERT_EQ(vdb.size(), 8u);
  // ngspice gives the output as a gain in dB and the sweep as a loss, hence the minus sign.
  for (std::size_t i = 0; i < 8; ++i) EXPECT_NEAR(-vdb[i], loss[i], 1e-4) << i;
}

}  // namespace
}  // namespace rfdesk
