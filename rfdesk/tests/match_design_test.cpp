// SPDX-License-Identifier: MIT
// Matching networks checked by a circuit analysis of their own: every network
// designed for a random pair of impedances presents the conjugate of the
// source at FO, the L sections given are exactly those a numerical search
// finds, PI and T have the Q asked for, and ngspice agrees on a sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <random>
#include <set>

#include "rfdesk/match.h"
#include "run_rfdesk.h"

namespace rfdesk {
namespace {

using C = std::complex<double>;

// The reactance or susceptance of a part at w, from its kind and value alone.
C part_impedance(const Element& e, double w) {
  if (e.kind == Kind::L) return {0, w * e.value};
  if (e.kind == Kind::C) return {0, -1 / (w * e.value)};
  return {e.value, 0};
}

// Impedance into port 1 with zl on port 2: the ladder folded from the load.
// Also the greatest |X|/R at the nodes between two parts.
struct Folded {
  C z_in;
  double node_q = 0;
};
Folded fold(const std::vector<Element>& parts, C zl, double w) {
  Folded f{zl, 0};
  for (std::size_t k = parts.size(); k-- > 0;) {
    const C z = part_impedance(parts[k], w);
    f.z_in = parts[k].place == Place::Series ? f.z_in + z : (f.z_in * z) / (f.z_in + z);
    if (k > 0) f.node_q = std::max(f.node_q, std::fabs(f.z_in.imag()) / f.z_in.real());
  }
  return f;
}

std::string signature(const std::vector<std::pair<Place, bool>>& parts) {
  std::string s;
  for (const auto& [place, inductor] : parts)
    s += std::string(place == Place::Series ? "series-" : "shunt-") + (inductor ? "L " : "C ");
  return s;
}

// Every root of f on (-big, big) by a fine logarithmic scan on both sides of
// 0 and bisection of each change of sign.
template <class F>
std::vector<double> scan_roots(F f, double unit) {
  std::vector<double> grid;
  for (int i = 4000; i >= 0; --i) grid.push_back(-unit * std::pow(10.0, -9 + 18.0 * i / 4000));
  for (int i = 0; i <= 4000; ++i) grid.push_back(unit * std::pow(10.0, -9 + 18.0 * i / 4000));
  std::vector<double> out;
  for (std::size_t i = 1; i < grid.size(); ++i) {
    double a = grid[i - 1], b = grid[i];
    double fa = f(a);
    if ((fa < 0) == (f(b) < 0)) continue;
    for (int k = 0; k < 200; ++k) {
      const double m = (a + b) / 2;
      if ((f(m) < 0) == (fa < 0)) {
        a = m;
        fa = f(m);
      } else {
        b = m;
      }
    }
    out.push_back((a + b) / 2);
  }
  return out;
}

// The two-element sections that exist, found numerically: for the series-first
// order the shunt part's susceptance, for the shunt-first order the series
// part's reactance, wherever the real part comes out right; the other part
// then cancels what is left.
std::multiset<std::string> l_sections_that_exist(C zs, C zl) {
  const C want = std::conj(zs);
  std::multiset<std::string> found;
  // Series part at port 1, shunt part b across the load.
  for (double b : scan_roots([&](double b) { return (1.0 / (1.0 / zl + C(0, b))).real() - want.real(); }, 1 / std::abs(zl))) {
    const double x = want.imag() - (1.0 / (1.0 / zl + C(0, b))).imag();
    found.insert(signature({{Place::Series, x > 0}, {Place::Shunt, b < 0}}));
  }
  // Shunt part at port 1, series part x next to the load.
  for (double x : scan_roots([&](double x) { return (1.0 / (zl + C(0, x))).real() - (1.0 / want).real(); }, std::abs(zl))) {
    const double b = (1.0 / want).imag() - (1.0 / (zl + C(0, x))).imag();
    found.insert(signature({{Place::Shunt, b < 0}, {Place::Series, x > 0}}));
  }
  return found;
}

struct Pair {
  C source, load;
  double fo;
};

std::vector<Pair> random_pairs(int n, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  auto resistance = [&] { return std::exp(std::log(1.0) + u(rng) * std::log(5000.0)); };
  auto reactance = [&](double r) {
    const double roll = u(rng);
    if (roll < 0.15) return 0.0;
    const double x = r * std::exp(std::log(0.01) + u(rng) * std::log(1e4));  // 0.01 R to 100 R
    return roll < 0.575 ? x : -x;
  };
  std::vector<Pair> out;
  for (int i = 0; i < n; ++i) {
    const double rs = resistance(), rl = resistance();
    out.push_back({C(rs, reactance(rs)), C(rl, reactance(rl)), 0.1 * std::pow(1e4, u(rng))});
  }
  return out;
}

TEST(MatchDesign, EveryNetworkPresentsTheConjugateOfTheSourceAndTheLSectionsAreAllThatExist) {
  int networks = 0;
  for (const Pair& p : random_pairs(400, 21)) {
    for (int qcase = 0; qcase < 2; ++qcase) {
      MatchRequest req;
      req.fo_MHz = p.fo;
      req.source = p.source;
      req.load = p.load;
      req.want_l = req.want_pi = req.want_t = true;
      // The lowest Q, then one above both lowest figures.
      if (qcase == 1) req.q = 1.5 * std::max(pi_lowest_q(p.source, p.load), t_lowest_q(p.source, p.load)) + 0.5;
      const MatchResult m = design_match(req);
      const double w = 2 * std::numbers::pi * p.fo * 1e6;
      std::multiset<std::string> l_given;
      int pis = 0, ts = 0;
      for (const MatchNetwork& n : m.networks) {
        ++networks;
        const Folded f = fold(n.net.elements, p.load, w);
        const C gamma = (f.z_in - std::conj(p.source)) / (f.z_in + p.source);
        EXPECT_LE(std::abs(gamma), 1e-6) << n.tag << " for " << p.source << " to " << p.load << " at " << p.fo;
        for (const Element& e : n.net.elements) EXPECT_GT(e.value, 0) << n.tag;
        if (n.topology == Topology::L) {
          std::vector<std::pair<Place, bool>> parts;
          for (const Element& e : n.net.elements) parts.push_back({e.place, e.kind == Kind::L});
          l_given.insert(signature(parts));
        } else {
          (n.topology == Topology::Pi ? pis : ts)++;
          if (req.q) {
            EXPECT_NEAR(f.node_q, *req.q, 1e-6 * *req.q) << n.tag;
            EXPECT_EQ(n.net.elements.size(), 3u) << n.tag;
          }
        }
      }
      if (qcase == 0) {
        EXPECT_EQ(l_given, l_sections_that_exist(p.source, p.load)) << p.source << " to " << p.load;
      }
      // Above the lowest Q each side of a PI or T has two solutions.
      if (qcase == 1) {
        EXPECT_EQ(pis, 4) << p.source << " to " << p.load;
        EXPECT_EQ(ts, 4) << p.source << " to " << p.load;
      }
    }
  }
  EXPECT_GT(networks, 4000);
}

TEST(MatchDesign, LowestQFiguresAreWhereTheVirtualResistanceMeetsATermination) {
  // Real terminations: sqrt(Rhigh / Rlow - 1) for both; complex ones take the
  // parallel resistances for the PI and the series ones for the T.
  EXPECT_NEAR(pi_lowest_q(50, 12.5), std::sqrt(3.0), 1e-12);
  EXPECT_NEAR(t_lowest_q(50, 12.5), std::sqrt(3.0), 1e-12);
  EXPECT_NEAR(pi_lowest_q(50, C(12.5, -30)), std::sqrt(84.5 / 50 - 1), 1e-12);
  EXPECT_NEAR(t_lowest_q(50, C(12.5, -30)), std::sqrt(50 / 12.5 - 1), 1e-12);
  MatchRequest req;
  req.fo_MHz = 10;
  req.source = 50;
  req.load = 200;
  req.want_l = false;
  req.want_pi = true;
  req.q = 1.5;
  const MatchResult m = design_match(req);
  EXPECT_TRUE(m.networks.empty());
  EXPECT_NE(m.pi_refused.find("at least 1.732"), std::string::npos) << m.pi_refused;
}

TEST(MatchDesign, ImpedancesAsEngineersWriteThem) {
  struct Case {
    const char* text;
    C z;
  } good[] = {{"50", {50, 0}},          {"12.5-30j", {12.5, -30}}, {"12.5-j30", {12.5, -30}}, {"75+j0", {75, 0}},
              {"1e3+2e2j", {1000, 200}}, {" 10 + j 5 ", {10, 5}},  {"-j5", {0, -5}},
              {"2.5E-1-J1", {0.25, -1}}, {"-4-2j", {-4, -2}}};
  for (const Case& c : good) EXPECT_EQ(parse_impedance(c.text), c.z) << c.text;
  for (const char* bad : {"", "j", "50+", "50+k3", "12.5-30", "50-j30j", "50 ohm", "12.5-3x0j", "+-j3", "1e999", "3+j"})
    EXPECT_THROW(parse_impedance(bad), std::invalid_argument) << bad;
}

std::string run_command(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// vdb(out) of each point ngspice printed as a table.
std::vector<std::pair<double, double>> ngspice_vdb(const std::string& cir) {
  std::istringstream in(run_command("ngspice -b '" + cir + "' 2>/dev/null"));
  std::vector<std::pair<double, double>> rows;
  for (std::string line; std::getline(in, line);) {
    std::istringstream l(line);
    int index;
    double f, vdb;
    if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
    if (l >> index >> f >> vdb) rows.emplace_back(f, vdb);
  }
  return rows;
}

// Rows of a CSV sweep: network, f_mhz, insertion_loss_db.
struct SweepRow {
  std::string network;
  double f, loss;
};
std::vector<SweepRow> sweep_rows(const std::string& csv) {
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line.rfind("network,f_mhz,insertion_loss_db,", 0), 0u) << line;
  std::vector<SweepRow> rows;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    std::string name, f, loss;
    std::getline(l, name, ',');
    std::getline(l, f, ',');
    std::getline(l, loss, ',');
    rows.push_back({name, std::stod(f), std::stod(loss)});
  }
  return rows;
}

std::string z_text(C z) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "%.17g%+.17gj", z.real(), z.imag());
  return buf;
}

