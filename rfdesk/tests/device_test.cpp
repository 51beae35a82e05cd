// SPDX-License-Identifier: MIT
// The device figures on random two-ports against scikit-rf's K and the
// textbook forms written out here, the circles by the gains on them, and the
// matching networks by the gain of the whole amplifier.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "external_tools.h"
#include "rfdesk/device.h"
#include "rfdesk/touchstone_reader.h"
#include "run_rfdesk.h"

namespace rfdesk {
namespace {

// S11, S12, S21, S22 over passive and active, stable and unstable devices.
std::vector<Mat2> random_devices(int n) {
  // The engine starts from a constant seed on each call, so within one build the same n gives the
  // same devices and "device 17" in a trace is the same two-port in each test. Adding, removing or
  // reordering draws changes the whole sample, and with it the counts the tests ask for.
  std::mt19937_64 rng(300);
  // Reflections reach 1.15, so some ports return more than they receive and factors such as 1 -
  // |S11|^2 turn negative. The transmission ranges all start above zero, which keeps the divisions
  // by |S12| |S21| finite: the smallest product is 0.01 * 0.01 = 1e-4.
  std::uniform_real_distribution<double> ang(-M_PI, M_PI), refl(0.02, 1.15), fwd(0.2, 8), rev(0.002, 0.3),
      passive(0.01, 0.6);
  std::vector<Mat2> v;
  for (int i = 0; i < n; ++i) {
    // One device in five, 60 of 300, draws S12 and S21 from the same small range; the others get a
    // strong S21 and a weak S12.
    const bool pass = i % 5 == 0;
    v.push_back({std::polar(refl(rng), ang(rng)), std::polar(pass ? passive(rng) : rev(rng), ang(rng)),
                 std::polar(pass ? passive(rng) : fwd(rng), ang(rng)), std::polar(refl(rng), ang(rng))});
  }
  return v;
}

// Gamma in and out, by the textbook.
cplx gamma_in(const Mat2& s, cplx gl) { return s[0] + s[1] * s[2] * gl / (1.0 - s[3] * gl); }
// The mirror of gamma_in: S11 and S22 trade places and the product S12 S21 stays. With gs = 0 it
// is S22 itself.
cplx gamma_out(const Mat2& s, cplx gs) { return s[3] + s[1] * s[2] * gs / (1.0 - s[0] * gs); }

TEST(DeviceFigures, AgreeWithScikitRfAndTheTextbookOnRandomTwoPorts) {
  const auto devices = random_devices(300);
  std::vector<double> skrf_k;
  // Without scikit-rf skrf_k stays empty and the comparison in the loop is left out; the textbook
  // checks still run.
  if (testing::have_skrf()) {
    const auto dir = testing::scratch("device_k");
    TwoPortData d;
    for (std::size_t i = 0; i < devices.size(); ++i) {
      // The frequencies, 1 MHz upward in 1 MHz steps, only keep the rows in order, so that line i
      // of the script's output belongs to device i.
      d.f_Hz.push_back(1e6 * (i + 1));
      d.data.push_back(devices[i]);
    }
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before python opens it. The same holds for the script below.
    std::ofstream(dir / "d.s2p") << touchstone_text(d, 1);
    std::ofstream(dir / "k.py") << R"(
import sys, warnings
warnings.filterwarnings('ignore')
import numpy as np
if not hasattr(np, 'complex'): np.complex = complex
import skrf
for k in skrf.Network(sys.argv[1]).stability: print('%.17g' % k)
)";
    // Standard error is merged in and number_lines drops whatever is not numbers, so a script that
    // breaks off shows up as a wrong count in the assertion that follows.
    for (const auto& row : testing::number_lines(testing::run_command(
             "/usr/bin/python3 '" + (dir / "k.py").string() + "' '" + (dir / "d.s2p").string() + "' 2>&1")))
      skrf_k.push_back(row[0]);
    ASSERT_EQ(skrf_k.size(), devices.size());
    std::filesystem::remove_all(dir);
  }
  // These tallies show at the end that the sample reached the interesting cases; without them a
  // change of the random ranges could leave the stability branches untested.
  int stable = 0, unstable = 0, k_above_1 = 0;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    SCOPED_TRACE("device " + std::to_string(i));
    const Mat2& s = devices[i];
    const DeviceFigures f = device_figures(s);
    const double a11 = std::abs(s[0]), a22 = std::abs(s[3]), p = std::abs(s[1]) * std::abs(s[2]);
    const cplx delta = s[0] * s[3] - s[1] * s[2];
    const double k = (1 - a11 * a11 - a22 * a22 + std::norm(delta)) / (2 * p);
    // The tolerance is absolute up to |K| = 1 and relative above it, as K grows large when S12 S21
    // is small.
    EXPECT_NEAR(f.k, k, 1e-12 * std::max(1.0, std::fabs(k)));
    if (!skrf_k.empty()) {
      EXPECT_NEAR(f.k, skrf_k[i], 1e-12 * std::max(1.0, std::fabs(k)));
    }
    EXPECT_NEAR(std::abs(f.delta), std::abs(delta), 1e-14);
    const double mu = (1 - a11 * a11) / (std::abs(s[3] - delta * std::conj(s[0])) + p);
    const double mu2 = (1 - a22 * a22) / (std::abs(s[0] - delta * std::conj(s[3])) + p);
    EXPECT_NEAR(f.mu, mu, 1e-12 * std::max(1.0, std::fabs(mu)));
    EXPECT_NEAR(f.mu_prime, mu2, 1e-12 * std::max(1.0, std::fabs(mu2)));
    // Edwards and Sinsky: mu > 1 alone, or K > 1 with |delta| < 1.
    const bool textbook_stable = k > 1 && std::abs(delta) < 1;
    EXPECT_EQ(f.unconditionally_stable, textbook_stable);
    // The two mu factors look from opposite ports and differ in value, but must fall on the same
    // side of 1.
    EXPECT_EQ(mu > 1, mu2 > 1);
    EXPECT_NEAR(f.msg, std::abs(s[2]) / std::abs(s[1]), 1e-12 * f.msg);
    // The MAG depends on K alone, while the matching reflections further down also need |delta| <
    // 1. A device with K > 1 and |delta| > 1 therefore has a mag and no gamma_s.
    ASSERT_EQ(f.mag.has_value(), k > 1);
    if (k > 1) {
      // K - sqrt(K^2 - 1) cancels at large K: worked in long double.
      const long double kl = k;
      // For K = 1.25 the root is 0.75 and the factor 0.5, so the MAG lies 3 dB under the MSG. At K
      // = 1e4 the factor is about 5e-5, the difference of two numbers near 1e4, which costs a
      // double some eight digits.
      const double mag = static_cast<double>(std::abs(s[2] / s[1]) * (kl - std::sqrt(kl * kl - 1)));
      EXPECT_NEAR(*f.mag, mag, 1e-12 * mag);
    }
    ++(textbook_stable ? stable : unstable);
    k_above_1 += k > 1;
    ASSERT_EQ(f.gamma_s.has_value(), textbook_stable);
    if (textbook_stable) {
      // A simultaneous conjugate match: each side sees the other's conjugate, and gives the MAG.
      const cplx gs = *f.gamma_s, gl = *f.gamma_l;
      EXPECT_LT(std::abs(gs), 1);
      EXPECT_LT(std::abs(gl), 1);
      EXPECT_LE(std::abs(gs - std::conj(gamma_in(s, gl))), 1e-9);
      EXPECT_LE(std::abs(gl - std::conj(gamma_out(s, gs))), 1e-9);
      // The gain between arbitrary terminations, with the feedback term S12 S21 gs gl kept in the
      // denominator. It is worked from S alone, so it checks both f.mag and the library's
      // transducer_gain.
      const double gt = (1 - std::norm(gs)) * std::norm(s[2]) * (1 - std::norm(gl)) /
                        std::norm((1.0 - s[0] * gs) * (1.0 - s[3] * gl) - s[1] * s[2] * gs * gl);
      EXPECT_NEAR(gt, *f.mag, 1e-9 * *f.mag);
      EXPECT_NEAR(transducer_gain(s, gs, gl), gt, 1e-9 * gt);
    }
    // The figure is signed: it is negative when just one of |S11| and |S22| exceeds 1, hence the
    // fabs in the tolerance.
    const double u = std::abs(s[0] * s[1] * s[2] * s[3]) / ((1 - a11 * a11) * (1 - a22 * a22));
    EXPECT_NEAR(f.u, u, 1e-12 * std::fabs(u));
  }
  // The sample covers both kinds, and K > 1 with |delta| > 1.
  EXPECT_GT(stable, 20);
  EXPECT_GT(unstable, 20);
  EXPECT_GT(k_above_1, stable);
}

