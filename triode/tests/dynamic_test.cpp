// SPDX-License-Identifier: MIT
#include "triode/dynamic_analysis.h"
#include "triode/dynamic_screens.h"

#include <gtest/gtest.h>

#include <cmath>

#include "calc_fixture.h"
#include "triode/networks.h"
#include "triode/numeric_field.h"
#include "triode/operating_point.h"
#include "rf/headless/headless.h"

namespace triode {
namespace {

using testing::dialogue;
using testing::linear_tube;
using testing::set_capacitances;

// Runs the design steps in a fixed order: capacitances, operating point, then the input and output
// networks. EXPECT is used because gtest's ASSERT macros return without a value and don't compile
// in a function that returns one. A failed operating point is therefore recorded, and the networks
// are still computed.
Design designed(const TubeData& t, const std::string& mode) {
  Design d = dialogue(mode);
  set_capacitances(d, t);
  EXPECT_EQ(operating_point(d, t).kind, OperatingPointResult::Kind::Done);
  input_network(d, CathodeRfc::Kept);
  output_network(d, PlateRfc::Designed, Rx::Kept);
  return d;
}

// The re-analysis without its screen: new PO and FO, operating point, searches.
DynamicEnd reanalyse(Design& d, const TubeData& t, double PO, double FO) {
  d.reanalysed = true;
  d.PO = PO;
  d.FO = FO;
  // FO 0 means no new frequency, so OMEGA0 is taken over unchanged. Otherwise FO 14.5 gives 14.5 *
  // 2 * pi, about 91.1. This is set before the operating point and the searches run.
  d.OMEGA = FO != 0 ? Single(d.FO * kPI * 2) : d.OMEGA0;
  EXPECT_EQ(reanalysed_operating_point(d, t).kind, OperatingPointResult::Kind::Done);
  return fixed_component_analysis(d);
}

TEST(Dynamic, FixedNetworksStillMatchAtTheNewPowerAndFrequency) {
  const TubeData t = linear_tube();
  struct Case {
    const char* mode;
    double PO, FO;
  } cases[] = {{"Z", 600, 14.5}, {"Z", 1200, 14.0}, {"Z", 800, 0},
               {"Y", 500, 14.4}, {"WW", 1, 13.9},   {"W", 900, 14.35}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " PO " + std::to_string(c.PO) + " FO " + std::to_string(c.FO));
    Design d = designed(t, c.mode);
    // Taken after the design and before the re-analysis, so the exact comparisons below fail if
    // the re-analysis writes to any of these components.
    const Design before = d;
    ASSERT_EQ(reanalyse(d, t, c.PO, c.FO), DynamicEnd::Done);
    // Inductors, RFCs and bias are the components as built.
    EXPECT_EQ(d.L1O.value(), before.L1O.value());
    EXPECT_EQ(d.L2O.value(), before.L2O.value());
    EXPECT_EQ(d.L1T.value(), before.L1T.value());
    EXPECT_EQ(d.L1PI.value(), before.L1PI.value());
    EXPECT_EQ(d.RFCO.value(), before.RFCO.value());
    EXPECT_EQ(d.VBIAS.value(), before.VBIAS.value());
    const std::complex<double> zp = testing::plate_impedance(d);
    // The target is d.RL as the re-analysis left it, not before.RL. The reactance below is held to
    // 1 % of RL too, because a tolerance relative to its own target of 0 would allow nothing.
    EXPECT_NEAR(zp.real(), d.RL.dvalue(), 0.01 * d.RL.dvalue());
    EXPECT_NEAR(zp.imag(), 0, 0.01 * d.RL.dvalue());
    // The input search accepts a resistance within 2 % after L1 and sets C1
    // from the found Q, so the cathode sees RPAR only roughly: within VSWR 1.1.
    const std::complex<double> zk = testing::cathode_impedance_pi(d);
    // This is the magnitude of the reflection coefficient. At the limit of 0.05 the VSWR is 1.05 /
    // 0.95, about 1.105.
    EXPECT_LT(std::abs((zk - d.RPAR.dvalue()) / (zk + d.RPAR.dvalue())), 0.05);
  }
}

TEST(Dynamic, LowerPowerInModeZRaisesLoadAndQ) {
  const TubeData t = linear_tube();
  Design d = designed(t, "Z");
  const Design before = d;
  ASSERT_EQ(reanalyse(d, t, 500, 0), DynamicEnd::Done);
  // With FO 0 the power is the only input that changes, so the rise in RL and QLO comes from it,
  // and OMEGA can be compared exactly.
  EXPECT_GT(d.RL.value(), before.RL.value());
  EXPECT_GT(d.QLO.value(), before.QLO.value());
  EXPECT_EQ(d.OMEGA.value(), d.OMEGA0.value());
}

TEST(Dynamic, ModeYIgnoresTheNewPower) {
  const TubeData t = linear_tube();
  Design a = designed(t, "Y");
  // Copied before either re-analysis, so both start from the same design and differ only in the
  // power passed in.
  Design b = a;
  ASSERT_EQ(reanalyse(a, t, 100, 14.2), DynamicEnd::Done);
  ASSERT_EQ(reanalyse(b, t, 9000, 14.2), DynamicEnd::Done);
  // The helper has stored 100 in one design and 9000 in the other, so equal values here mean the
  // re-analysis replaced PO with a result of its own.
  EXPECT_EQ(a.PO.value(), b.PO.value());
  EXPECT_EQ(a.IPK.value(), b.IPK.value());
  EXPECT_EQ(a.QLO.value(), b.QLO.value());
}

TEST(Dynamic, AtTheDesignPointTheDesignQsAreFoundAgain) {
  const TubeData t = linear_tube();
  Design d = designed(t, "Z");
  // Same power and frequency: the operating point repeats, so do the Qs.
  ASSERT_EQ(reanalyse(d, t, d.PO.dvalue(), d.FO.dvalue()), DynamicEnd::Done);
  // The Qs come out of searches, so they are compared within a tolerance: QLO may lie between 11.7
  // and 12.3. The T network's QIT is held much closer than the other two.
  EXPECT_NEAR(d.QLO.dvalue(), 12, 0.3);
  EXPECT_NEAR(d.QIP.dvalue(), 5, 0.2);
  EXPECT_NEAR(d.QIT.dvalue(), 5, 1e-3);
}

TEST(Dynamic, SearchesThatCannotMatchStopAtTheBound) {
  const TubeData t = linear_tube();
  Design d = designed(t, "Z");
  d.L1O = 0;  // the plate then sees RX whatever the Q
  EXPECT_EQ(reanalyse(d, t, d.PO.dvalue(), 0), DynamicEnd::OutputBoundReached);

  // A fresh design, because the first one has lost its L1O and been re-analysed. Each half spoils
  // one network only, so the returned value tells which search gave up.
  Design e = designed(t, "Z");
  e.L1PI = 0;  // the cathode then sees RS whatever the Q
  EXPECT_EQ(reanalyse(e, t, e.PO.dvalue(), 0), DynamicEnd::InputBoundReached);
}

TEST(Dynamic, RequestedBiasIsAlreadyMetSoTheAngleStartsAgain) {
  const TubeData t = linear_tube();
  Design d = dialogue("Z", "USER");
  // The USER class takes either an angle or a bias. The choice and its value must be in place
  // before operating_point runs.
  d.user_choice = UserGiven::Bias;
  d.VBUSER = 28;
  set_capacitances(d, t);
  ASSERT_EQ(operating_point(d, t).kind, OperatingPointResult::Kind::Done);
  // The design has to move the angle away from the search's starting point of 193.1 degrees.
  // Otherwise the last check would pass even if the re-analysis kept the old angle.
  ASSERT_NE(d.THETA.dvalue() * kDegreesPerRadian.dvalue(), 193.1);
  input_network(d, CathodeRfc::Kept);
  output_network(d, PlateRfc::Designed, Rx::Kept);
  ASSERT_EQ(reanalyse(d, t, 700, 0), DynamicEnd::Done);
  EXPECT_NEAR(d.THETA.dvalue() * kDegreesPerRadian.dvalue(), 193.1, 1e-4);
}

// A high cathode resistance against RS (the 811A at a low power): the input
// search starts where a C2 exists, so it never takes the square root of a
// negative number; it finds a Q or stops at its bound.
TEST(Dynamic, InputSearchStartsWhereTheCathodeAllowsIt) {
  // Counts the combinations that get as far as the searches. Both skips below are silent, so
  // without the count the test could pass having checked nothing.
  int reanalysed = 0;
  for (const char* file : {"811A.TUB", "3-500Z.TUB", "8877.TUB"}) {
    const TubeData t = testing::sample_tube(file);
    for (double FO : {1.8, 7.1, 14.2, 30.0}) {
      for (double share : {1.0, 0.75}) {
        SCOPED_TRACE(std::string(file) + " FO " + std::to_string(FO) + " PO x " + std::to_string(share));
        Design d = dialogue("Z");
        d.VDC = 1500;
        d.VBmin = 200;
        d.PO = 40;
        d.FO = FO;
        new_design_defaults(d);
        set_capacitances(d, t);
        if (operating_point(d, t).kind != OperatingPointResult::Kind::Done) continue;
        input_network(d, CathodeRfc::Kept);
        output_network(d, PlateRfc::Designed, Rx::Kept);
        // Done by hand instead of through reanalyse(), which reports an operating point that is
        // not Done as a failure. Here such a case is skipped, and OMEGA stays as designed.
        d.reanalysed = true;
        d.PO = d.PO * share;
        if (reanalysed_operating_point(d, t).kind != OperatingPointResult::Kind::Done) continue;
        ++reanalysed;
        DynamicEnd end = DynamicEnd::Done;
        ASSERT_NO_THROW(end = fixed_component_analysis(d));
        if (end == DynamicEnd::Done) {
          // A real C2 needs QIP squared plus 1 to exceed RPAR / RS. With RPAR 500 and RS 50 the
          // ratio is 10, so QIP has to be above 3.
          EXPECT_GT(rf::sq(d.QIP) + 1, d.RPAR / d.RS);
        } else {
          // Stopping at the output bound would fail here; the input bound is the one accepted
          // alternative to a match.
          EXPECT_EQ(end, DynamicEnd::InputBoundReached);
        }
      }
    }
  }
  // The loops make 3 * 4 * 2 = 24 combinations, and at least half must reach the searches.
  EXPECT_GE(reanalysed, 12);
}

// 811A, F1, VDC 1500, VM 200, PO 40, class AB2, 1 tube, FO 1.8, then D with
// PO 30 and the same frequency: a results page or the bound's warning screen.
TEST(DynamicScreens, HighCathodeResistanceEndsOnResultsOrWarning) {
  const TubeData t = testing::sample_tube("811A.TUB");
  Design d = dialogue("Z");
  d.VDC = 1500;
  d.VBmin = 200;
  d.PO = 40;
  d.FO = 1.8;
  new_design_defaults(d);
  set_capacitances(d, t);
  ASSERT_EQ(operating_point(d, t).kind, OperatingPointResult::Kind::Done);
  input_network(d, CathodeRfc::Kept);
  output_network(d, PlateRfc::Designed, Rx::Kept);
  // The last Enter answers the warning screen. If the analysis completes instead, that key is
  // simply left unread.
  rf::HeadlessBackend b({"30", rf::key::enter, "1.8", rf::key::enter, rf::key::enter});
  rf::Console con(b);
  ComputeEnd end = ComputeEnd::Completed;
  // The headless console throws when its keys run out, so this also shows that the script was long
  // enough for either ending.
  ASSERT_NO_THROW(end = run_dynamic_analysis(con, d, t));
  if (end == ComputeEnd::ToMenu) {
    EXPECT_NE(con.screen().row_text(12).find(" No input Q matches the cathode load "), std::string::npos);
  } else {
    EXPECT_GT(d.QIP.value(), 0);
  }
}

TEST(DynamicScreens, NewPowerAndFrequencyThenResults) {
  const TubeData t = linear_tube();
  Design d = designed(t, "Z");
  // There is no spare key for a warning screen: if one came up, the script would run out and
  // throw.
  rf::HeadlessBackend b({"600", rf::key::enter, "14.4", rf::key::enter});
  rf::Console con(b);
  EXPECT_EQ(run_dynamic_analysis(con, d, t), ComputeEnd::Completed);
  EXPECT_TRUE(d.reanalysed);
  EXPECT_FLOAT_EQ(d.PO.value(), 600);
  EXPECT_FLOAT_EQ(d.FO.value(), 14.4f);
  // substr counts from 0 while screen columns count from 1, so this reads columns 35 to 41.
  EXPECT_EQ(con.screen().row_text(12).substr(34, 7), "WORKING");
}

TEST(DynamicScreens, ZeroFrequencyKeepsTheDialogueFrequency) {
  const TubeData t = linear_tube();
  Design d = designed(t, "Z");
  // Item 2 of the network page moved the frequency; 0 goes back to the dialogue's.
  d.FO = 21.2;
  // OMEGA is moved along with FO, so the checks below can tell that both came back.
  d.OMEGA = kPI * d.FO * 2;
  rf::HeadlessBackend b({"900", rf::key::enter, "0", rf::key::enter});
  rf::Console con(b);
  EXPECT_EQ(run_dynamic_analysis(con, d, t), ComputeEnd::Completed);
  EXPECT_EQ(d.OMEGA.value(), d.OMEGA0.value());
  EXPECT_NEAR(d.FO.dvalue(), 14.2, 1e-4);
}

TEST(DynamicScreens, PromptsOnThePanel) {
  const TubeData t = linear_tube();
  Design d = designed(t, "Z");
  rf::HeadlessBackend b({"600", rf::key::enter});
  rf::Console con(b);
  // The script stops after the power, so the exception leaves the screen standing at the frequency
  // prompt.
  EXPECT_THROW(run_dynamic_analysis(con, d, t), rf::ScriptEnded);
  const rf::Screen& s = con.screen();
  EXPECT_EQ(s.row_text(12).substr(31, 20), " Enter New FO (MHZ) ");
  EXPECT_EQ(s.visible.at(12, 32).attr, rf::make_attribute(15, 11));
  EXPECT_EQ(s.row_text(12).find("POWER"), std::string::npos);  // cleared first
}

TEST(DynamicScreens, EscInThePowerFieldGoesToTheMenu) {
  const TubeData t = linear_tube();
  Design d = designed(t, "Z");
  rf::HeadlessBackend b({"6", rf::key::escape});
  rf::Console con(b);
  // Esc leaves by an exception, unlike the warning screen, which returns ComputeEnd::ToMenu.
  EXPECT_THROW(run_dynamic_analysis(con, d, t), GoToMenu);
  EXPECT_NE(con.screen().row_text(12).find(" PO POWER OUTPUT (Watts) "), std::string::npos);
}

TEST(DynamicScreens, BoundReachedShowsTheWarning) {
  const TubeData t = linear_tube();
  Design d = designed(t, "Z");
  d.L1O = 0;
  // Two Enters finish the prompts and the third answers the warning.
  rf::HeadlessBackend b({"1000", rf::key::enter, "0", rf::key::enter, rf::key::enter});
  rf::Console con(b);
  EXPECT_EQ(run_dynamic_analysis(con, d, t), ComputeEnd::ToMenu);
  EXPECT_NE(con.screen().row_text(12).find(" No output Q matches the plate load "),
            std::string::npos);
  EXPECT_NE(con.screen().row_text(16).find(" <CR> for Menu "), std::string::npos);
}

}  // namespace
}  // namespace triode
