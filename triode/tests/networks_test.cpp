#include "networks.h"

#include <gtest/gtest.h>

#include <cmath>

#include "calc_fixture.h"
#include "operating_point.h"

namespace triode {
namespace {

using testing::dialogue;
using testing::linear_tube;
using testing::set_capacitances;

Design designed(const std::string& mode = "Z", double FO = 14.2) {
  const TubeData t = linear_tube();
  Design d = dialogue(mode);
  d.FO = FO;
  d.OMEGA = d.PI * d.FO * 2;
  d.OMEGA0 = d.OMEGA;
  set_capacitances(d, t);
  EXPECT_EQ(operating_point(d, t).kind, OperatingPointResult::Kind::Done);
  input_network(d);
  output_network(d);
  return d;
}

TEST(Networks, RfcSignRule) {
  const Single OMEGA = 89.22;
  EXPECT_FLOAT_EQ(rfc_reactance(-10, OMEGA).value(), -10 * 89.22f);
  EXPECT_FLOAT_EQ(rfc_reactance(100, OMEGA).value(), static_cast<float>(1e6 / (89.22f * 100.0)));
  EXPECT_EQ(rfc_reactance(0, OMEGA).value(), 0);
  EXPECT_FLOAT_EQ(rfc_value(rfc_reactance(-10, OMEGA), OMEGA).value(), -10);
  EXPECT_FLOAT_EQ(rfc_value(rfc_reactance(47, OMEGA), OMEGA).value(), 47);
}

TEST(Networks, PlateRfcFromTheDesignFormula) {
  Design d = designed();
  d.RL = 2000;
  d.QLO = 12;
  d.edited_item = 0;
  output_network(d);
  EXPECT_FLOAT_EQ(d.RFCO.value(),
                  static_cast<float>(-2 * 2000 / std::sqrt(11.0) / d.OMEGA.dvalue()));
  EXPECT_FLOAT_EQ(d.XRFCO.value(), d.RFCO.value() * d.OMEGA.value());
  EXPECT_EQ(d.RFCO0.value(), d.RFCO.value());
}

TEST(Networks, TypedPlateRfcStaysForLaterEditsAndZeroRestoresIt) {
  Design d = designed();
  const Single designed_rfc = d.RFCO;
  d.edited_item = 7;
  d.RFCO = 47;  // a 47 pF capacitor
  output_network(d);
  EXPECT_FLOAT_EQ(d.RFCO.value(), 47);
  EXPECT_GT(d.XRFCO.value(), 0);
  d.edited_item = 5;
  d.QLO = 10;
  output_network(d);
  EXPECT_FLOAT_EQ(d.RFCO.value(), 47);
  d.edited_item = 7;
  d.RFCO = 0;
  output_network(d);
  EXPECT_FLOAT_EQ(d.RFCO.value(), 47);  // the saved value is the last one in force
  EXPECT_NE(designed_rfc.value(), 47);
}

TEST(Networks, RxAtOrBelowTheLoadIsRaisedJustAboveIt) {
  struct Case {
    double RLOAD, RX;
  } cases[] = {{50, 50}, {50, 20}, {1, 1}, {1, 0.5}, {5, 5}};
  for (const Case& c : cases) {
    Design d = designed();
    d.RLOAD = c.RLOAD;
    d.RX = c.RX;
    d.edited_item = 6;
    output_network(d);
    EXPECT_EQ(d.RX.value(), Single(c.RLOAD + 0.000001).value()) << c.RLOAD << " " << c.RX;
    EXPECT_LT(d.XL2O.dvalue(), 0.01 * c.RLOAD);
    // Either no shunt capacitor at all or one of very high reactance.
    EXPECT_GT(d.XC2B.dvalue(), 100 * c.RLOAD);
  }
}

TEST(Networks, ZeroEntriesSelectTheDefaults) {
  Design d = designed();
  const Design ref = d;
  d.QLI = 0;
  d.RS = 0;
  d.edited_item = 1;
  input_network(d);
  EXPECT_FLOAT_EQ(d.QLI.value(), 5);
  EXPECT_FLOAT_EQ(d.RS.value(), 50);
  EXPECT_FLOAT_EQ(d.L1T.value(), ref.L1T.value());
  d.QLO = 0;
  d.RLOAD = 0;
  d.edited_item = 5;
  output_network(d);
  EXPECT_FLOAT_EQ(d.QLO.value(), 12);
  EXPECT_FLOAT_EQ(d.RLOAD.value(), 50);
  EXPECT_FLOAT_EQ(d.L1O.value(), ref.L1O.value());
  d.RX = 0;
  output_network(d);
  EXPECT_FLOAT_EQ(d.RX.value(), static_cast<float>(std::sqrt(d.RL.dvalue() * 50)));
}

TEST(Networks, DesignedCathodeRfcCancelsTheCathodeCapacitance) {
  const Design d = designed();
  ASSERT_GT(d.XCK.value(), d.ZIN.value());
  EXPECT_NEAR(d.XPB.dvalue(), d.XPA.dvalue(), 1e-4 * d.XPA.dvalue());
  EXPECT_LT(d.RFCV.value(), 0);  // an inductor
  EXPECT_FLOAT_EQ(d.RFCV.value(), d.XRFC.value() / d.OMEGA.value());
}

TEST(Networks, TypedCathodeRfc) {
  Design d = designed();
  const Single designed_x = d.XRFC;
  d.edited_item = 3;
  d.RFCV = -5;
  input_network(d);
  EXPECT_FLOAT_EQ(d.XRFC.value(), -5 * d.OMEGA.value());
  EXPECT_FLOAT_EQ(d.RFCV.value(), -5);
  d.RFCV = 47;
  input_network(d);
  EXPECT_FLOAT_EQ(d.XRFC.value(), static_cast<float>(1e6 / (d.OMEGA.dvalue() * 47)));
  EXPECT_FLOAT_EQ(d.RFCV.value(), 47);
  // Restoring the designed RFC, which cancels XCK exactly, must not divide by zero.
  d.RFCV = 0;
  input_network(d);
  EXPECT_EQ(d.XRFC.value(), designed_x.value());
  EXPECT_EQ(d.XS2.value(), 0);
  EXPECT_NEAR(d.XPB.dvalue(), d.XPA.dvalue(), 1e-4 * d.XPA.dvalue());
}

TEST(Networks, TNetworkFormulas) {
  const Design d = designed();
  const double RVT = (5 * 5 + 1) * d.RSER.dvalue();
  EXPECT_NEAR(d.RVT.dvalue(), std::max(RVT, 100.0), 1e-3);
  EXPECT_NEAR(d.QT2.dvalue(), std::sqrt(d.RVT.dvalue() / 50 - 1), 1e-5);
  EXPECT_NEAR(d.L2T.dvalue(), 50 * d.QT2.dvalue() / d.OMEGA.dvalue(), 1e-4);
  EXPECT_NEAR(d.C1T.dvalue(), 1e6 / (d.RVT.dvalue() / (d.QT2.dvalue() + 5) * d.OMEGA.dvalue()),
              1e-3 * d.C1T.dvalue());
}

TEST(Networks, PlateSeesTheLoadForMatching) {
  struct Case {
    const char* mode;
    double FO, QLO, RLOAD, RFCO;  // RFCO 0: designed
  } cases[] = {
      {"Z", 14.2, 12, 50, 0},  {"Y", 3.6, 12, 50, 0},   {"WW", 28.5, 12, 50, 0},
      {"W", 7.1, 8, 50, 0},    {"Z", 14.2, 20, 75, 0},  {"Z", 1.9, 12, 50, -400},
      {"Z", 21.2, 12, 50, 47}, {"Z", 50.1, 15, 50, 0},
  };
  for (const Case& c : cases) {
    Design d = designed(c.mode, c.FO);
    if (c.QLO != 12 || c.RLOAD != 50) {
      d.QLO = c.QLO;
      d.RLOAD = c.RLOAD;
      d.edited_item = 8;
      output_network(d);
    }
    if (c.RFCO != 0) {
      d.RFCO = c.RFCO;
      d.edited_item = 7;
      output_network(d);
    }
    const std::complex<double> z = testing::plate_impedance(d);
    SCOPED_TRACE(std::string(c.mode) + " FO " + std::to_string(c.FO));
    EXPECT_NEAR(z.real(), d.RL.dvalue(), 0.01 * d.RL.dvalue());
    EXPECT_NEAR(z.imag(), 0, 0.01 * d.RL.dvalue());
  }
}

TEST(Networks, PiInputPresentsTheCathodeResistance) {
  for (double FO : {1.9, 14.2, 29.0}) {
    const Design d = designed("Z", FO);
    const std::complex<double> z = testing::cathode_impedance_pi(d);
    EXPECT_NEAR(z.real(), d.RPAR.dvalue(), 0.01 * d.RPAR.dvalue()) << FO;
    EXPECT_NEAR(z.imag(), 0, 0.01 * d.RPAR.dvalue()) << FO;
  }
}

TEST(Networks, PiInputBeyondItsQRaisesError5) {
  Design d = designed();
  d.RS = 1;  // RPAR / RS above QLI^2 + 1
  d.edited_item = 4;
  try {
    input_network(d);
    FAIL() << "no error";
  } catch (const rf::RunError& e) {
    EXPECT_EQ(e.number(), rf::err::illegal_function_call);
  }
}

}  // namespace
}  // namespace triode
