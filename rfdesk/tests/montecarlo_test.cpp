// SPDX-License-Identifier: MIT
// The Monte Carlo over part tolerances: the tolerance syntax, a generator that
// repeats on every platform, percentiles against an independent run of
// 100 000 trials, and the yields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <nlohmann/json.hpp>

#include "rfdesk/match.h"
#include "rfdesk/montecarlo.h"
#include "run_rfdesk.h"

namespace rfdesk {
namespace {

using testing::rfdesk;

TEST(MonteCarlo, ToleranceSyntaxGivesEachPartItsFigure) {
  const Tolerances t = parse_tolerances("5%,L=2%,C1=0.5%");
  const Element l1{"L1", Place::Series, Kind::L, 1e-6}, c1{"C1", Place::Shunt, Kind::C, 1e-9},
      c2{"C2", Place::Shunt, Kind::C, 1e-9}, r1{"R1", Place::Series, Kind::R, 50};
  EXPECT_DOUBLE_EQ(tolerance_of(l1, t), 0.02);   // its kind
  EXPECT_DOUBLE_EQ(tolerance_of(c1, t), 0.005);  // its own
  EXPECT_DOUBLE_EQ(tolerance_of(c2, t), 0.05);   // every part
  EXPECT_DOUBLE_EQ(tolerance_of(r1, parse_tolerances("C=1%")), 0.0);
  for (const char* bad : {"", "5", "5 %", "x%", "L=", "=5%", "100%", "-1%", "5%,5%", "L=1%,L=2%", "C1=1%,C1=2%"})
    EXPECT_THROW(parse_tolerances(bad), std::invalid_argument) << bad;
}

TEST(MonteCarlo, TheGeneratorIsTheStandardsTwisterOnEveryPlatform) {
  // The standard fixes the 10 000th output of a default-seeded mt19937_64.
  Draws d(5489);
  for (int i = 0; i < 9999; ++i) d.uniform();
  EXPECT_EQ(d.uniform(), static_cast<double>(9981545732273789042ULL >> 11) * 0x1.0p-53);
}

TEST(MonteCarlo, TheSameSeedGivesTheSameFiguresAndAnotherSeedOthers) {
  auto run = [](const char* seed) {
    return rfdesk({"match", "--fo", "14.2", "--source", "50", "--load", "12.5-j30", "--topology", "pi", "--tolerance",
                   "5%", "--trials", "300", "--seed", seed, "--sweep", "13:15:5", "--limit-vswr", "1.2", "--format",
                   "json"});
  };
  const auto a = run("42"), b = run("42"), c = run("43");
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
  const auto ja = nlohmann::json::parse(a.out), jc = nlohmann::json::parse(c.out);
  EXPECT_NE(ja["pi-highpass_monte_carlo"], jc["pi-highpass_monte_carlo"]);
  EXPECT_NE(ja["pi-highpass_monte_carlo"][0]["p5"], ja["pi-highpass_monte_carlo"][0]["p95"]);
}

// --- an independent run ----------------------------------------------------------

// SplitMix64: another generator than the program's.
struct SplitMix {
  std::uint64_t s;
  double next() {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
  }
};

struct Figures {
  double loss_dB, vswr;
};

// Load current 1 A, walked back to the source: the loss against the power the
// source could give, and the mismatch against its conjugate.
Figures analyse(const std::vector<Element>& parts, const std::vector<double>& esr, std::complex<double> zs,
                std::complex<double> zl, double f_MHz) {
  const double w = 2 * std::numbers::pi * f_MHz * 1e6;
  std::complex<double> v = zl, i = 1;
  for (std::size_t k = parts.size(); k-- > 0;) {
    const Element& e = parts[k];
    const std::complex<double> z =
        e.kind == Kind::L ? std::complex<double>{esr[k], w * e.value} : std::complex<double>{esr[k], -1 / (w * e.value)};
    if (e.place == Place::Series)
      v += i * z;
    else
      i += v / z;
  }
  const std::complex<double> zin = v / i, vs = v + i * zs;
  const double p_load = 0.5 * zl.real(), p_avail = std::norm(vs) / (8 * zs.real());
  const double gamma = std::abs((zin - std::conj(zs)) / (zin + zs));
  return {10 * std::log10(p_avail / p_load), (1 + gamma) / (1 - gamma)};
}

TEST(MonteCarlo, PercentilesFallInsideTheBinomialIntervalOfAnIndependentRun) {
  MatchRequest req;
  req.fo_MHz = 14.2;
  req.source = {50, 10};
  req.load = {12.5, -30};
  req.want_l = false;
  req.want_pi = true;
  req.q = 4;
  const MatchResult m = design_match(req);
  ASSERT_FALSE(m.networks.empty());
  Network net = m.networks.front().net;
  net.name = "pi";
  // Lossy inductors: X/Q at FO, scaled with the drawn value.
  const double w = 2 * std::numbers::pi * req.fo_MHz * 1e6;
  for (Element& e : net.elements)
    if (e.kind == Kind::L) e.loss_ohm = w * e.value / 120;
  const Tolerances tol = parse_tolerances("C=5%,L=10%");

  const int n = 4000, reference = 100000;
  const MonteCarlo mc = run_monte_carlo(net, tol, n, 2027, req.fo_MHz, {req.fo_MHz, req.fo_MHz, 1}, {});
  std::vector<double> tool_loss, tool_vswr;
  for (const TrialFigures& f : mc.figures) tool_loss.push_back(f.loss_fo_dB), tool_vswr.push_back(f.vswr_fo);

  SplitMix g{99};
  std::vector<double> ref_loss, ref_vswr;
  for (int k = 0; k < reference; ++k) {
    std::vector<Element> parts = net.elements;
    std::vector<double> esr;
    for (Element& e : parts) {
      const double t = e.kind == Kind::L ? 0.10 : 0.05;
      const double nominal = e.value;
      e.value = nominal * (1 + t * (2 * g.next() - 1));
      esr.push_back(e.kind == Kind::L ? w * e.value / 120 : 0);
    }
    const Figures f = analyse(parts, esr, req.source, req.load, req.fo_MHz);
    ref_loss.push_back(f.loss_dB), ref_vswr.push_back(f.vswr);
  }
  std::sort(ref_loss.begin(), ref_loss.end());
  std::sort(ref_vswr.begin(), ref_vswr.end());
  auto cdf = [](const std::vector<double>& sorted, double x) {
    return static_cast<double>(std::upper_bound(sorted.begin(), sorted.end(), x) - sorted.begin()) / sorted.size();
  };
  for (double p : {5.0, 50.0, 95.0}) {
    const double q = p / 100;
    // The share of the reference below the program's percentile is that of n
    // draws: binomial, with the reference's own spread added; 4.5 sigma.
    const double sigma = std::sqrt(q * (1 - q) / n) + std::sqrt(q * (1 - q) / reference);
    EXPECT_NEAR(cdf(ref_loss, percentile(tool_loss, p)), q, 4.5 * sigma) << "loss p" << p;
    EXPECT_NEAR(cdf(ref_vswr, percentile(tool_vswr, p)), q, 4.5 * sigma) << "vswr p" << p;
  }
  // The spread is not nothing: a network that ignored the tolerances passes
  // the percentile check only at the nominal point.
  EXPECT_GT(percentile(tool_vswr, 95) - percentile(tool_vswr, 5), 0.05);
}

TEST(MonteCarlo, TheYieldCountsTheTrialsAtOrBelowTheSpec) {
  MatchRequest req;
  req.fo_MHz = 7;
  req.source = {50};
  req.load = {200, 40};
  const Network net = design_match(req).networks.front().net;
  const Tolerances tol = parse_tolerances("5%");
  const MonteCarlo free = run_monte_carlo(net, tol, 1000, 5, 7, {7, 7, 1}, {});
  std::vector<double> vswr;
  for (const TrialFigures& f : free.figures) vswr.push_back(f.max_vswr);
  // The interpolated 95th percentile of 1000 lies between the 950th and the
  // 951st smallest: 950 trials meet it.
  const double p95 = percentile(vswr, 95);
  EXPECT_EQ(run_monte_carlo(net, tol, 1000, 5, 7, {7, 7, 1}, Limits{p95, {}}).passed, 950);
  EXPECT_EQ(run_monte_carlo(net, tol, 1000, 5, 7, {7, 7, 1}, Limits{vswr[499], {}}).passed, 500);
}

TEST(MonteCarlo, YieldTable) {
  struct Case {
    std::vector<std::string> more;
    const char* key;
    double yield;
  } cases[] = {
      // No tolerance: the nominal design alone decides, all or nothing.
      {{"--tolerance", "0%", "--limit-vswr", "1.01"}, "l-lowpass-shunt-first_yield_percent", 100},
      {{"--tolerance", "0%", "--limit-vswr", "1.1", "--e-series", "E12"}, "l-lowpass-shunt-first_yield_percent", 0},
      {{"--tolerance", "0%", "--limit-vswr", "1.15", "--e-series", "E12"}, "l-lowpass-shunt-first_yield_percent", 100},
      // A limit every trial meets, and one none meets.
      {{"--tolerance", "10%", "--limit-vswr", "3"}, "l-lowpass-shunt-first_yield_percent", 100},
      {{"--tolerance", "10%", "--limit-loss", "0", "--q-inductor", "50"}, "l-lowpass-shunt-first_yield_percent", 0},
      // Both limits: the loss one fails every trial.
      {{"--tolerance", "1%", "--limit-vswr", "3", "--limit-loss", "0.01", "--q-inductor", "20"},
       "l-lowpass-shunt-first_yield_percent", 0},
      // Across a sweep the band's edges are far from matched.
      {{"--tolerance", "0%", "--limit-vswr", "2", "--sweep", "5:30:11"}, "l-lowpass-shunt-first_yield_percent", 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"match", "--fo", "14.2", "--source", "50", "--load", "12.5-j30", "--format", "json"};
    args.insert(args.end(), c.more.begin(), c.more.end());
    const auto r = rfdesk(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    ASSERT_TRUE(j.contains(c.key)) << r.out;
    EXPECT_DOUBLE_EQ(j[c.key].get<double>(), c.yield) << c.more[1] << " " << c.more[3];
  }
}

TEST(MonteCarlo, BadUsageIsExitTwo) {
  struct Case {
    std::vector<std::string> more;
    const char* says;
  } cases[] = {
      {{"--tolerance", "5"}, "--tolerance: wants a percentage"},
      {{"--tolerance", "L9=5%"}, "no part is labelled L9"},
      {{"--trials", "100"}, "need --tolerance"},
      {{"--limit-vswr", "2"}, "need --tolerance"},
      {{"--tolerance", "5%", "--trials", "-3"}, "--trials wants"},
      {{"--tolerance", "5%", "--limit-vswr", "0.5"}, "--limit-vswr must be 1 or more"},
      {{"--tolerance", "5%", "--limit-loss", "-1"}, "--limit-loss must not be negative"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"match", "--fo", "14.2", "--source", "50", "--load", "12.5-j30"};
    args.insert(args.end(), c.more.begin(), c.more.end());
    const auto r = rfdesk(args);
    EXPECT_EQ(r.status, 2) << c.more[0];
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

TEST(MonteCarlo, EveryNetworkCommandRunsIt) {
  const auto r = rfdesk({"wideband", "--f1", "10", "--f2", "20", "--rh", "50", "--rl", "12.5", "--order", "4",
                         "--tolerance", "2%", "--trials", "200", "--limit-vswr", "1.5", "--format", "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  ASSERT_TRUE(j.contains("monte_carlo")) << r.out;
  const double y = j["yield_percent"].get<double>();
  EXPECT_GT(y, 0);
  EXPECT_LE(y, 100);
  const auto a = rfdesk({"atten", "--db", "10", "--zi", "50", "--zo", "50", "--tolerance", "R=1%", "--trials", "100",
                         "--format", "json"});
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_NE(a.out.find("monte_carlo"), std::string::npos);
}

}  // namespace
}  // namespace rfdesk
