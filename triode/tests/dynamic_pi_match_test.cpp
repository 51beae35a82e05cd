// SPDX-License-Identifier: MIT
// The PI input a dynamic re-analysis shows must match: with its components
// loaded by the tube's modelled cathode, it presents RS to the source. The
// check is a plain complex-impedance analysis of the shown components, apart
// from the search that found them.
#include <gtest/gtest.h>

#include <complex>
#include <cstdint>
#include <ostream>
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

constexpr int kRandomReanalyses = 3000;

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
// 0.82 and 0.85). Each now goes on to the inductive root, and matches.
TEST(DynamicPiMatch, EightyEightSeventySevenReproducers) {
  const TubeData t = testing::sample_tube("8877.TUB");
  struct Case {
    const char* what;
    Design d;
    double PO, FO;
    double QIP;  // the root whose series arm is inductive, above the false one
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
  const Case cases[] = {{"F4 3600 V 2.28 A B 4 tubes RL 919.5 FO 7.11, D 4410 W", w, 4410, 0, 4.99},
                        {"F2 3200 V 241 V USER bias 13.1 4 tubes RL 671.8 FO 28.6, D 4820 W 27.92 MHz",
                         y, 4820, 27.92, 5.14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Design d = designed(c.d, t);
    ASSERT_LT(pi_input_reflection(d), kMatched) << "the design itself matches";
    const DynamicEnd end = reanalysed(d, t, c.PO, c.FO);
    ASSERT_EQ(end, DynamicEnd::Done);
    EXPECT_LT(pi_input_reflection(d), kMatched) << "QIP " << d.QIP.dvalue();
    EXPECT_NEAR(d.QIP.dvalue(), c.QIP, 0.01);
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

const char* const kTubeFiles[] = {"3-500Z.TUB", "811A.TUB", "8877.TUB"};

// A built amplifier and its re-analysis, as the values typed for it.
struct Reanalysis {
  int tube;  // in kTubeFiles
  const char* mode;
  const char* class_code;
  int NT;
  double VDC, VBmin, PO, IBdc, RL, FO;
  UserGiven user;  // USER class: the angle THETA (rad) or the bias VBUSER
  double THETA, VBUSER;
  double PO_share;  // the new power, of the design's
  double FO_share;  // the new frequency, of the design's; 0 keeps it
};

std::ostream& operator<<(std::ostream& o, const Reanalysis& r) {
  o.precision(17);
  return o << "{" << r.tube << ", \"" << r.mode << "\", \"" << r.class_code << "\", " << r.NT << ", "
           << r.VDC << ", " << r.VBmin << ", " << r.PO << ", " << r.IBdc << ", " << r.RL << ", " << r.FO
           << ", UserGiven::" << (r.user == UserGiven::Angle ? "Angle" : "Bias") << ", " << r.THETA << ", "
           << r.VBUSER << ", " << r.PO_share << ", " << r.FO_share << "}";
}

enum class Outcome { NotBuilt, OtherEnd, NoMatch, Shown };

// The design as the dialogue builds it, then D; a design or a re-analysis that
// ends elsewhere (error panel, another bound) is no PI to check.
Outcome run(const Reanalysis& r, const TubeData& t, Design& d) {
  d = testing::dialogue(r.mode, r.class_code);
  d.NT = r.NT;
  d.VDC = r.VDC;
  d.VBmin = r.VBmin;
  d.PO = r.PO;
  d.IBdc = r.IBdc;
  d.RL = r.RL;
  if (d.class_code == OperatingClass::User) {
    d.user_choice = r.user;
    if (r.user == UserGiven::Angle) d.THETA = r.THETA;
    if (r.user == UserGiven::Bias) d.VBUSER = r.VBUSER;
  }
  d.FO = r.FO;
  new_design_defaults(d);
  testing::set_capacitances(d, t);
  try {
    if (operating_point(d, t).kind != OperatingPointResult::Kind::Done) return Outcome::NotBuilt;
    input_network(d, CathodeRfc::Kept);
    output_network(d, PlateRfc::Designed, Rx::Kept);
  } catch (const rf::RunError&) {
    return Outcome::NotBuilt;
  }
  d.reanalysed = true;
  d.PO = r.PO_share * d.PO.dvalue();
  d.FO = r.FO_share * d.FO.dvalue();
  d.OMEGA = rf::Num(d.FO) != 0 ? Single(d.FO * kPI * 2) : d.OMEGA0;
  try {
    if (reanalysed_operating_point(d, t).kind != OperatingPointResult::Kind::Done) return Outcome::NotBuilt;
    switch (fixed_component_analysis(d)) {
      case DynamicEnd::InputBoundReached: return Outcome::NoMatch;
      case DynamicEnd::Done: return Outcome::Shown;
      default: return Outcome::OtherEnd;
    }
  } catch (const rf::RunError&) {
    return Outcome::OtherEnd;
  }
}

// Amplifiers of all tubes, modes and classes, 1 to 4 tubes, re-analysed at 40
// to 100 % of their power and, three times in four, within 3 % of their frequency.
Reanalysis random_reanalysis(std::mt19937& gen, const TubeData tubes[]) {
  const auto uniform = [&gen](double a, double b) {
    return a + (b - a) * (static_cast<double>(gen()) / 4294967296.0);
  };
  const auto pick = [&gen](int n) { return static_cast<int>(gen() % static_cast<std::uint32_t>(n)); };
  const char* const modes[] = {"Z", "Y", "WW", "W"};
  const char* const classes[] = {"C", "B", "AB1", "AB2", "USER"};
  Reanalysis r{};
  r.tube = pick(3);
  const TubeData& t = tubes[r.tube];
  r.class_code = classes[pick(5)];
  r.mode = modes[pick(4)];
  r.NT = 1 + pick(4);
  r.VDC = uniform(0.5, 0.95) * t.vdc_max.dvalue();
  r.VBmin = uniform(t.vmin_low.dvalue(), t.vmin_high.dvalue());
  r.PO = uniform(0.5, 2.0) * t.pd_max.dvalue() * r.NT;
  // RL from VDC and IBdc as the design stores them, in single precision.
  r.IBdc = uniform(0.3, 1.2) * t.pd_max.dvalue() * r.NT / static_cast<float>(r.VDC);
  r.RL = static_cast<float>(r.VDC) / (static_cast<float>(r.IBdc) * uniform(1.5, 2.2));
  r.user = UserGiven::Angle;
  if (std::string(r.class_code) == "USER") {
    if (pick(2) == 0) {
      r.THETA = uniform(150, 260) / kDegreesPerRadian.dvalue();
    } else {
      r.user = UserGiven::Bias;
      r.VBUSER = uniform(2, 60);
    }
  }
  r.FO = uniform(1.8, 30);
  r.PO_share = uniform(0.4, 1.0);
  r.FO_share = uniform(0.97, 1.03);
  if (pick(4) == 0) r.FO_share = 0;
  return r;
}

// Re-analyses a search of random ones found mismatched (|Gamma| 0.058 to 0.184)
// while C1 came from RPAR / QIP: a root at RPAR (1 + e), inside the 2 % window,
// leaves C1 a relative susceptance error of about QIP e / 2, so these are the
// high-Q ones.
const Reanalysis kHighQ[] = {
    // |Gamma| 0.184 at QIP 37.9
    {0, "WW", "USER", 1, 2692.1278428751975, 344.61868018843234, 426.22584727359936, 0.064261399368846617,
     23651.245106228846, 27.936922328593209, UserGiven::Bias, 0, 58.313980192411691,
     0.69015507586300373, 1.0031197017664091},
    // |Gamma| 0.105 at QIP 21.5
    {1, "WW", "USER", 4, 1043.5617447481491, 246.16543077863753, 480.8411990175955, 0.23008353081487035,
     2149.8481178944853, 28.740336538385598, UserGiven::Bias, 0, 57.776694269385189,
     0.47590144365094605, 1.0100123777147383},
    // |Gamma| 0.092 at QIP 19.5
    {1, "WW", "USER", 1, 1142.0338876254391, 248.44301159027964, 118.84115119755734, 0.03165299283387113,
     19731.83158417344, 15.91742274267599, UserGiven::Bias, 0, 52.269982740748674,
     0.57449259147979315, 0.99965020930860193},
    // |Gamma| 0.061 at QIP 12.6
    {2, "WW", "USER", 3, 3715.4648888856168, 322.34434792771935, 7736.8785225553438, 0.41440111599081664,
     5094.1924242401428, 20.321958596399053, UserGiven::Bias, 0, 46.479909534566104,
     0.43095130510628227, 1.0275730710942299},
    // |Gamma| 0.058 at QIP 11.8
    {2, "WW", "USER", 1, 3599.897268647328, 231.78583239205182, 2227.5862761307508, 0.15134997495602157,
     13166.986233662692, 3.190557637391612, UserGiven::Bias, 0, 51.751453039702028, 0.46526476633735003, 0},
};

// Every PI input a re-analysis shows matches RS, or the analysis ends on "no
// input Q matches": the high-Q rows, then a seeded table of random ones.
TEST(DynamicPiMatch, ReanalysesShowOnlyMatchedPiInputs) {
  TubeData tubes[3];
  for (int i = 0; i < 3; ++i) tubes[i] = testing::sample_tube(kTubeFiles[i]);
  Design d;
  for (const Reanalysis& r : kHighQ) {
    SCOPED_TRACE(::testing::Message() << kTubeFiles[r.tube] << " " << r);
    ASSERT_EQ(run(r, tubes[r.tube], d), Outcome::Shown);
    EXPECT_LT(pi_input_reflection(d), kMatched) << "QIP " << d.QIP.dvalue();
  }

  std::mt19937 gen(20270102);
  int shown = 0, no_match = 0, other_end = 0;
  for (int candidate = 0; shown + no_match < kRandomReanalyses && candidate < 100 * kRandomReanalyses;
       ++candidate) {
    const Reanalysis r = random_reanalysis(gen, tubes);
    switch (run(r, tubes[r.tube], d)) {
      case Outcome::NotBuilt: break;
      case Outcome::OtherEnd: ++other_end; break;
      case Outcome::NoMatch: ++no_match; break;
      case Outcome::Shown:
        ++shown;
        EXPECT_LT(pi_input_reflection(d), kMatched)
            << kTubeFiles[r.tube] << " " << r << ": QIP " << d.QIP.dvalue();
        break;
    }
  }
  EXPECT_GE(shown + no_match, kRandomReanalyses) << "re-analyses that reached the input search";
  EXPECT_GT(shown, no_match) << "most amplifiers still match somewhere";
  RecordProperty("shown", shown);
  RecordProperty("no_match", no_match);
  RecordProperty("other_end", other_end);
}

}  // namespace
}  // namespace triode
