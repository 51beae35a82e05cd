// SPDX-License-Identifier: MIT
#include "devfile/y_to_s.h"

#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <complex>
#include <random>
#include <utility>

namespace {

using devfile::TwoPort;
using devfile::y_to_s;

TwoPort twoport(double m11, double p11, double m21, double p21, double m12, double p12, double m22, double p22) {
  return {m11, p11, m21, p21, m12, p12, m22, p22};
}

int error_of(const TwoPort& Y) {
  try {
    y_to_s(Y);
  } catch (const rf::RunError& e) {
    return e.number();
  }
  return 0;
}

}  // namespace

TEST(YToS, WorkedCaseFloorsMagnitudesAndKeepsTheMinusTwo) {
  // y11 = y22 = 0.5, y21 = 5, y12 = 0: delta = 2.25 at 0 degrees.
  const TwoPort S = y_to_s(twoport(0.01, 0, 0.1, 0, 0, 0, 0.01, 0));
  EXPECT_EQ(S[devfile::M11].value(), 0.33333f);
  EXPECT_EQ(S[devfile::M22].value(), 0.33333f);
  // -40/9 = -4.444444..., floored: the fifth decimal moves away from zero.
  EXPECT_EQ(S[devfile::M21].value(), -4.44445f);
  EXPECT_EQ(S[devfile::M12].value(), 0.0f);
  for (int i : {devfile::P11, devfile::P21, devfile::M12, devfile::P12, devfile::P22})
    EXPECT_EQ(S[static_cast<std::size_t>(i)].value(), 0.0f) << i;
}

TEST(YToS, ZeroY12GivesZeroMagnitudeAndItsOwnAngleLessArgDelta) {
  const TwoPort S = y_to_s(twoport(0.01, 0, 0.1, 0, 0, 30, 0.01, 0));
  EXPECT_EQ(S[devfile::M12].value(), 0.0f);
  EXPECT_EQ(S[devfile::P12].value(), 30.0f);  // arg delta is 0 here
  EXPECT_EQ(S[devfile::M21].value(), -4.44445f);
}

TEST(YToS, Floors) {
  const struct {
    double in, out;
  } tenths[] = {{-1.25, -1.3}, {1.25, 1.2}, {-0.01, -0.1}, {179.99, 179.9}, {-180, -180}, {0, 0}};
  for (const auto& c : tenths)
    EXPECT_EQ(devfile::floor_tenth(c.in).value(), static_cast<float>(c.out)) << c.in;
  const struct {
    double in, out;
  } mags[] = {{0.1234567, 0.12345}, {-0.1234561, -0.12346}, {0.5, 0.5}, {2.000009, 2}, {-3.25, -3.25}};
  for (const auto& c : mags)
    EXPECT_EQ(devfile::floor_magnitude(c.in).value(), static_cast<float>(c.out)) << c.in;
  // Radians to degrees with the conversion's own constant before the floor.
  EXPECT_EQ(devfile::floor_angle(-1.25 / devfile::kDegreesPerRadian).value(), -1.3f);
}

// The stored items against the textbook conversion in double-precision
// complex arithmetic: magnitudes floored to five decimals, angles to 0.1
// degree, the -2 in the S21 and S12 magnitudes.
namespace {
void expect_textbook(const TwoPort& Y) {
  using C = std::complex<double>;
  const double rad = M_PI / 180;
  const TwoPort S = y_to_s(Y);
  auto y = [&](int m) { return std::polar(Y[static_cast<std::size_t>(m)].dvalue() * 50,
                                          Y[static_cast<std::size_t>(m) + 1].dvalue() * rad); };
  const C y11 = y(devfile::M11), y21 = y(devfile::M21), y12 = y(devfile::M12), y22 = y(devfile::M22);
  const C delta = (1.0 + y11) * (1.0 + y22) - y12 * y21;
  const C want[4] = {((1.0 - y11) * (1.0 + y22) + y12 * y21) / delta, -2.0 * y21 / delta, -2.0 * y12 / delta,
                     ((1.0 + y11) * (1.0 - y22) + y12 * y21) / delta};
  for (int k = 0; k < 4; ++k) {
    const double M = S[static_cast<std::size_t>(2 * k)].dvalue();
    const double a = S[static_cast<std::size_t>(2 * k + 1)].dvalue();
    // S21 and S12 carry -2 in a negative magnitude; the others are positive.
    const double true_mag = (k == 1 || k == 2) ? -std::abs(want[k]) : std::abs(want[k]);
    EXPECT_LE(M, true_mag + 1e-6) << "floor moves down, k=" << k;
    EXPECT_NEAR(M, true_mag, 1e-5 + 1e-6 * std::abs(true_mag)) << k;
    const C stored = std::polar(M, a * rad);
    EXPECT_NEAR(std::abs(stored - want[k]), 0.0, 2e-5 + std::abs(want[k]) * 0.1 * rad) << k;
    if (std::abs(want[k]) == 0) continue;  // no angle to compare
    // The stored pair is the same complex number, angle floored to 0.1 degree.
    const double true_deg = std::arg(want[k] / (true_mag < 0 ? -1.0 : 1.0)) / rad;
    double diff = std::remainder(true_deg - a, 360.0);
    EXPECT_GE(diff, -1e-3) << k;
    EXPECT_LE(diff, 0.1 + 1e-3) << k;
  }
}
}  // namespace

