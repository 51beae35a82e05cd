// SPDX-License-Identifier: MIT
// The two-port analysis against circuits whose answers are known by hand, and
// the E-series rounding.
#include <gtest/gtest.h>

#include <cmath>

#include "rfdesk/eseries.h"
#include "rfdesk/network.h"

namespace rfdesk {
namespace {

Network pad(std::vector<Element> e, double zs = 50, double zl = 50) {
  Network n;
  n.name = "test";
  n.source_ohm = zs;
  n.load_ohm = zl;
  n.elements = std::move(e);
  n.band_low_MHz = n.band_high_MHz = 1;
  return n;
}

TEST(TwoPortAnalysis, ResistiveCircuitsGiveTheirTextbookFigures) {
  struct Case {
    const char* name;
    Network net;
    double loss_dB, vswr;
    cplx z_in, z_out;
  };
  const Case cases[] = {
      // 50 ohm in series between 50 ohm ports: the load gets 2/3 of the voltage it
      // would get matched, 20 log 1.5 dB down; the source sees 100 ohm.
      {"series_50", pad({{"R", Place::Series, Kind::R, 50}}), 20 * std::log10(1.5), 2, {100, 0}, {100, 0}},
      {"shunt_50", pad({{"R", Place::Shunt, Kind::R, 50}}), 20 * std::log10(1.5), 2, {25, 0}, {25, 0}},
      // The 10 dB pad between 50 ohm ports, from its textbook resistors.
      {"tee_10dB",
       pad({{"R1", Place::Series, Kind::R, 25.9747}, {"R3", Place::Shunt, Kind::R, 35.1364},
            {"R2", Place::Series, Kind::R, 25.9747}}),
       10.0, 1.0, {50, 0}, {50, 0}},
      // Nothing between 50 and 12.5 ohm: the mismatch loss of a 4:1 step.
      {"bare_4_to_1", pad({}, 50, 12.5), -10 * std::log10(1 - 0.36), 4, {12.5, 0}, {50, 0}},
  };
  for (const Case& c : cases) {
    const Response r = respond(c.net, 10);
    EXPECT_NEAR(r.insertion_loss_dB, c.loss_dB, 1e-4) << c.name;
    EXPECT_NEAR(r.vswr, c.vswr, 1e-4) << c.name;
    EXPECT_NEAR(std::abs(r.z_in - c.z_in), 0, 1e-3) << c.name << " z_in " << r.z_in;
    EXPECT_NEAR(std::abs(r.z_out - c.z_out), 0, 1e-3) << c.name << " z_out " << r.z_out;
  }
}

TEST(TwoPortAnalysis, AnLMatchIsPerfectAtItsFrequencyOnly) {
  // 50 to 200 ohm at 10 MHz: Q = sqrt(3); series L of Q*50 ohm, shunt C of
  // 200/Q ohm at the 200 ohm side.
  const double w = 2 * M_PI * 10e6, Q = std::sqrt(3.0);
  const Network net = pad({{"L", Place::Series, Kind::L, Q * 50 / w}, {"C", Place::Shunt, Kind::C, Q / (200 * w)}}, 50, 200);
  const Response at = respond(net, 10);
  EXPECT_NEAR(at.insertion_loss_dB, 0, 1e-9);
  EXPECT_NEAR(at.z_in.real(), 50, 1e-6);
  EXPECT_NEAR(at.z_in.imag(), 0, 1e-6);
  EXPECT_NEAR(at.z_out.real(), 200, 1e-6);
  // A lossless network passes what it does not reflect, either way round.
  for (double f : {3.0, 10.0, 31.0}) {
    const Response r = respond(net, f);
    EXPECT_NEAR(std::norm(r.s.S11) + std::norm(r.s.S21), 1, 1e-12) << f;
    EXPECT_NEAR(std::abs(r.s.S21 - r.s.S12), 0, 1e-12) << f;
    EXPECT_NEAR(std::abs(r.s.S11), std::abs(r.s.S22), 1e-12) << f;
  }
  EXPECT_GT(respond(net, 20).insertion_loss_dB, 0.5);
}

TEST(TwoPortAnalysis, StressFollowsThePowerIntoTheLoad) {
  // Matched L network at 100 W into 200 ohm: 141.4 V peak across the load and
  // the shunt C, 1 A peak through the load; the series L carries the source's
  // current, 2 A peak for 100 W into 50 ohm.
  const double w = 2 * M_PI * 10e6, Q = std::sqrt(3.0);
  const Network net = pad({{"L", Place::Series, Kind::L, Q * 50 / w}, {"C", Place::Shunt, Kind::C, Q / (200 * w)}}, 50, 200);
  const auto s = element_stress(net, 10, 100);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_NEAR(s[1].volts_peak, std::sqrt(2 * 100 * 200.0), 1e-6);
  EXPECT_NEAR(s[1].amps_peak, std::sqrt(2 * 100 * 200.0) / (200 / Q), 1e-6);
  EXPECT_NEAR(s[0].amps_peak, 2, 1e-6);
  EXPECT_NEAR(s[0].volts_peak, 2 * Q * 50, 1e-6);
}

TEST(Sweep, ParsesItsTextAndRefusesBadOnes) {
  const SweepSpec s = parse_sweep("1:30:30");
  EXPECT_EQ(s.points, 30);
  EXPECT_DOUBLE_EQ(s.at(0), 1);
  EXPECT_DOUBLE_EQ(s.at(29), 30);
  // Downwards: the same points from the lowest frequency up.
  const SweepSpec d = parse_sweep("30:1:30");
  EXPECT_EQ(d.f1, 1);
  EXPECT_EQ(d.f2, 30);
  EXPECT_EQ(d.points, 30);
  EXPECT_EQ(parse_sweep("1:2:1000000").points, 1000000);
  EXPECT_EQ(parse_sweep("1000:1000.004:5").at(1), 1000.001);
  for (const char* bad : {"", "1:2", "1:2:", "a:2:3", "1:2:3x", "0:10:5", "1:10:0", "-1:10:5", "1:2:3:4",
                          // one point, or all at one frequency, is no sweep
                          "7:7:1", "5:30:1", "10:10:5",
                          // frequencies beyond any: infinite, not a number, past 1e12 MHz
                          "1:inf:5", "nan:2:3", "1:1e300:3",
                          // counts that are negative, not whole, or past the limit, even past a long
                          "1:2:-3", "1:2:1e3", "1:2:2.5", "1:2:1000001", "1:2:99999999999999999999",
                          // points closer than the files' digits can tell apart
                          "1000:1000.0000001:1000"})
    EXPECT_THROW(parse_sweep(bad), std::invalid_argument) << bad;
}

TEST(ESeries, RoundsToTheNearestValueByRatio) {
  struct Case {
    const char* series;
    double v, want;
  };
  const Case cases[] = {
      {"E12", 223.546e-12, 220e-12}, {"E12", 250.272e-9, 270e-9}, {"E12", 906.491e-12, 1e-9},
      {"E12", 1.095, 1.0},           {"E12", 1.1, 1.2},           // 1.1 is nearer 1.2 by ratio
      {"E12", 8.9, 8.2},             {"E12", 9.1, 10},            {"E12", 0.047, 0.047},
      {"E24", 223.546e-12, 220e-12}, {"E24", 250.272e-9, 240e-9}, {"E24", 9.6, 10},
      {"E24", 35.1364, 36},          {"E96", 25.9747, 26.1},      {"E96", 35.1364, 34.8},
      {"E96", 316.284e-9, 316e-9},   {"E96", 9.9, 10},            {"E96", 1e-9, 1e-9},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(nearest_standard(c.v, e_series_values(c.series)) / c.want, 1, 1e-9) << c.series << " " << c.v;
  EXPECT_EQ(e_series_values("E12").size(), 12u);
  EXPECT_EQ(e_series_values("E24").size(), 24u);
  ASSERT_EQ(e_series_values("E96").size(), 96u);
  // E96 is 10^(i/96) to three figures.
  for (int i = 0; i < 96; ++i)
    EXPECT_NEAR(e_series_values("E96")[i], std::round(100 * std::pow(10, i / 96.0)) / 100, 1e-9) << i;
  EXPECT_TRUE(e_series_values("E6").empty());
}

}  // namespace
}  // namespace rfdesk
