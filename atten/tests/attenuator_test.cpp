// SPDX-License-Identifier: MIT
#include "atten/attenuator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

using atten::design_attenuators;
using rf::Single;

struct Case {
  const char* name;
  double A, P, ZI, ZO;
  double tR1, tR2, tR3, piR1, piR2, piR3;
  double tol;  // the figures are quoted to one decimal
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class AttenuatorFigures : public ::testing::TestWithParam<Case> {};

TEST_P(AttenuatorFigures, ResistorValues) {
  const Case& c = GetParam();
  const auto d = design_attenuators(c.A, c.P, c.ZI, c.ZO);
  ASSERT_FALSE(d.refused);
  EXPECT_NEAR(d.T.R1.value(), c.tR1, c.tol);
  EXPECT_NEAR(d.T.R2.value(), c.tR2, c.tol);
  EXPECT_NEAR(d.T.R3.value(), c.tR3, c.tol);
  EXPECT_NEAR(d.PI.R1.value(), c.piR1, c.tol);
  EXPECT_NEAR(d.PI.R2.value(), c.piR2, c.tol);
  EXPECT_NEAR(d.PI.R3.value(), c.piR3, c.tol > 0.1 ? c.tol : 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    Worked, AttenuatorFigures,
    ::testing::Values(Case{"equal50_10dB", 10, 1, 50, 50, 25.97, 25.97, 35.14, 96.25, 96.25, 71.15, 0.05},
                      Case{"from75to50_20dB", 20, 1, 75, 50, 64.1, 38.6, 12.4, 97.1, 58.5, 303, 0.06}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Attenuator, DissipationsAtOneWatt) {
  const auto d = design_attenuators(10, 1, 50, 50);
  EXPECT_NEAR(d.T.P1.value(), 0.52, 0.005);
  EXPECT_NEAR(d.T.P2.value(), 0.05, 0.005);
  EXPECT_NEAR(d.T.P3.value(), 0.33, 0.005);
  EXPECT_NEAR(d.PI.P1.value(), 0.52, 0.005);
  EXPECT_NEAR(d.PI.P2.value(), 0.05, 0.005);
  EXPECT_NEAR(d.PI.P3.value(), 0.33, 0.005);
  EXPECT_EQ(d.Amin.value(), 0.0f);
}

TEST(Attenuator, MinimumAttenuationAndRefusal) {
  EXPECT_NEAR(design_attenuators(20, 1, 75, 50).Amin.value(), 5.72, 0.005);
  const auto w = design_attenuators(3, 1, 300, 50);
  EXPECT_TRUE(w.refused);
  EXPECT_NEAR(w.Amin.value(), 13.4, 0.05);
  // Equality is refused too, as is a negative attenuation.
  EXPECT_TRUE(design_attenuators(0, 1, 50, 50).refused);
  EXPECT_TRUE(design_attenuators(-3, 1, 50, 50).refused);
}

TEST(Attenuator, ConsoleErrors) {
  // ZI below ZO takes the root of a negative number.
  try {
    design_attenuators(10, 1, 50, 75);
    FAIL() << "no error";
  } catch (const rf::RunError& e) {
    EXPECT_EQ(e.number(), rf::err::illegal_function_call);
  }
  try {
    atten::derived_attenuation(0, 1);
    FAIL() << "no error";
  } catch (const rf::RunError& e) {
    EXPECT_EQ(e.number(), rf::err::illegal_function_call);
  }
  try {
    atten::derived_attenuation(1, 0);
    FAIL() << "no error";
  } catch (const rf::RunError& e) {
    EXPECT_EQ(e.number(), rf::err::division_by_zero);
  }
}

// Recomputes each network as a circuit: terminated in ZO it must present ZI
// at its input and deliver the wanted attenuation; the dissipations must add
// up to the input power less the power in the load.
TEST(Attenuator, NetworksCheckedAsCircuits) {
  struct Ports {
    double A, ZI, ZO;
  };
  for (const Ports p : {Ports{10, 50, 50}, Ports{20, 75, 50}, Ports{20, 300, 50}, Ports{40, 600, 75}}) {
    SCOPED_TRACE(testing::Message() << p.A << " dB " << p.ZI << "->" << p.ZO);
    const double P = 2.0;
    const auto d = design_attenuators(p.A, P, p.ZI, p.ZO);
    ASSERT_FALSE(d.refused);
    const double K = std::pow(10.0, p.A / 10);
    auto par = [](double a, double b) { return a * b / (a + b); };

    const double t1 = d.T.R1.value(), t2 = d.T.R2.value(), t3 = d.T.R3.value();
    const double zin_t = t1 + par(t3, t2 + p.ZO);
    EXPECT_NEAR(zin_t / p.ZI, 1.0, 1e-4);
    // Power delivered to ZO against the power taken from the source.
    const double V = std::sqrt(2 * p.ZI * P);
    const double i1 = V / zin_t;
    const double i2 = i1 * t3 / (t3 + t2 + p.ZO);
    const double pin_t = i1 * i1 * zin_t / 2, pout_t = i2 * i2 * p.ZO / 2;
    EXPECT_NEAR(pin_t / pout_t / K, 1.0, 1e-4);
    EXPECT_NEAR((d.T.P1.value() + d.T.P2.value() + d.T.P3.value()) / (pin_t - pout_t), 1.0, 1e-4);

    const double r1 = d.PI.R1.value(), r2 = d.PI.R2.value(), r3 = d.PI.R3.value();
    const double zin_pi = par(r1, r3 + par(r2, p.ZO));
    EXPECT_NEAR(zin_pi / p.ZI, 1.0, 1e-4);
    const double vout = V * par(r2, p.ZO) / (r3 + par(r2, p.ZO));
    const double pin_pi = V * V / zin_pi / 2, pout_pi = vout * vout / p.ZO / 2;
    EXPECT_NEAR(pin_pi / pout_pi / K, 1.0, 1e-4);
    EXPECT_NEAR((d.PI.P1.value() + d.PI.P2.value() + d.PI.P3.value()) / (pin_pi - pout_pi), 1.0, 1e-4);
  }
}

}  // namespace