// 1 - y or 1 + y at 0 or on the negative real axis: the argument's
// half-angle tangent has no divisor there, and the argument is 0 for 0 and
// 180 degrees for a negative real number. A matched port (y = 1) is such a
// case, and so is |y| = 1.5 with its imaginary part lost beside 1 - y.
TEST(YToS, ZeroAndNegativeRealQuantitiesConvert) {
  const struct {
    const char* what;
    TwoPort Y;
    std::array<float, 8> S;
  } exact[] = {
      {"two 50 ohm shunts", twoport(0.02, 0, 0, 0, 0, 0, 0.02, 0), {0, 0, 0, 0, 0, 0, 0, 0}},
      {"1 - y11 = -0.5", twoport(0.03, 0, 0.1, 0, 0, 0, 0.01, 0), {0.2f, 180, -2.66667f, 0, 0, 0, 0.33333f, 0}},
      {"1 - y22 = -0.5", twoport(0.01, 0, 0.1, 0, 0, 0, 0.03, 0), {0.33333f, 0, -2.66667f, 0, 0, 0, 0.2f, 180}},
      {"1 + y11 = -0.5", twoport(0.03, 180, 0.1, 0, 0, 0, 0.01, 0),
       {5, -180, -13.33334f, -180, 0, -180, 0.33333f, 0}},
      {"matched ports with feedback", twoport(0.02, 0, 0.1, 0, 0.001, 0, 0.02, 0),
       {0.06666f, 0, -2.66667f, 0, -0.02667f, 0, 0.06666f, 0}},
  };
  for (const auto& c : exact) {
    SCOPED_TRACE(c.what);
    const TwoPort S = y_to_s(c.Y);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(S[i].value(), c.S[i]) << i;
    const TwoPort direct = devfile::y_to_s_direct(c.Y);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(direct[i].value(), S[i].value()) << i;
    expect_textbook(c.Y);
  }
  // An imaginary part too small to move |1 - y| in a single, at 360 degrees.
  for (const TwoPort& Y : {twoport(0.03, 360, 0.1, 1, 0.1, 1, 0.01, 1), twoport(0.01, 1, 0.1, 0, 0, 0, 0.03, 360),
                           twoport(0.02, 360, 0.05, -30, 0.004, 75, 0.02, -360)}) {
    EXPECT_EQ(error_of(Y), 0);
    expect_textbook(Y);
  }
}

TEST(YToS, ZeroDeltaIsARunTimeError) {
  // (1 + y11)(1 + y22) = y12 y21: no S-parameters.
  EXPECT_EQ(error_of(twoport(0, 0, 0.02, 0, 0.02, 0, 0, 0)), rf::err::division_by_zero);
  EXPECT_EQ(error_of(twoport(0.02, 0, 0.04, 0, 0.04, 0, 0.02, 0)), rf::err::division_by_zero);
  EXPECT_EQ(error_of(twoport(0.02, 0, 0.04, 30, 0.04, -30, 0.02, 0)), rf::err::division_by_zero);
}