TEST(DeviceFigures, CirclesHoldTheirGainsAndStableSides) {
  const auto devices = random_devices(300);
  for (std::size_t i = 0; i < devices.size(); ++i) {
    SCOPED_TRACE("device " + std::to_string(i));
    const Mat2& s = devices[i];
    // On the output stability circle |Gamma in| = 1; the stable side has |Gamma in| < 1.
    for (bool output : {true, false}) {
      const StabilityCircle c = output ? output_stability_circle(s) : input_stability_circle(s);
      // The output circle lies in the plane of the load, so its points go through gamma_in; the
      // input circle lies in the plane of the source and goes through gamma_out.
      auto edge = [&](cplx g) { return std::abs(output ? gamma_in(s, g) : gamma_out(s, g)); };
      // Three distinct points fix a circle, so hitting |Gamma| = 1 at three angles settles both
      // centre and radius.
      for (double t : {0.3, 2.1, 4.4}) {
        const cplx on = c.circle.centre + std::polar(c.circle.radius, t);
        EXPECT_NEAR(edge(on), 1, 1e-6);
        // A point half way out from the centre is clear of the edge, so the comparison with 1
        // tells which side is stable without hanging on rounding.
        const cplx inside = c.circle.centre + std::polar(0.5 * c.circle.radius, t);
        EXPECT_EQ(edge(inside) < 1, c.stable_inside) << (output ? "output" : "input");
      }
    }
    const DeviceFigures fig = device_figures(s);
    if (fig.unconditionally_stable) {
      // Above the MAG no termination gives the gain; at it the circle is a point.
      EXPECT_FALSE(available_gain_circle(s, *fig.mag * 1.001));
      EXPECT_FALSE(operating_gain_circle(s, *fig.mag * 1.001));
      // With K > 1 the MAG is never above the MSG, so four times the MSG is out of reach too.
      EXPECT_FALSE(available_gain_circle(s, fig.msg * 4));
      // Slightly under the MAG, since rounding could put the exact value on either side of the
      // limit. Near a maximum the radius goes with the root of the shortfall, here about 3e-5 for
      // 1e-9, well within the 1e-3 allowed.
      const auto at_mag = available_gain_circle(s, *fig.mag * (1 - 1e-9));
      ASSERT_TRUE(at_mag);
      EXPECT_LE(std::abs(at_mag->centre - *fig.gamma_s), 1e-3);
      EXPECT_LE(at_mag->radius, 1e-3);
    }
    // Power ratios of 1, 3.98 and 15.8. A level the device cannot give returns no circle and is
    // passed over.
    for (double level_db : {0.0, 6.0, 12.0}) {
      const double g = std::pow(10, level_db / 10);
      if (const auto c = available_gain_circle(s, g)) {
        for (double t : {0.1, 1.7, 3.9}) {
          const cplx gs = c->centre + std::polar(c->radius, t);
          // Available gain assumes the load is matched to Gamma out, so only gs enters. A circle
          // may run outside |gs| = 1; the gain is positive there only where 1 - |Gamma out|^2 is
          // negative as well.
          const double ga = (1 - std::norm(gs)) * std::norm(s[2]) /
                            (std::norm(1.0 - s[0] * gs) * (1 - std::norm(gamma_out(s, gs))));
          EXPECT_NEAR(ga, g, 1e-7 * g) << level_db << " dB available";
        }
      }
      if (const auto c = operating_gain_circle(s, g)) {
        for (double t : {0.1, 1.7, 3.9}) {
          const cplx gl = c->centre + std::polar(c->radius, t);
          // The counterpart for the load: power delivered over power entering the input, so the
          // source drops out.
          const double gp = (1 - std::norm(gl)) * std::norm(s[2]) /
                            (std::norm(1.0 - s[3] * gl) * (1 - std::norm(gamma_in(s, gl))));
          EXPECT_NEAR(gp, g, 1e-7 * g) << level_db << " dB operating";
        }
      }
    }
  }
}