// The netlists of a sample of random pairs, each terminated with the source
// and load as given, run in ngspice: lossless at FO, and lossy over a band,
// where the loss must be the sweep's.
TEST(MatchSimulation, NgspiceRunsTheExportedNetlists) {
  if (run_command("ngspice --version 2>/dev/null").empty()) GTEST_SKIP() << "ngspice is not installed";
  const auto dir = testing::scratch("match_sim");
  int checked = 0;
  const auto pairs = random_pairs(12, 7);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const Pair& p = pairs[i];
    for (bool lossy : {false, true}) {
      char sweep[96];
      if (lossy)
        std::snprintf(sweep, sizeof sweep, "%.17g:%.17g:21", p.fo / 2, p.fo * 2);
      else
        std::snprintf(sweep, sizeof sweep, "%.17g:%.17g:3", p.fo, p.fo * 1.01);
      const std::string base = (dir / ("n" + std::to_string(i) + (lossy ? "q" : "") + ".cir")).string();
      std::vector<std::string> args = {"match", "--fo", std::to_string(p.fo), "--source", z_text(p.source), "--load",
                                       z_text(p.load), "--topology", "all", "--sweep", sweep, "--spice", base,
                                       "--format", "csv"};
      // --fo as printed above is rounded; the netlist must see the same FO.
      char fo[40];
      std::snprintf(fo, sizeof fo, "%.17g", p.fo);
      args[2] = fo;
      if (lossy) args.insert(args.end(), {"--q-inductor", "60", "--q-capacitor", "400"});
      const auto r = testing::rfdesk_sweep(args);
      ASSERT_EQ(r.status, 0) << r.err;
      const auto rows = sweep_rows(r.out);
      std::set<std::string> names;
      for (const SweepRow& row : rows) names.insert(row.network);
      ASSERT_GE(names.size(), 2u);
      for (const std::string& name : names) {
        const std::string tag = name.substr(std::string("match ").size());
        const std::string cir = tagged_path(base, tag, true);
        const auto sim = ngspice_vdb(cir);
        std::vector<SweepRow> mine;
        for (const SweepRow& row : rows)
          if (row.network == name) mine.push_back(row);
        ASSERT_EQ(sim.size(), mine.size()) << cir;
        for (std::size_t k = 0; k < sim.size(); ++k) {
          EXPECT_NEAR(sim[k].first, mine[k].f * 1e6, 5e-6 * sim[k].first);  // six digits printed
          EXPECT_NEAR(-sim[k].second, mine[k].loss, 1e-4) << cir << " at " << mine[k].f;
        }
        if (!lossy) {
          EXPECT_NEAR(sim[0].second, 0, 1e-6) << cir << ": not matched at FO in ngspice";
        }
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 100);
  if (!HasFailure()) std::filesystem::remove_all(dir);
}

// One inductor of Q 100 as the series part of an L section from 12.5 to 50
// ohm: the input is 12.5 ohm plus the coil's X/Q, so the loss is exactly
// 20 log10(1 + Qn / (2 Qu)) (about 10 log10(1 + Qn / Qu)).
TEST(MatchLosses, OneInductorOfQ100AgreesWithTheClosedForm) {
  const auto r = testing::rfdesk({"match", "--fo", "7.1", "--source", "12.5", "--load", "50", "--part-q", "L1=100",
                                  "--format", "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const double qn = std::sqrt(50 / 12.5 - 1);
  const double want = 20 * std::log10(1 + qn / 200);
  const std::string key = "\"l-lowpass-series-first_lossy_insertion_loss_db\": ";
  const auto at = r.out.find(key);
  ASSERT_NE(at, std::string::npos) << r.out;
  EXPECT_NEAR(std::stod(r.out.substr(at + key.size())), want, 2e-6);
  // The capacitor stays ideal; its row says so, and it dissipates nothing.
  EXPECT_NE(r.out.find("\"q\": \"ideal\""), std::string::npos);
}

}  // namespace
}  // namespace rfdesk

namespace rfdesk {
namespace {

// ngspice's vp(out) and vdb(out) for each point.
std::vector<std::array<double, 3>> ngspice_points(const std::string& cir) {
  std::istringstream in(run_command("ngspice -b '" + cir + "' 2>/dev/null"));
  std::vector<std::array<double, 3>> rows;
  for (std::string line; std::getline(in, line);) {
    std::istringstream l(line);
    int index;
    double f, vdb, vp;
    if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
    if (l >> index >> f >> vdb >> vp) rows.push_back({f, vdb, vp});
  }
  return rows;
}

// The other subcommands' networks take real parts too, and the group delay
// column is the slope of ngspice's phase.
TEST(NetworkLosses, LossyWidebandLadderAndGroupDelayAgreeWithNgspice) {
  if (run_command("ngspice --version 2>/dev/null").empty()) GTEST_SKIP() << "ngspice is not installed";
  const auto dir = testing::scratch("lossy_wideband");
  const std::string cir = (dir / "w.cir").string();
  const auto r = testing::rfdesk_sweep({"wideband", "--f1", "10", "--f2", "20", "--rh", "50", "--rl", "12.5", "--order", "8",
                                  "--q-inductor", "80", "--q-capacitor", "300", "--part-q", "LS1=40", "--sweep",
                                  "14:14.02:3", "--spice", cir, "--format", "csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto rows = sweep_rows(r.out);
  const auto sim = ngspice_points(cir);
  ASSERT_EQ(sim.size(), 3u);
  ASSERT_EQ(rows.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(-sim[k][1], rows[k].loss, 1e-4);
  EXPECT_GT(rows[1].loss, 0.05);  // an ideal ladder loses about nothing in its band
  // The middle row's delay against the phase slope over +-10 kHz.
  std::istringstream in(r.out);
  std::string line;
  std::getline(in, line);
  std::getline(in, line);
  std::getline(in, line);
  const double delay_ns = std::stod(line.substr(line.find_last_of(',') + 1));
  const double slope_ns = -(sim[2][2] - sim[0][2]) / (2 * std::numbers::pi * 0.02e6) * 1e9;
  EXPECT_NEAR(delay_ns, slope_ns, 1e-3 * std::fabs(slope_ns));
  EXPECT_GT(delay_ns, 1);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rfdesk