TEST(YToS, AgreesWithTheComplexConversionOfRealTransistors) {
  // Y-parameters (S, degrees) of the kind data sheets give for small-signal
  // bipolar and field-effect transistors from HF to UHF.
  const TwoPort cases[] = {
      twoport(0.0045, 72, 0.038, -18, 0.00028, 93, 0.00042, 78),   // JFET, 100 MHz
      twoport(0.0105, 80, 0.030, -45, 0.00095, 95, 0.0012, 70),    // JFET, 400 MHz
      twoport(0.028, 30, 0.090, -40, 0.0006, 100, 0.0011, 60),     // BJT, 100 MHz
      twoport(0.040, 55, 0.060, -95, 0.0018, 110, 0.0030, 50),     // BJT, 500 MHz
      twoport(0.0012, 88, 0.022, -12, 0.000015, 91, 0.00011, 82),  // dual-gate MOSFET, 200 MHz
      twoport(0.015, 200, 0.05, 170, 0.002, -80, 0.004, -300),     // angles outside +-180
  };
  for (const auto& Y : cases) expect_textbook(Y);
}

// The conversion's steps written out in float and double: every named
// intermediate a float, each step worked in double. P cos Q and P sin Q are
// terms of the sums for delta, N11 and N22; with `store_pq` they are also
// rounded to float on their own, as if they were named intermediates.
TwoPort reference_y_to_s(const TwoPort& Y, bool store_pq) {
  const double dpr = 57.29577950560105;
  struct Pol {
    float mag, arg;
  };
  auto polar = [](float a, float b) {
    Pol p;
    p.mag = static_cast<float>(std::sqrt(std::pow(double(a), 2) + std::pow(double(b), 2)));
    p.arg = static_cast<float>(2 * std::atan(double(b) / (double(a) + p.mag)));
    return p;
  };
  float m[4], t[4], g[4], b[4];  // 11, 21, 12, 22
  for (int i = 0; i < 4; ++i) {
    m[i] = static_cast<float>(Y[static_cast<std::size_t>(2 * i)].dvalue() * 50);
    t[i] = static_cast<float>(Y[static_cast<std::size_t>(2 * i + 1)].dvalue() / dpr);
    g[i] = static_cast<float>(m[i] * std::cos(double(t[i])));
    b[i] = static_cast<float>(m[i] * std::sin(double(t[i])));
  }
  const float P = static_cast<float>(double(m[2]) * m[1]);
  const float Q = static_cast<float>(double(t[2]) + t[1]);
  const Pol A = polar(static_cast<float>(g[0] + 1.0), b[0]), B = polar(static_cast<float>(g[3] + 1.0), b[3]);
  const Pol C = polar(static_cast<float>(1.0 - g[0]), -b[0]), D = polar(static_cast<float>(1.0 - g[3]), -b[3]);
  const Pol AB{static_cast<float>(double(A.mag) * B.mag), static_cast<float>(double(A.arg) + B.arg)};
  const Pol BC{static_cast<float>(double(B.mag) * C.mag), static_cast<float>(double(B.arg) + C.arg)};
  const Pol AD{static_cast<float>(double(A.mag) * D.mag), static_cast<float>(double(A.arg) + D.arg)};
  double pc = P * std::cos(double(Q)), ps = P * std::sin(double(Q));
  if (store_pq) pc = static_cast<float>(pc), ps = static_cast<float>(ps);
  auto sum = [&](const Pol& z, double sign) {
    return polar(static_cast<float>(z.mag * std::cos(double(z.arg)) + sign * pc),
                 static_cast<float>(z.mag * std::sin(double(z.arg)) + sign * ps));
  };
  const Pol delta = sum(AB, -1), N11 = sum(BC, 1), N22 = sum(AD, 1);
  const Pol S11{static_cast<float>(double(N11.mag) / delta.mag), static_cast<float>(double(N11.arg) - delta.arg)};
  const Pol S21{static_cast<float>(double(m[1]) / delta.mag * -2), static_cast<float>(double(t[1]) - delta.arg)};
  const Pol S12{static_cast<float>(double(m[2]) / delta.mag * -2), static_cast<float>(double(t[2]) - delta.arg)};
  const Pol S22{static_cast<float>(double(N22.mag) / delta.mag), static_cast<float>(double(N22.arg) - delta.arg)};
  TwoPort S;
  std::size_t i = 0;
  for (const Pol& z : {S11, S21, S12, S22}) {
    S[i++] = static_cast<float>(std::floor(double(z.mag) * 100000.0) / 100000.0);
    const float deg = static_cast<float>(z.arg * dpr);
    S[i++] = static_cast<float>(std::floor(double(deg) * 10) / 10);
  }
  return S;
}