TEST(DeviceMatch, TheMatchedAmplifierGivesTheMag) {
  const auto devices = random_devices(300);
  int checked = 0;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    const DeviceFigures f = device_figures(devices[i]);
    if (!f.gamma_s) continue;
    SCOPED_TRACE("device " + std::to_string(i));
    // The MAG belongs to the device alone, so a plain 50 ohm pair and a complex pair of
    // terminations must reach the same gain.
    for (const auto& [source, load] : {std::pair{cplx{50}, cplx{50}}, std::pair{cplx{25, -10}, cplx{75, 30}}}) {
      const MatchPlan plan = device_match_networks(devices[i], 400, source, load);
      ASSERT_FALSE(plan.input.empty());
      ASSERT_FALSE(plan.output.empty());
      // Each input network is tried with each output network: all inputs must present the same
      // source reflection and all outputs the same load reflection, so any pairing has to give the
      // MAG.
      for (const MatchNetwork& in : plan.input)
        for (const MatchNetwork& out : plan.output) {
          const double gt = cascaded_transducer_gain(in.net, devices[i], out.net, 400, source, load);
          EXPECT_NEAR(10 * std::log10(gt), 10 * std::log10(*f.mag), 1e-6) << in.tag << " / " << out.tag;
        }
      ++checked;
    }
  }
  // Two termination pairs count for each matched device, so this asks for at least 21 devices.
  EXPECT_GT(checked, 40);
}

