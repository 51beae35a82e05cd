// SPDX-License-Identifier: MIT
// shortest_fixed against std::to_chars in the fixed form, byte for byte: the
// cases where a shortest-digits writer goes wrong, then random floats over the
// whole range. (bench/shortest_float_check.cpp goes through every float.)
#include "rfdesk/shortest_float.h"
#include "rfdesk/output.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string library_text(float v) {
  char buf[48];
  return std::string(buf, std::to_chars(buf, buf + 40, v, std::chars_format::fixed).ptr);
}

std::string fast_text(float v) {
  char buf[48];
  return std::string(buf, rfdesk::shortest_fixed(buf, v));
}

float below(float v) { return std::nextafter(v, 0.0f); }
float above(float v) { return std::nextafter(v, 2 * v); }

TEST(ShortestFixed, TrickyCasesAsTheLibraryWritesThem) {
  const struct {
    float v;
    const char* want;  // the library's text, spelt out where it shows the rule
  } cases[] = {
      {0.0f, "0"},
      {1.0f, "1"},
      {0.1f, "0.1"},
      {0.2f, "0.2"},
      {0.3f, "0.3"},
      {1.0f / 3.0f, "0.33333334"},
      {2.0f / 3.0f, "0.6666667"},
      {3.14159265f, "3.1415927"},
      {0.5f, "0.5"},
      {100.0f, "100"},
      {1e6f, "1000000"},  // zeros the shortest digits leave out, below 2^24
      {1e7f, "10000000"},
      // Just below a power of ten, shortest as that power.
      {1e-5f, "0.00001"},
      {1e-4f, "0.0001"},
      {1e-2f, "0.01"},
      {above(1e-5f), "0.000010000001"},
      {below(1.0f), "0.99999994"},
      {above(1.0f), "1.0000001"},
      {below(10.0f), "9.999999"},
      // Powers of two: the interval below is half the one above.
      {0x1p-16f, "0.000015258789"},
      {0x1p-10f, "0.0009765625"},
      {0x1p-1f, "0.5"},
      // Exactly halfway between the two nearest of the fewest digits: the even one.
      {0x1p-12f, "0.00024414062"},
      {0.0043945312f, "0.0043945312"},
      {0x1p23f, "8388608"},
      {below(0x1p23f), "8388607.5"},
      {0x1p24f, "16777216"},
      {below(0x1p24f), "16777215"},
      {16777217.0f, "16777216"},  // rounds to 2^24 as a float
      {above(0x1p24f), "16777218"},
      {16777220.0f, "16777220"},
      {0x1p30f, "1073741824"},
      {0x1p49f, "562949953421312"},
      // From 2^24 on, the exact integer: not the shortest digits padded with zeros.
      {1e10f, "10000000000"},
      {1e11f, "99999997952"},
      {1e12f, "999999995904"},
      {1e14f, "100000000376832"},
      {123456789012345.0f, "123456788103168"},
      {3.4e14f, "340000013025280"},
      {below(1e15f), "999999919882240"},
      {1e15f, "999999986991104"},
      {8.0e-5f, "0.00008"},
      {1.2345678e-5f, "0.000012345678"},
      {0.00123456789f, "0.0012345678"},
      {1234.5678f, "1234.5677"},
      {98765.432f, "98765.43"},
      {4000000.5f, "4000000.5"},
      {9999999.0f, "9999999"},
  };
  for (const auto& c : cases) {
    for (const float v : {c.v, -c.v}) {
      const std::string lib = library_text(v);
      EXPECT_EQ(fast_text(v), lib) << "for the float with bits " << std::hex << std::bit_cast<std::uint32_t>(v);
      EXPECT_EQ(lib, (std::signbit(v) ? "-" : "") + std::string(c.want));
    }
  }
}

TEST(ShortestFixed, RandomFloatsOverTheRange) {
  std::mt19937_64 rng(20270102);
  const std::uint32_t first = std::bit_cast<std::uint32_t>(1e-5f);
  const std::uint32_t last = std::bit_cast<std::uint32_t>(1e15f);
  // Every bit pattern equally likely (so each binade alike), then the mix a
  // design writes: eight significant digits from 0.001 to 1e5.
  std::uniform_int_distribution<std::uint32_t> bits(first, last);
  std::uniform_int_distribution<int> decade(0, 7);
  std::uniform_int_distribution<int> digits(10000000, 99999999);
  const double scale[] = {1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3};
  int wrong = 0;
  for (int i = 0; i < 3'000'000 && wrong < 10; ++i) {
    float v = 0;
    if (i % 2 == 0) {
      v = std::bit_cast<float>(bits(rng) | (static_cast<std::uint32_t>(rng()) & 0x80000000u));
    } else {
      v = static_cast<float>(digits(rng) * scale[decade(rng)]);
    }
    char want[48];
    char got[48];
    const char* want_end = std::to_chars(want, want + 40, v, std::chars_format::fixed).ptr;
    const char* got_end = rfdesk::shortest_fixed(got, v);
    if (std::string_view(got, got_end) != std::string_view(want, want_end)) {
      ++wrong;
      ADD_FAILURE() << "bits " << std::hex << std::bit_cast<std::uint32_t>(v) << ": "
                    << std::string_view(got, got_end) << ", not " << std::string_view(want, want_end);
    }
  }
  EXPECT_EQ(wrong, 0);
}

// A double that is a whole number written from its integer: the same text.
TEST(ShortestFixed, WholeDoublesAsTheLibraryWritesThem) {
  std::vector<double> values = {1, -1, 4, 16, 100, 1e14, -1e14, 999999999999999, 123456789012345,
                                4503599627370496.0 / 8, -9007199254740991.0 / 16};
  std::mt19937_64 rng(7);
  for (int i = 0; i < 100000; ++i) {
    const auto m = static_cast<std::int64_t>(rng() % 1000000000000000u);
    values.push_back(static_cast<double>(i % 2 ? m : -m));
  }
  for (const double v : values) {
    if (v == 0) continue;
    char want[48];
    const char* end = std::to_chars(want, want + 40, v, std::chars_format::fixed).ptr;
    EXPECT_EQ(rfdesk::full_text(rfdesk::figure(v, "")), std::string(want, static_cast<std::size_t>(end - want))) << v;
  }
}

}  // namespace