// Each real and imaginary part of delta, N11 and N22 is one sum rounded once;
// rounding P cos Q or P sin Q on its own moves the fifth decimal of these. The
// expected items are those of reference_y_to_s (sums rounded once), and they
// differ from what rounding the terms on their own would store.
TEST(YToS, SumsAreRoundedOnceAsAWhole) {
  const struct {
    TwoPort Y;
    TwoPort S;
  } cases[] = {
      {twoport(0.02861, -62.8, 0.00529, 49.2, 0.03389, 32.4, 0.02021, 168.2),
       twoport(2.30416, 138.3, -2.16471, 77.3, -13.86802, 60.5, 16.09159, -10)},
      {twoport(0.03993, -12, 0.04745, 68, 0.03646, -30.6, 0.00969, 60.4),
       twoport(1.77433, 130.9, -2.44738, 146.1, -1.88053, 47.5, 2.89335, 89.1)},
      {twoport(0.00127, 11, 0.01892, -78, 0.01966, -38.3, 0.02649, -139.2),
       twoport(3.96645, -93, -4.41667, -66.5, -4.58942, -26.8, 3.98833, 15.2)},
  };
  for (const auto& c : cases) {
    const TwoPort S = y_to_s(c.Y);
    const TwoPort once = reference_y_to_s(c.Y, false), apart = reference_y_to_s(c.Y, true);
    EXPECT_NE(once, apart) << "Y11 " << c.Y[0].value() << " does not tell the two roundings apart";
    for (std::size_t i = 0; i < 8; ++i) {
      EXPECT_EQ(c.S[i].value(), once[i].value()) << "Y11 " << c.Y[0].value() << ", item " << 11 + i;
    }
    for (std::size_t i = 0; i < 8; ++i)
      EXPECT_EQ(S[i].value(), c.S[i].value()) << "Y11 " << c.Y[0].value() << ", item " << 11 + i;
  }
}

// The shortcut rounds its arctangent to a single only where this bound leaves
// no doubt; a value outside it could store a different digit.
TEST(YToS, QuickArctangentStaysWithinItsBound) {
  double worst = 0, worst_at = 0;
  auto check = [&](double u) {
    const long double want = std::atan(static_cast<long double>(u));
    if (want == 0) {
      EXPECT_EQ(devfile::quick_atan(u), 0.0) << u;
      return;
    }
    const double rel = static_cast<double>(std::fabs((devfile::quick_atan(u) - want) / want));
    if (rel > worst) worst = rel, worst_at = u;
  };
  // Both sides of each range boundary (tan pi/8, 1, tan 3pi/8), then every
  // binade from tiny to huge, then the arguments of ordinary angles.
  for (double edge : {0.41421356237309503, 1.0, 2.414213562373095})
    for (int k = -3000; k <= 3000; ++k) check(edge + k * 0x1p-50), check(-(edge + k * 0x1p-40));
  for (int e = -80; e <= 80; ++e)
    for (int k = 0; k < 256; ++k) check(std::ldexp(1 + k / 256.0, e)), check(-std::ldexp(1.7 + k / 512.0, e));
  std::mt19937_64 g(7);
  std::uniform_real_distribution<double> u(-4, 4);
  for (int i = 0; i < 300000; ++i) check(u(g));
  EXPECT_LE(worst, 0x1p-46) << "at " << worst_at;
  // As a quotient n / d, the way the conversion calls it: its ranges are
  // chosen on n against d, the quotient itself never formed.
  worst = 0;
  std::uniform_real_distribution<double> part(-3, 3), scale(-40, 40);
  double worst_n = 0, worst_d = 0;
  for (int i = 0; i < 300000; ++i) {
    const double n = std::ldexp(part(g), static_cast<int>(scale(g)));
    const double d = std::ldexp(std::fabs(part(g)) + 0x1p-20, static_cast<int>(scale(g)));
    const long double want = std::atan(static_cast<long double>(n) / d);
    if (want == 0) continue;
    const double rel = static_cast<double>(std::fabs((devfile::quick_atan(n, d) - want) / want));
    if (rel > worst) worst = rel, worst_n = n, worst_d = d;
  }
  EXPECT_LE(worst, 0x1p-46) << "at " << worst_n << " / " << worst_d;
  EXPECT_EQ(devfile::quick_atan(0.0), 0.0);
  EXPECT_TRUE(std::signbit(devfile::quick_atan(-0.0)));
}