// The amplifier as ngspice sees it at FO: the device as its Y block, each
// term a VCCS, the imaginary ones through a node that holds -j V (a 1 S
// source into 1/w farad), between the L networks and 50 ohm terminations.
std::string amplifier_netlist(const Network& in, const Mat2& s, const Network& out, double fo_MHz) {
  const double w = 2 * M_PI * fo_MHz * 1e6;
  std::ostringstream n;
  n.precision(17);
  n << "* matched amplifier\nVS src 0 DC 0 AC 2\nRS src n0 50\n";
  int node = 0, part = 0;
  // Walks a network from the current node: a series part leads to a new node and moves on, a shunt
  // part hangs from the current one. Both calls share node and part, so the output network
  // continues where the device ends and no part name repeats. Any kind other than L is written as
  // a capacitor, so the networks must hold only L and C.
  auto ladder = [&](const Network& net) {
    for (const Element& e : net.elements) {
      const std::string name = std::string(e.kind == Kind::L ? "L" : "C") + std::to_string(++part);
      if (e.place == Place::Series) {
        n << name << " n" << node << " n" << node + 1 << ' ' << e.value << "\n";
        ++node;
      } else {
        n << name << " n" << node << " 0 " << e.value << "\n";
      }
    }
  };
  ladder(in);
  // p1 takes the node where the input network ended before the increment makes a fresh one for
  // port 2, from which the output ladder starts.
  const int p1 = node, p2 = ++node;
  const Mat2 y = s_to(Param::Y, s, 50, 50);
  const int port[2] = {p1, p2};
  for (int j = 0; j < 2; ++j) {
    // The 1/w farad is -j ohm only at fo, so the netlist is valid at that one frequency. RX gives
    // node x a DC path, which the capacitor and the current source leave it without.
    n << "GX" << j << " 0 x" << j << " n" << port[j] << " 0 1\nCX" << j << " x" << j << " 0 " << 1 / w << "\nRX" << j
      << " x" << j << " 0 1e15\n";
  }
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      const cplx v = y[2 * i + j];
      n << "GR" << i << j << " n" << port[i] << " 0 n" << port[j] << " 0 " << v.real() << "\n";
      // The sign is turned because x holds -jV: a current of -B times -jV is the wanted jB V.
      n << "GI" << i << j << " n" << port[i] << " 0 x" << j << " 0 " << -v.imag() << "\n";
    }
  ladder(out);
  n << "RL n" << node << " 0 50\n.ac lin 1 " << fo_MHz * 1e6 << ' ' << fo_MHz * 1e6 << "\n";
  n << ".control\nset numdgt=12\nrun\nprint vdb(n" << node << ")\n.endc\n.end\n";
  return n.str();
}

