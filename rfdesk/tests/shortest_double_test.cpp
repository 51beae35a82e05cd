// SPDX-License-Identifier: MIT
// shortest_fixed for doubles against std::to_chars in the fixed form, byte
// for byte: the cases where a shortest-digits writer goes wrong, then random
// doubles over the range. (bench/shortest_double_check.cpp goes through
// billions.)
#include "rfdesk/shortest_double.h"
#include "rfdesk/output.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace {

std::string library_text(double v, std::chars_format form = std::chars_format::fixed) {
  char buf[48];
  return std::string(buf, std::to_chars(buf, buf + 40, v, form).ptr);
}

std::string fast_text(double v) {
  char buf[48];
  return std::string(buf, rfdesk::shortest_fixed(buf, v));
}

double below(double v) { return std::nextafter(v, 0.0); }
double above(double v) { return std::nextafter(v, 2 * v); }

TEST(ShortestFixedDouble, TrickyCasesAsTheLibraryWritesThem) {
  const struct {
    double v;
    const char* want;  // the library's text, spelt out where it shows the rule
  } cases[] = {
      {0.1, "0.1"},
      {0.3, "0.3"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1.0 / 3.0, "0.3333333333333333"},
      {2.0 / 3.0, "0.6666666666666666"},
      {3.141592653589793, "3.141592653589793"},
      {0.5, "0.5"},
      {1.0, "1"},
      {2500000.0, "2500000"},
      // Beside the decimal powers: fewest digits at them, the most beside.
      {1e-5, "0.00001"},
      {above(1e-5), "0.000010000000000000003"},
      {1e-4, "0.0001"},
      {below(1e-4), "0.00009999999999999999"},
      {5e-5, "0.00005"},
      {below(1.0), "0.9999999999999999"},
      {above(1.0), "1.0000000000000002"},
      {below(10.0), "9.999999999999998"},
      {above(1e14), "100000000000000.02"},
      {below(1e15), "999999999999999.9"},
      // Powers of two: the interval below is half the one above.
      {0x1p-16, "0.0000152587890625"},
      {below(0x1p-16), "0.000015258789062499998"},
      {0x1p-1, "0.5"},
      {above(0x1p-1), "0.5000000000000001"},
      {below(0x1p49), "562949953421311.94"},
      {above(0x1p49), "562949953421312.1"},
      // Exactly halfway between the two nearest of the fewest digits: the even one.
      {0x1.00000000008p+34, "17179869184.007812"},
      {0x1.ffffffffff8p+34, "34359738367.992188"},
      {0x1.00000000004p+36, "68719476736.01562"},
      {0x1.ffffffffffcp+36, "137438953471.98438"},
      // The longest text, and figures like a design's.
      {1.2345678901234567e-5, "0.000012345678901234568"},
      {1.2345678901234567, "1.2345678901234567"},
      {2.9999999999999996, "2.9999999999999996"},
      {123456.789, "123456.789"},
      // Whole numbers as their exact integer.
      {0x1p49, "562949953421312"},
      {999999999999999.0, "999999999999999"},
      {1e14, "100000000000000"},
  };
  for (const auto& c : cases) {
    for (const double v : {c.v, -c.v}) {
      const std::string lib = library_text(v);
      EXPECT_EQ(fast_text(v), lib) << "for the double with bits " << std::hex << std::bit_cast<std::uint64_t>(v);
      EXPECT_EQ(lib, (std::signbit(v) ? "-" : "") + std::string(c.want));
    }
  }
}

TEST(ShortestFixedDouble, RandomDoublesOverTheRange) {
  std::mt19937_64 rng(20270102);
  const std::uint64_t first = std::bit_cast<std::uint64_t>(1e-5);
  const std::uint64_t last = std::bit_cast<std::uint64_t>(below(1e15));
  // Every bit pattern equally likely (so each binade alike), then the mix a
  // design writes: 15 to 17 significant digits from 1e-5 to 1e5.
  std::uniform_int_distribution<std::uint64_t> bits(first, last);
  std::uniform_int_distribution<std::uint64_t> digits(100000000000000, 99999999999999999);
  std::uniform_int_distribution<int> decade(-21, -12);
  int wrong = 0;
  for (int i = 0; i < 2'000'000 && wrong < 10; ++i) {
    double v = 0;
    if (i % 2 == 0) {
      v = std::bit_cast<double>(bits(rng) | (rng() & 0x8000000000000000u));
    } else {
      v = static_cast<double>(digits(rng)) * std::pow(10.0, decade(rng));
      if (std::fabs(v) < 1e-5) continue;
    }
    char want[48];
    char got[48];
    const char* want_end = std::to_chars(want, want + 40, v, std::chars_format::fixed).ptr;
    const char* got_end = rfdesk::shortest_fixed(got, v);
    if (std::string_view(got, got_end) != std::string_view(want, want_end)) {
      ++wrong;
      ADD_FAILURE() << "bits " << std::hex << std::bit_cast<std::uint64_t>(v) << ": "
                    << std::string_view(got, got_end) << ", not " << std::string_view(want, want_end);
    }
  }
  EXPECT_EQ(wrong, 0);
}

// A double figure as written out: plain in the fixed range, either side of
// its ends the library's general form.
TEST(ShortestFixedDouble, FiguresAsTheLibraryWritesThem) {
  for (const double v : {1.2345678901234567, -0.30000000000000004, 1e-5, below(1e-5), 9.5367431640625e-7,
                         below(1e15), 1e15, 1.5e15, 0.0001234, 2.9999999999999996}) {
    const double a = std::fabs(v);
    const auto form = a >= 1e-5 && a < 1e15 ? std::chars_format::fixed : std::chars_format::general;
    EXPECT_EQ(rfdesk::full_text(rfdesk::figure(v, "")), library_text(v, form)) << v;
  }
}

}  // namespace