// Whatever the shortcut does, the stored digits and the errors are those of
// the conversion with the library's functions: random transistors, real and
// imaginary admittances, zero parameters, the angles where the arguments sit
// on an axis, large magnitudes that cancel or overflow, and tiny ones.
TEST(YToS, ShortcutStoresTheLibraryDigits) {
  auto outcome = [](devfile::TwoPort (*f)(const TwoPort&), const TwoPort& Y) {
    std::array<float, 8> v{};
    try {
      const TwoPort S = f(Y);
      for (std::size_t i = 0; i < 8; ++i) v[i] = S[i].value();
      return std::pair{0, v};
    } catch (const rf::RunError& e) {
      return std::pair{e.number(), v};
    }
  };
  std::mt19937_64 g(2024);
  std::uniform_real_distribution<float> mag(0.f, 0.2f), ang(-360.f, 360.f);
  const float axis[] = {0, 90, -90, 180, -180, 270, 360, 45};
  long compared = 0, failed = 0;
  for (int i = 0; i < 100000; ++i) {
    TwoPort Y;
    for (std::size_t k = 0; k < 8; k += 2) {
      Y[k] = mag(g);
      Y[k + 1] = ang(g);
      switch (g() % 16) {
        case 0: Y[k + 1] = axis[g() % 8]; break;
        case 1: Y[k] = 0; break;
        case 2: Y[k] = mag(g) * 1000; break;
        case 3: Y[k] = 0.02f; break;  // y = 1: A or C at zero or on an axis
        case 4: Y[k] = mag(g) * 1e38f; break;  // beyond the singles once normalised
        case 5: Y[k] = mag(g) * 1e-30f; break;
        default: break;
      }
    }
    const auto fast = outcome(devfile::y_to_s, Y), direct = outcome(devfile::y_to_s_direct, Y);
    ASSERT_EQ(fast.first, direct.first) << "case " << i;
    ASSERT_EQ(fast.second, direct.second) << "case " << i;
    ++compared;
    if (direct.first) ++failed;
  }
  // The mix reaches both outcomes.
  EXPECT_GT(failed, 0);
  EXPECT_GT(compared - failed, 60000);
}

// The shortcut keeps a single only where no value within its error bound
// could round to another one.
TEST(YToS, SettledOnlyAwayFromTheMidpointsBetweenSingles) {
  const double one_up = std::nextafter(1.0f, 2.0f);
  const double mid = (1.0 + one_up) / 2;  // exactly between two singles
  const double ulp = 0x1p-52;             // of a double in [1, 2)
  const struct {
    double v;
    std::int64_t ulps;
    bool settled;
  } by_ulps[] = {
      {mid, 260, false},
      {mid + 260 * ulp, 260, false},
      {mid + 261 * ulp, 260, true},
      {mid - 261 * ulp, 260, true},
      {mid - 200 * ulp, 260, false},
      {1.0, 260, true},                        // a single itself
      {-(mid + 100 * ulp), 50, true},          // sign does not matter
      {-(mid + 100 * ulp), 150, false},
      {0.0, 260, true},                        // exact in both arctangents
      {1e-38, 260, false},                     // near the subnormal singles
      {3e38, 260, false},                      // near the largest single
      {std::nextafter(2.0, 0.0), 260, true},   // rounds up to 2 like its neighbours
  };
  for (const auto& c : by_ulps)
    EXPECT_EQ(devfile::settled_ulps(c.v, c.ulps), c.settled) << std::hexfloat << c.v << " within " << c.ulps;
  const struct {
    double v, err;
    bool settled;
  } by_distance[] = {
      {mid + 1e-12, 1e-13, true},
      {mid + 1e-12, 2e-12, false},
      {mid - 1e-12, 2e-12, false},
      {1.5, 1e-9, true},
      {0.0, 1e-50, true},
      {0.0, 1e-30, false},  // either side of zero: tiny singles of both signs
      {3.4028234e38, 1e30, true},   // still the largest single
      {3.4028234e38, 1e32, false},  // or beyond it
  };
  for (const auto& c : by_distance)
    EXPECT_EQ(devfile::settled(c.v, c.err), c.settled) << std::hexfloat << c.v << " within " << c.err;
}
