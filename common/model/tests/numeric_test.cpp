// SPDX-License-Identifier: MIT
#include "rf/model/numeric.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>

#include "error_of.h"

namespace {

using rf::Num;
using rf::Single;

using rf_test::error_of;

TEST(Numeric, ErrorsWhereTheConsoleRaisesThem) {
  struct Case {
    const char* what;
    std::function<void()> f;
    int number;
  };
  const Case cases[] = {
      {"divide by zero", [] { Single x = Num(1) / Single(0); (void)x; }, rf::err::division_by_zero},
      {"zero over zero", [] { Single x = Num(0) / 0; (void)x; }, rf::err::division_by_zero},
      {"root of negative", [] { (void)rf::sqrt(-1); }, rf::err::illegal_function_call},
      {"log of zero", [] { (void)rf::log(0); }, rf::err::illegal_function_call},
      {"log of negative", [] { (void)rf::log(-2); }, rf::err::illegal_function_call},
      {"store too large", [] { Single x = Num(1e39); (void)x; }, rf::err::overflow},
      {"store too small", [] { Single x = Num(-1e39); (void)x; }, rf::err::overflow},
      {"product overflows double", [] { (void)(Num(1e300) * 1e300); }, rf::err::overflow},
      {"exp too large", [] { (void)rf::exp(1000); }, rf::err::overflow},
      {"zero to a negative power", [] { (void)rf::pow(0, -1); }, rf::err::division_by_zero},
      {"negative to a fraction", [] { (void)rf::pow(-8, 1.0 / 3); }, rf::err::illegal_function_call},
      {"count beyond 16 bits", [] { (void)rf::cint(32767.5); }, rf::err::overflow},
      {"count below 16 bits", [] { (void)rf::cint(-32769); }, rf::err::overflow},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(c.f), c.number) << c.what;
}

TEST(Numeric, StorageRoundsToSinglePrecision) {
  const Single third = Num(1) / 3;
  EXPECT_EQ(third.value(), 1.0f / 3.0f);
  // Expressions keep double precision until stored.
  const Num e = Num(third) * 3;
  EXPECT_NE(e.value(), 1.0);
  const Single big = Num(FLT_MAX);
  EXPECT_EQ(big.value(), FLT_MAX);
  Single acc = 1;
  acc += 0.5;
  acc *= 4;
  EXPECT_EQ(acc.value(), 6.0f);
  EXPECT_EQ(error_of([] { Single a = 1; a /= 0; }), rf::err::division_by_zero);
}

TEST(Numeric, Rounding) {
  struct Case {
    double x;
    int cint;
    double floor, fix;
  };
  const Case cases[] = {
      {2.5, 2, 2, 2}, {3.5, 4, 3, 3}, {-2.5, -2, -3, -2}, {-1.5, -2, -2, -1},
      {0.49999, 0, 0, 0}, {-0.2, 0, -1, -0}, {14.6, 15, 14, 14}, {32767.4, 32767, 32767, 32767},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rf::cint(c.x), c.cint) << c.x;
    EXPECT_EQ(rf::int_floor(c.x).value(), c.floor) << c.x;
    EXPECT_EQ(rf::fix(c.x).value(), c.fix) << c.x;
  }
  EXPECT_EQ(rf::round_half_away(2.5), 3);
  EXPECT_EQ(rf::round_half_away(-2.5), -3);
  EXPECT_EQ(rf::clng(100000.5), 100000);
}

TEST(Numeric, ComparisonsMixStoredValuesAndLiterals) {
  const Single a = 0.5, b = 2;
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(a == 0.5);
  EXPECT_TRUE(Num(a) * 4 == b);
  EXPECT_TRUE(b >= 2);
  EXPECT_EQ(rf::sgn(-3), -1);
  EXPECT_EQ(rf::sgn(0), 0);
}

TEST(Numeric, StandardTexts) {
  EXPECT_EQ(rf::standard_error_text(11), "Division by zero");
  EXPECT_EQ(rf::standard_error_text(5), "Illegal function call");
  EXPECT_EQ(rf::standard_error_text(62), "Input past end of file");
  EXPECT_EQ(std::string(rf::RunError(53).what()), "File not found");
}

}  // namespace
