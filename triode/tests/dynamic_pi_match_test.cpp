// SPDX-License-Identifier: MIT
// The PI input a dynamic re-analysis shows must match: with its components
// loaded by the tube's modelled cathode, it presents RS to the source. The
// check is a plain complex-impedance analysis of the shown components, apart
// from the search that found them.
#include <gtest/gtest.h>

#include <complex>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>

#include "calc_fixture.h"
#include "triode/dynamic_analysis.h"
#include "triode/networks.h"
#include "triode/operating_point.h"
#include "ui_test_support.h"

namespace triode {
namespace {

using Z = std::complex<double>;

Z shunt(Z a, Z b) { return a * b / (a + b); }

// |Gamma| against RS of the PI input as the network page shows it: RS drives
// C2 to ground, L1 in series, then at the cathode C1 (a capacitor, or the
// inductor it became), the cathode RFC, the tubes' cathode-to-grid
// capacitance and the cathode's input resistance RPAR, all to ground.
double pi_input_reflection(const Design& d) {
  const double w = d.OMEGA.dvalue() * 1e6;  // OMEGA is in Mrad/s
  const auto cap = [w](double pf) { return Z(0, -1 / (w * pf * 1e-12)); };
  const auto ind = [w](double uh) { return Z(0, w * uh * 1e-6); };

  Z cathode = shunt(Z(d.RPAR.dvalue(), 0), cap(d.CKGT.dvalue()));
  const double rfc = d.RFCV.dvalue();
  if (rfc != 0) cathode = shunt(cathode, rfc < 0 ? ind(-rfc) : cap(rfc));
  cathode = shunt(cathode, d.XPB.value() > 0 ? cap(d.C1PI.dvalue()) : ind(d.C1PI.dvalue()));
  const Z seen = shunt(cathode + ind(d.L1PI.dvalue()), cap(d.C2PI.dvalue()));
  const double rs = d.RS.dvalue();
  return std::abs((seen - rs) / (seen + rs));
}

// The search's own window: 2 % on the resistance, VSWR about 1.1.
constexpr double kMatched = 0.05;

Design designed(Design d, const TubeData& t) {
  testing::set_capacitances(d, t);
  EXPECT_EQ(operating_point(d, t).kind, OperatingPointResult::Kind::Done);
  input_network(d, CathodeRfc::Kept);
  output_network(d, PlateRfc::Designed, Rx::Kept);
  return d;
}

DynamicEnd reanalysed(Design& d, const TubeData& t, double PO, double FO) {
  d.reanalysed = true;
  d.PO = PO;
  d.FO = FO;
  d.OMEGA = FO != 0 ? Single(d.FO * kPI * 2) : d.OMEGA0;
  EXPECT_EQ(reanalysed_operating_point(d, t).kind, OperatingPointResult::Kind::Done);
  return fixed_component_analysis(d);
}

// Two 8877 designs where the input search once took a Q whose series arm is
// capacitive: C1 then added capacitance where it had to cancel it (|Gamma|
// 0.82 and 0.85). Each must now show a matched PI or say no Q matches.
TEST(DynamicPiMatch, EightyEightSeventySevenReproducers) {
  const TubeData t = testing::sample_tube("8877.TUB");
  struct Case {
    const char* what;
    Design d;
    double PO, FO;
  };
  Design w = testing::dialogue("W", "B");
  w.VDC = 3600;
  w.IBdc = 2.28;
  w.NT = 4;
  w.RL = 919.5;
  w.FO = 7.11;
  new_design_defaults(w);
  Design y = testing::dialogue("Y", "USER");
  y.user_choice = UserGiven::Bias;
  y.VBUSER = 13.1;
  y.VDC = 3200;
  y.VBmin = 241;
  y.NT = 4;
  y.RL = 671.8;
  y.FO = 28.6;
  new_design_defaults(y);
  const Case cases[] = {{"F4 3600 V 2.28 A B 4 tubes RL 919.5 FO 7.11, D 4410 W", w, 4410, 0},
                        {"F2 3200 V 241 V USER bias 13.1 4 tubes RL 671.8 FO 28.6, D 4820 W 27.92 MHz",
                         y, 4820, 27.92}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Design d = designed(c.d, t);
    ASSERT_LT(pi_input_reflection(d), kMatched) << "the design itself matches";
    const DynamicEnd end = reanalysed(d, t, c.PO, c.FO);
    if (end == DynamicEnd::InputBoundReached) continue;
    ASSERT_EQ(end, DynamicEnd::Done);
    EXPECT_LT(pi_input_reflection(d), kMatched) << "QIP " << d.QIP.dvalue();
  }
}

// The first reproducer typed as a user does: the PI shown after D is the one
// the re-analysis found, and it is not the false root's (QL 1.4).
TEST(DynamicPiMatch, NetworkPageAfterDynamicShowsTheMatchedPi) {
  using namespace triode_test;
  ScratchFolder dir;
  std::ifstream in(testing::example_path("8877.TUB"), std::ios::binary);
  dir.write("8877.TUB", std::string((std::istreambuf_iterator<char>(in)), {}));
  Keys k;
  open_tube(k, "8877");
  k.push_back(rf::key::f4);
  answer(k, "3600");
  answer(k, "2.28");
  k.push_back('B');
  answer(k, "4");
  answer(k, "919.5");
  answer(k, "7.11");
  k.push_back(rf::key::down);
  k.push_back(rf::key::tab);
  k.push_back('D');
  answer(k, "4410");
  k.push_back(rf::key::enter);
  k.push_back(rf::key::down);
  k.push_back(rf::key::tab);
  auto r = run_keys(k);
  const rf::Screen& s = r->screen();
  ASSERT_TRUE(screen_has(s, 1, 13, "  PI INPUT ")) << s.dump();

  // The same design through the computations, for the figures at full precision.
  const TubeData t = testing::sample_tube("8877.TUB");
  Design d = testing::dialogue("W", "B");
  d.VDC = 3600;
  d.IBdc = 2.28;
  d.NT = 4;
  d.RL = 919.5;
  d.FO = 7.11;
  new_design_defaults(d);
  d = designed(d, t);
  ASSERT_EQ(reanalysed(d, t, 4410, 0), DynamicEnd::Done);
  EXPECT_LT(pi_input_reflection(d), kMatched) << "QIP " << d.QIP.dvalue();

  const auto shown = [&s](int row, int col, int width) {
    double v = 0;
    std::istringstream(s.row_text(row, col, col + width - 1)) >> v;
    return v;
  };
  EXPECT_NEAR(shown(13, 16, 13), d.QIP.dvalue(), 0.051) << s.dump();
  EXPECT_NEAR(shown(5, 14, 13), d.C2PI.dvalue(), 0.0006) << s.dump();
  EXPECT_NEAR(shown(9, 14, 13), d.C1PI.dvalue(), 0.0006) << s.dump();
  EXPECT_NEAR(shown(7, 14, 13), d.L1PI.dvalue(), 0.0006) << s.dump();
}

// A seeded table of built amplifiers re-analysed at 40 to 100 % of their power
// and within 3 % of their frequency: every PI input shown matches RS, or the
// analysis ends on "no input Q matches".
TEST(DynamicPiMatch, RandomReanalysesShowOnlyMatchedPiInputs) {
  std::mt19937 gen(20270102);
  const auto uniform = [&gen](double a, double b) {
    return a + (b - a) * (static_cast<double>(gen()) / 4294967296.0);
  };
  const auto pick = [&gen](int n) { return static_cast<int>(gen() % static_cast<std::uint32_t>(n)); };
  const char* const files[] = {"3-500Z.TUB", "811A.TUB", "8877.TUB"};
  const char* const modes[] = {"Z", "Y", "WW", "W"};
  const char* const classes[] = {"C", "B", "AB1", "AB2", "USER"};
  TubeData tubes[3];
  for (int i = 0; i < 3; ++i) tubes[i] = testing::sample_tube(files[i]);

  int shown = 0, no_match = 0, other_end = 0;
  for (int candidate = 0; shown + no_match < 240 && candidate < 20000; ++candidate) {
    const int tube = pick(3);
    const TubeData& t = tubes[tube];
    Design d = testing::dialogue(modes[pick(4)], classes[pick(5)]);
    d.NT = 1 + pick(4);
    d.VDC = uniform(0.5, 0.95) * t.vdc_max.dvalue();
    d.VBmin = uniform(t.vmin_low.dvalue(), t.vmin_high.dvalue());
    d.PO = uniform(0.5, 2.0) * t.pd_max.dvalue() * d.NT.dvalue();
    d.IBdc = uniform(0.3, 1.2) * t.pd_max.dvalue() * d.NT.dvalue() / d.VDC.dvalue();
    d.RL = d.VDC.dvalue() / (d.IBdc.dvalue() * uniform(1.5, 2.2));
    if (d.class_code == OperatingClass::User) {
      if (pick(2) == 0) {
        d.user_choice = UserGiven::Angle;
        d.THETA = uniform(150, 260) / kDegreesPerRadian.dvalue();
      } else {
        d.user_choice = UserGiven::Bias;
        d.VBUSER = uniform(2, 60);
      }
    }
    d.FO = uniform(1.8, 30);
    new_design_defaults(d);
    testing::set_capacitances(d, t);
    const double PO_share = uniform(0.4, 1.0);
    const double FO_share = uniform(0.97, 1.03);
    const bool same_FO = pick(4) == 0;
    std::ostringstream what;
    what << files[tube] << " " << mode_name(d.mode) << " " << class_name(d.class_code) << " NT "
         << d.NT.dvalue() << " VDC " << d.VDC.dvalue() << " VM " << d.VBmin.dvalue() << " PO "
         << d.PO.dvalue() << " IB " << d.IBdc.dvalue() << " RL " << d.RL.dvalue() << " FO "
         << d.FO.dvalue();
    try {
      if (operating_point(d, t).kind != OperatingPointResult::Kind::Done) continue;
      input_network(d, CathodeRfc::Kept);
      output_network(d, PlateRfc::Designed, Rx::Kept);
    } catch (const rf::RunError&) {
      continue;  // the design itself ends on the error panel
    }
    d.reanalysed = true;
    d.PO = PO_share * d.PO.dvalue();
    d.FO = same_FO ? 0.0 : FO_share * d.FO.dvalue();
    d.OMEGA = rf::Num(d.FO) != 0 ? Single(d.FO * kPI * 2) : d.OMEGA0;
    what << ", D at PO " << d.PO.dvalue() << " FO " << d.FO.dvalue();
    DynamicEnd end{};
    try {
      if (reanalysed_operating_point(d, t).kind != OperatingPointResult::Kind::Done) continue;
      end = fixed_component_analysis(d);
    } catch (const rf::RunError&) {
      ++other_end;
      continue;
    }
    if (end == DynamicEnd::InputBoundReached) {
      ++no_match;
    } else if (end == DynamicEnd::Done) {
      ++shown;
      EXPECT_LT(pi_input_reflection(d), kMatched) << what.str() << ": QIP " << d.QIP.dvalue();
    } else {
      ++other_end;
    }
  }
  EXPECT_GE(shown + no_match, 200) << "re-analyses that reached the input search";
  EXPECT_GT(shown, no_match) << "most amplifiers still match somewhere";
  RecordProperty("shown", shown);
  RecordProperty("no_match", no_match);
  RecordProperty("other_end", other_end);
}

}  // namespace
}  // namespace triode
