// SPDX-License-Identifier: MIT
#include "triode/operating_point.h"

#include <gtest/gtest.h>

#include <cmath>

#include "calc_fixture.h"
#include "triode/numeric_field.h"
#include "triode/operating_point_screens.h"
#include "rf/headless/headless.h"

namespace triode {
namespace {

using testing::dialogue;
using testing::linear_tube;
using testing::set_capacitances;
using Kind = OperatingPointResult::Kind;
using rf::Num;

double deg(const Design& d) { return d.THETA.dvalue() * kDegreesPerRadian.dvalue(); }

TEST(OperatingPoint, ModeZWorkedFigures) {
  const TubeData t = linear_tube();
  Design d = dialogue("Z");
  d.VDC = 600;
  d.VBmin = 100;
  d.PO = 250;
  set_capacitances(d, t);
  ASSERT_EQ(operating_point(d, t).kind, Kind::Done);
  EXPECT_FLOAT_EQ(d.VSW.value(), 500);
  EXPECT_FLOAT_EQ(d.RLD.value(), 500);
  EXPECT_FLOAT_EQ(d.IPK.value(), 2);
  EXPECT_FLOAT_EQ(d.IPT.value(), 2);
  EXPECT_FLOAT_EQ(d.VBmax.value(), 600);
  EXPECT_FLOAT_EQ(d.RX.value(), static_cast<float>(std::sqrt(500.0f * 50)));
  // The plate load for matching includes the drive fed through.
  EXPECT_FLOAT_EQ(d.RL.value(), (d.VSW.value() + d.VGPK.value()) / d.IPK.value() * 2);
}

TEST(OperatingPoint, PeakCurrentPerTubeIsRoundedDown) {
  const TubeData t = linear_tube();
  Design d = dialogue("Z");
  d.VDC = 600;
  d.VBmin = 100;
  d.PO = 250;
  d.NT = 3;
  set_capacitances(d, t);
  ASSERT_EQ(operating_point(d, t).kind, Kind::Done);
  EXPECT_FLOAT_EQ(d.IPK.value(), 2);
  EXPECT_FLOAT_EQ(d.IPT.value(), 0.666f);
  // The drive law runs on the per-tube current; grid current is for all tubes.
  const double VR = 0;  // VBmin at the low end of the range
  EXPECT_FLOAT_EQ(d.VGK.value(), static_cast<float>(0.666 * (40 - 10 * VR) + 10));
}

TEST(OperatingPoint, StartingAngleByClass) {
  struct Case {
    const char* cls;
    double degrees;
  } cases[] = {{"C", 165}, {"B", 180}, {"AB1", 185}, {"AB2", 190.35}, {"USER", 193.1}};
  const TubeData t = linear_tube();
  for (const Case& c : cases) {
    Design d = dialogue("Z", c.cls);
    d.user_choice = UserGiven::Bias;
    d.VBUSER = 0;  // replaced below by the bias this angle gives
    set_capacitances(d, t);
    if (std::string(c.cls) == "USER") {
      // A requested bias equal to the one computed at 193.1 ends the search at once.
      Design probe = dialogue("Z", "AB2");
      probe.THETA = 193.1 / kDegreesPerRadian.dvalue();
      probe.class_code = OperatingClass::User;
      probe.user_choice = UserGiven::Angle;
      set_capacitances(probe, t);
      ASSERT_EQ(operating_point(probe, t).kind, Kind::Done);
      d.VBUSER = probe.VBIAS;
    }
    ASSERT_EQ(operating_point(d, t).kind, Kind::Done) << c.cls;
    EXPECT_NEAR(deg(d), c.degrees, 1e-4) << c.cls;
  }
}

TEST(OperatingPoint, ClassBIsHalfACycle) {
  const TubeData t = linear_tube();
  Design d = dialogue("Z", "B");
  set_capacitances(d, t);
  ASSERT_EQ(operating_point(d, t).kind, Kind::Done);
  EXPECT_EQ(d.THETA.value(), kPI.value());
  EXPECT_FLOAT_EQ(d.KP.value(), kPI.value());
  EXPECT_FLOAT_EQ(d.IBdc.value(), d.IPK.value() / kPI.value());
}

TEST(OperatingPoint, UserAngleIsKept) {
  const TubeData t = linear_tube();
  Design d = dialogue("Z", "USER");
  d.user_choice = UserGiven::Angle;
  d.THETA = 170 / kDegreesPerRadian.dvalue();
  set_capacitances(d, t);
  ASSERT_EQ(operating_point(d, t).kind, Kind::Done);
  EXPECT_NEAR(deg(d), 170, 1e-4);
}

TEST(OperatingPoint, BiasSearchMeetsRequestedBias) {
  const TubeData t = linear_tube();
  for (double wanted : {20.0, 28.0, 40.0}) {
    Design d = dialogue("Y", "USER");
    d.user_choice = UserGiven::Bias;
    d.VBUSER = wanted;
    set_capacitances(d, t);
    ASSERT_EQ(operating_point(d, t).kind, Kind::Done) << wanted;
    EXPECT_LE(std::abs(d.VBIAS.dvalue() - wanted), 0.05) << wanted;
    EXPECT_NE(deg(d), 193.1);
  }
}

TEST(OperatingPoint, UnreachableBiasStopsAtTheBound) {
  const TubeData t = linear_tube();
  Design d = dialogue("Y", "USER");
  d.user_choice = UserGiven::Bias;
  d.VBUSER = 5000;
  set_capacitances(d, t);
  EXPECT_EQ(operating_point(d, t).kind, Kind::BiasBoundReached);
}

// The bias an angle gives (as the results page rounds it) is found again from
// that bias, over the whole range of angles: above and below the 193.1 degree
// start, up to 360 degrees. 3-500Z, F1, VDC 1500, VM 100, PO 450, FO 14.2.
TEST(OperatingPoint, BiasSearchFindsTheAngleOfAShownBias) {
  const TubeData t = testing::sample_tube("3-500Z.TUB");
  auto user = [&](const char* choice) {
    Design d = dialogue("Z", "USER");
    d.user_choice = std::string_view(choice) == "A" ? UserGiven::Angle : UserGiven::Bias;
    d.VDC = 1500;
    d.VBmin = 100;
    d.PO = 450;
    set_capacitances(d, t);
    return d;
  };
  auto bias_at = [&](double angle) {
    Design a = user("A");
    a.THETA = Num(angle) / kDegreesPerRadian;
    EXPECT_EQ(operating_point(a, t).kind, Kind::Done);
    return a.VBIAS.dvalue();
  };
  for (double angle : {300.0, 20.0, 150.0, 193.1, 250.0, 359.0}) {
    SCOPED_TRACE(angle);
    const double shown = std::round(bias_at(angle) * 10) / 10;
    // The shown bias is within 0.05 V of the angle's, the search stops within
    // 0.05 V of the shown one: the angle is found to 0.1 V over the slope.
    const double volts_per_degree = std::abs(bias_at(angle + 0.01) - bias_at(angle - 0.01)) / 0.02;
    if (angle == 300.0) {
      EXPECT_DOUBLE_EQ(shown, -111.7);
    }
    Design b = user("B");
    b.VBUSER = shown;
    ASSERT_EQ(operating_point(b, t).kind, Kind::Done);
    EXPECT_LE(std::abs(b.VBIAS.dvalue() - shown), 0.05);
    EXPECT_NEAR(deg(b), angle, 0.1 / volts_per_degree + 0.01);
  }
}

TEST(OperatingPoint, BiasBeyondEveryAngleStopsAtTheEndOfTheRange) {
  const TubeData t = linear_tube();
  for (double wanted : {5000.0, -5000.0}) {
    Design d = dialogue("Y", "USER");
    d.user_choice = UserGiven::Bias;
    d.VBUSER = wanted;
    set_capacitances(d, t);
    EXPECT_EQ(operating_point(d, t).kind, Kind::BiasBoundReached) << wanted;
    // It stopped on leaving 0..360 degrees, not somewhere inside.
    EXPECT_TRUE(deg(d) <= 0.006 || deg(d) >= 360) << wanted << " " << deg(d);
  }
}

TEST(OperatingPoint, GridCurrentRatioTable) {
  struct Case {
    float R;
    double KG;
  } cases[] = {
      {0.0f, 4.14},          {0.049f, 4.14 + 1.2 * 0.049f}, {0.05f, 4.22},
      {0.125f, 4.30 + 2 * (0.125f - 0.10f)}, {0.5f, 5.78}, {0.72f, 7.52 + 14.6 * (0.72f - 0.70f)},
      {0.9f, 13.12},         {0.949f, 13.12 + 110.2 * (0.949f - 0.90f)},
      {0.95f, 20},           {1.0f, 20},                    {7.5f, 20},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(grid_current_ratio(c.R).dvalue(), c.KG, 1e-5) << c.R;
  }
}

TEST(OperatingPoint, RangeWarningsByMode) {
  struct Case {
    const char* mode;
    bool high;
    const char* text;
    int column;
    AskedValue asked;
  } cases[] = {
      {"Z", false, "PO TOO LOW - ENTER HIGHER POUT", 25, AskedValue::PO},
      {"W", false, " POUT TOO LOW - ENTER HIGHER IB (DC) ", 22, AskedValue::IBdc},
      {"Y", false, " POUT TOO LOW - ENTER LOWER RL ", 25, AskedValue::RL},
      {"Z", true, "PO TOO HIGH - ENTER LOWER POUT", 25, AskedValue::PO},
      {"W", true, " PDISS TOO HIGH - ENTER LOWER IB (DC) ", 22, AskedValue::IBdc},
      {"Y", true, " PDISS TOO HIGH - ENTER HIGHER RL ", 23, AskedValue::RL},
  };
  const TubeData t = linear_tube();
  for (const Case& c : cases) {
    Design d = dialogue(c.mode);
    d.PO = c.high ? 20000 : 10;
    d.IBdc = c.high ? 5 : 0.01;
    d.RL = c.high ? 100 : 100000;
    set_capacitances(d, t);
    const OperatingPointResult r = operating_point(d, t);
    ASSERT_EQ(r.kind, Kind::Warning) << c.mode << c.high;
    EXPECT_EQ(r.warning.text, c.text);
    EXPECT_EQ(r.warning.column, c.column);
    EXPECT_EQ(r.warning.asked, c.asked);
  }
}

TEST(OperatingPoint, CurrentAtTheTopOfTheModel) {
  TubeData t = linear_tube();
  t.segment[6].ipt_low = 1.5;
  t.segment[6].ipt_high = 2;
  Design d = dialogue("Z");
  d.VDC = 600;
  d.VBmin = 100;
  d.PO = 250;  // IPT exactly 2 A, the top of segment 7
  set_capacitances(d, t);
  const OperatingPointResult r = operating_point(d, t);
  ASSERT_EQ(r.kind, Kind::Warning);
  EXPECT_EQ(r.warning.text, "PO TOO HIGH - ENTER LOWER POUT");

  // Without warnings (mode WW) the top current is covered by segment 7.
  Design w = dialogue("WW", "B");
  w.VBmin = 100;
  w.IBdc = Single(2 / kPI.dvalue());
  w.RL = 500;
  set_capacitances(w, t);
  ASSERT_EQ(operating_point(w, t).kind, Kind::Done);
  ASSERT_FLOAT_EQ(w.IPT.value(), 2);
  EXPECT_FLOAT_EQ(w.VGK.value(), 2 * 40 + 10);
}

TEST(OperatingPoint, ModeWWHasNoWarningsOnlyOutOfRange) {
  const TubeData t = linear_tube();
  for (double IBdc : {0.01, 5.0}) {
    Design d = dialogue("WW");
    d.IBdc = IBdc;
    set_capacitances(d, t);
    EXPECT_EQ(operating_point(d, t).kind, Kind::OutOfRange) << IBdc;
  }
}

TEST(OperatingPoint, GapBetweenSegmentsIsOutOfRange) {
  TubeData t = linear_tube();
  t.segment[3].ipt_low = 1.5;  // gap 1.3 .. 1.5
  Design d = dialogue("WW");
  d.IBdc = Single(1.4 / (kPI.dvalue() * kPI.dvalue() / (190.35 / 180 * kPI.dvalue())));
  set_capacitances(d, t);
  ASSERT_EQ(operating_point(d, t).kind, Kind::OutOfRange);
  EXPECT_NEAR(d.IPT.dvalue(), 1.4, 0.002);
}

TEST(OperatingPoint, LaterOverlappingSegmentWins) {
  TubeData t = linear_tube();
  t.segment[6].ipt_low = 0.1;  // covers everything
  t.segment[6].vg_slope = 100;
  t.segment[6].vg_slope_vr = 0;
  t.segment[6].vg_offset = 1;
  t.segment[6].vg_offset_vr = 0;
  Design d = dialogue("Z");
  set_capacitances(d, t);
  ASSERT_EQ(operating_point(d, t).kind, Kind::Done);
  EXPECT_FLOAT_EQ(d.VGK.value(), static_cast<float>(d.IPT.dvalue() * 100 + 1));
}

TEST(OperatingPoint, MinimumPlateVoltageIsCutToHundredths) {
  const TubeData t = linear_tube();
  Design d = dialogue("Y");
  d.VBmin = 100.009;
  set_capacitances(d, t);
  ASSERT_EQ(operating_point(d, t).kind, Kind::Done);
  EXPECT_FLOAT_EQ(d.VBmin.value(), 100);
  EXPECT_FLOAT_EQ(d.VR.value(), static_cast<float>((Single(100.009).dvalue() - 100) / 200));
}

TEST(OperatingPoint, EqualRangeEndsDivideByZero) {
  TubeData t = linear_tube();
  t.vmin_high = t.vmin_low;
  Design d = dialogue("Z");
  set_capacitances(d, t);
  try {
    operating_point(d, t);
    FAIL() << "no error";
  } catch (const rf::RunError& e) {
    EXPECT_EQ(e.number(), rf::err::division_by_zero);
  }
}

TEST(OperatingPoint, CathodeInputAndDesignedRfc) {
  const TubeData t = linear_tube();
  Design d = dialogue("Z");
  set_capacitances(d, t);
  ASSERT_EQ(operating_point(d, t).kind, Kind::Done);
  const double ZG = d.VGPK.dvalue() / d.IGPK.dvalue() * 2;
  const double ZP = d.VGPK.dvalue() / d.IPK.dvalue() * 2;
  EXPECT_NEAR(d.ZIN.dvalue(), ZG * ZP / (ZG + ZP), 1e-3 * d.ZIN.dvalue());
  ASSERT_GT(d.XCK.value(), d.ZIN.value());
  // The parallel form of the input has magnitude ZIN; the RFC cancels the capacitance.
  const std::complex<double> y(1 / d.RPAR.dvalue(), 1 / d.XCK.dvalue());
  EXPECT_NEAR(1 / std::abs(y), d.ZIN.dvalue(), 1e-3 * d.ZIN.dvalue());
  EXPECT_FLOAT_EQ(d.XRFC.value(), -d.XCK.value());
  EXPECT_FLOAT_EQ(d.XRFC0.value(), d.XRFC.value());
  EXPECT_NEAR(d.GAIN.dvalue(), 10 * std::log10(d.PL.dvalue() / d.PIN.dvalue()), 1e-4);
  EXPECT_FLOAT_EQ(d.EFF.value(), d.PO.value() / d.PDC.value());
}

TEST(OperatingPoint, LargeCapacitanceGivesFortyFiveDegreeInput) {
  TubeData t = linear_tube();
  t.c_kg = 5000;  // XCK below ZIN
  Design d = dialogue("Z");
  set_capacitances(d, t);
  ASSERT_EQ(operating_point(d, t).kind, Kind::Done);
  ASSERT_LE(d.XCK.value(), d.ZIN.value());
  // The input is taken at 45 degrees: RPAR and XPAR of sqrt(2) ZIN each.
  EXPECT_NEAR(d.RPAR.dvalue(), std::sqrt(2.0) * d.ZIN.dvalue(), 1e-5 * d.RPAR.dvalue());
  EXPECT_FLOAT_EQ(d.XPAR.value(), d.RPAR.value());
  // The designed RFC tunes CKGT up to XPAR, so that the cathode with it
  // presents ZIN at 45 degrees.
  const double XP = d.XPAR.dvalue(), XC = d.XCK.dvalue();
  EXPECT_NEAR(d.XRFC.dvalue(), XC * XP / (XC - XP), 1e-3 * std::abs(d.XRFC.dvalue()));
  const std::complex<double> with_rfc =
      1.0 / std::complex<double>(1 / d.RPAR.dvalue(), 1 / XC + 1 / d.XRFC.dvalue());
  EXPECT_NEAR(std::abs(with_rfc), d.ZIN.dvalue(), 1e-4 * d.ZIN.dvalue());
  EXPECT_NEAR(std::arg(with_rfc), -std::atan(1.0), 1e-4);
  // The cathode input shown is the tube's own: RPAR with CKGT across.
  const std::complex<double> tube = 1.0 / std::complex<double>(1 / d.RPAR.dvalue(), 1 / XC);
  EXPECT_NEAR(d.RSER.dvalue(), tube.real(), 1e-4 * std::abs(tube));
  EXPECT_NEAR(d.XSER.dvalue(), tube.imag(), 1e-4 * std::abs(tube));
}

TEST(OperatingPoint, DynamicFlagKeepsBiasAndRfc) {
  const TubeData t = linear_tube();
  Design d = dialogue("Z");
  set_capacitances(d, t);
  ASSERT_EQ(operating_point(d, t).kind, Kind::Done);
  const Single bias = d.VBIAS, rfc = d.XRFC;
  d.reanalysed = true;
  d.PO = 600;
  d.OMEGA = kPI * 21.2 * 2;
  ASSERT_EQ(reanalysed_operating_point(d, t).kind, Kind::Done);
  EXPECT_EQ(d.VBIAS.value(), bias.value());
  EXPECT_EQ(d.XRFC.value(), rfc.value());
  EXPECT_NE(d.XCK.value(), -rfc.value());
}

TEST(OperatingPoint, ModeWKeepsPlateSideWhenDynamic) {
  const TubeData t = linear_tube();
  Design d = dialogue("W");
  set_capacitances(d, t);
  ASSERT_EQ(operating_point(d, t).kind, Kind::Done);
  const Single VSW = d.VSW, IPK = d.IPK, VBmin = d.VBmin;
  d.reanalysed = true;
  d.PO = 123;
  ASSERT_EQ(reanalysed_operating_point(d, t).kind, Kind::Done);
  EXPECT_EQ(d.VSW.value(), VSW.value());
  EXPECT_EQ(d.IPK.value(), IPK.value());
  // Cut to hundredths once more, which may take off the last hundredth.
  EXPECT_NEAR(d.VBmin.dvalue(), VBmin.dvalue(), 0.0101);
  EXPECT_FLOAT_EQ(d.PO.value(), 123);
}

TEST(OperatingPoint, ZeroFrequencyFallsBackToTheDialogueFrequency) {
  const TubeData t = linear_tube();
  Design d = dialogue("Z");
  set_capacitances(d, t);
  d.FO = 0;
  d.OMEGA = 1;
  ASSERT_EQ(operating_point(d, t).kind, Kind::Done);
  EXPECT_EQ(d.OMEGA.value(), d.OMEGA0.value());
  EXPECT_NEAR(d.FO.dvalue(), 14.2, 1e-5);
}

// --- the screens of the computation ---------------------------------------

TEST(OperatingPointScreens, WarningAsksAgainUntilTheValueFits) {
  const TubeData t = linear_tube();
  Design d = dialogue("Z");
  d.PO = 10;
  set_capacitances(d, t);
  rf::HeadlessBackend b({"5", rf::key::enter});
  rf::Console con(b);
  // 10 W and then 5 W are both too low; the script ends on the second warning.
  EXPECT_THROW(run_operating_point(con, d, t), rf::ScriptEnded);
  EXPECT_FLOAT_EQ(d.PO.value(), 5);
  const rf::Screen& s = con.screen();
  EXPECT_EQ(s.row_text(8).substr(30, 17), " *** WARNING *** ");
  EXPECT_EQ(s.row_text(12).substr(24, 30), "PO TOO LOW - ENTER HIGHER POUT");
  EXPECT_EQ(s.visible.at(12, 25).attr, rf::make_attribute(15, 11));

  rf::HeadlessBackend b2({"1000", rf::key::enter});
  rf::Console con2(b2);
  Design d2 = dialogue("Z");
  d2.PO = 10;
  set_capacitances(d2, t);
  EXPECT_EQ(run_operating_point(con2, d2, t), ComputeEnd::Completed);
  EXPECT_FLOAT_EQ(d2.PO.value(), 1000);
}

TEST(OperatingPointScreens, EscInAWarningGoesToTheMenu) {
  const TubeData t = linear_tube();
  Design d = dialogue("Y");
  d.RL = 100;
  set_capacitances(d, t);
  rf::HeadlessBackend b({"12", rf::key::escape});
  rf::Console con(b);
  EXPECT_THROW(run_operating_point(con, d, t), GoToMenu);
  EXPECT_NE(con.screen().row_text(12).find(" PDISS TOO HIGH - ENTER HIGHER RL "), std::string::npos);
}

TEST(OperatingPointScreens, DeviceOutOfRangeEndsAtTheMenu) {
  const TubeData t = linear_tube();
  Design d = dialogue("WW");
  d.IBdc = 5;
  set_capacitances(d, t);
  rf::HeadlessBackend b({"xyz", rf::key::enter});
  rf::Console con(b);
  EXPECT_EQ(run_operating_point(con, d, t), ComputeEnd::ToMenu);
  const rf::Screen& s = con.screen();
  EXPECT_EQ(s.row_text(8).substr(30, 17), " *** WARNING *** ");
  EXPECT_EQ(s.row_text(10).substr(23, 32), " Device parameters out of Range ");
  EXPECT_EQ(s.row_text(12).substr(30, 17), " Check Data File.");
  EXPECT_EQ(s.row_text(16).substr(31, 15), " <CR> for Menu ");
}

TEST(OperatingPointScreens, BoundReachedEndsAtTheMenu) {
  const TubeData t = linear_tube();
  Design d = dialogue("Y", "USER");
  d.user_choice = UserGiven::Bias;
  d.VBUSER = 5000;
  set_capacitances(d, t);
  rf::HeadlessBackend b({rf::key::enter});
  rf::Console con(b);
  EXPECT_EQ(run_operating_point(con, d, t), ComputeEnd::ToMenu);
  const rf::Screen& s = con.screen();
  EXPECT_EQ(s.row_text(8).substr(30, 17), " *** WARNING *** ");
  EXPECT_NE(s.row_text(12).find(" No conduction angle gives this bias "), std::string::npos);
  EXPECT_EQ(s.row_text(16).substr(31, 15), " <CR> for Menu ");
}

}  // namespace
}  // namespace triode