TEST(DeviceMatch, TheMatchedAmplifierGivesTheMagInNgspice) {
  if (!testing::have("ngspice --version")) GTEST_SKIP() << "ngspice is not installed";
  const auto devices = random_devices(300);
  const auto dir = testing::scratch("device_ngspice");
  int checked = 0;
  // Stops after 12 matched devices to bound the number of ngspice runs; the check after the loop
  // makes sure the sample held that many.
  for (std::size_t i = 0; i < devices.size() && checked < 12; ++i) {
    const DeviceFigures f = device_figures(devices[i]);
    if (!f.gamma_s) continue;
    SCOPED_TRACE("device " + std::to_string(i));
    const MatchPlan plan = device_match_networks(devices[i], 400, 50, 50);
    ASSERT_FALSE(plan.input.empty());
    ASSERT_FALSE(plan.output.empty());
    const auto cir = dir / ("amp" + std::to_string(i) + ".cir");
    std::ofstream(cir) << amplifier_netlist(plan.input.back().net, devices[i], plan.output.front().net, 400);
    // With 2 V from 50 ohm into 50 ohm, |V(load)|^2 is the transducer gain.
    bool found = false;
    std::istringstream lines(testing::run_command("ngspice -b '" + cir.string() + "' 2>/dev/null"));
    for (std::string line; std::getline(lines, line);) {
      // One point: ngspice prints "vdb(nK) = value".
      double vdb;
      if (line.rfind("vdb(n", 0) == 0 && line.find('=') != std::string::npos &&
          std::sscanf(line.c_str() + line.find('=') + 1, "%lf", &vdb) == 1) {
        EXPECT_NEAR(vdb, 10 * std::log10(*f.mag), 1e-4);
        found = true;
      }
    }
    EXPECT_TRUE(found) << "ngspice printed nothing for " << cir;
    ++checked;
  }
  EXPECT_EQ(checked, 12);
  // After a failure the netlists stay on disk, so the failing amplifier can be run by hand.
  if (!HasFailure()) std::filesystem::remove_all(dir);
}

TEST(DeviceCommand, SampleFileTouchstoneAndInterpolation) {
  // The device file and its Touchstone export give the same figures.
  const std::string dat = testing::examples() + "/DATA/BFR91.DAT";
  const auto a = testing::rfdesk({"device", dat, "--format", "csv"});
  ASSERT_EQ(a.status, 0) << a.err;
  const auto dir = testing::scratch("device_cmd");
  const std::string s2p = (dir / "bfr91.s2p").string();
  ASSERT_EQ(testing::rfdesk({"touchstone", dat, "-o", s2p}).status, 0);
  const auto b = testing::rfdesk({"device", s2p, "--format", "csv"});
  ASSERT_EQ(b.status, 0) << b.err;
  const auto ra = testing::csv_row(a.out), rb = testing::csv_row(b.out);
  EXPECT_NEAR(std::stod(ra.at("k")), std::stod(rb.at("k")), 1e-6);
  EXPECT_EQ(ra.at("stability"), "potentially unstable: some passive terminations make it oscillate");
  // |S21| = 8.5 over |S12| = 0.06 is 141.7, or 21.5 dB.
  EXPECT_NEAR(std::stod(ra.at("msg_db")), 10 * std::log10(8.5 / 0.06), 1e-6);

  // Two frequencies: half way, linear in magnitude and angle.
  const std::string two = (dir / "two.s2p").string();
  // A two-port Touchstone row goes S11, S21, S12, S22, so S21 runs from 4 at 80 degrees to 2 at
  // 60. S11 runs from 170 to -170 degrees, 20 degrees apart across 180, where a plain average
  // would give 0.
  std::ofstream(two) << "# MHZ S MA R 50\n100 .2 170 4 80 .05 60 .3 -20\n200 .4 -170 2 60 .07 40 .5 -40\n";
  const auto mid = testing::rfdesk({"device", two, "--fo", "150", "--format", "csv"});
  ASSERT_EQ(mid.status, 0) << mid.err;
  const auto m = testing::csv_row(mid.out);
  EXPECT_NEAR(std::stod(m.at("s11_mag")), 0.3, 1e-9);
  EXPECT_NEAR(std::fabs(std::stod(m.at("s11_ang"))), 180, 1e-9);  // the shorter way round
  EXPECT_NEAR(std::stod(m.at("s21_ang")), 70, 1e-9);
  EXPECT_NE(m.at("interpolation").find("interpolated linearly in magnitude and in angle"), std::string::npos);
  // Without --fo each frequency of the file gets its own row.
  const auto each = testing::rfdesk({"device", two, "--gain-circles", "10,12", "--format", "csv"});
  ASSERT_EQ(each.status, 0) << each.err;
  EXPECT_EQ(testing::csv_row(each.out, 2).at("f_mhz"), "200");
  EXPECT_NE(testing::csv_row(each.out, 1).at("ga_12db_radius"), "");
  // A frequency beyond the file is refused; nothing is extrapolated.
  const auto outside = testing::rfdesk({"device", two, "--fo", "250"});
  EXPECT_EQ(outside.status, 1);
  EXPECT_NE(outside.err.find("outside the file's 100 to 200 MHz"), std::string::npos) << outside.err;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rfdesk
