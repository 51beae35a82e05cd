// SPDX-License-Identifier: MIT
// Decimal digits of 64-bit integers, eight at a time in one word, for the
// shortest-text writers of floats and doubles.
#pragma once

#include <bit>
#include <cstdint>

namespace rfdesk::digits {

__extension__ typedef unsigned __int128 u128;

constexpr std::uint64_t kPow10[] = {
    1ull,
    10ull,
    100ull,
    1000ull,
    10000ull,
    100000ull,
    1000000ull,
    10000000ull,
    100000000ull,
    1000000000ull,
    10000000000ull,
    100000000000ull,
    1000000000000ull,
    10000000000000ull,
    100000000000000ull,
    1000000000000000ull,
    10000000000000000ull,
    100000000000000000ull,
    1000000000000000000ull,
};

// The number of decimal digits of 0 < n < 10^19.
[[gnu::always_inline]] inline int digit_count(std::uint64_t n) {
  // log10(2) ~ 1233 / 4096: a first guess from the bit width, one too small at most.
  const int t = (std::bit_width(n) * 1233) >> 12;
  return t + (n >= kPow10[t]);
}

// The eight digits of n < 10^8, leading zeros included, the first in the
// lowest byte: four digits in each half, two in each quarter, one in each
// byte, each step a multiply and shift that divides every lane at once.
[[gnu::always_inline]] inline std::uint64_t eight_digits(std::uint64_t n) {
  const std::uint64_t high = n / 10000;
  const std::uint64_t x = high | (n - high * 10000) << 32;
  const std::uint64_t hundreds = (x * 5243 >> 19) & 0x0000007f0000007full;  // n / 100 for n < 10^4
  const std::uint64_t y = hundreds | (x - hundreds * 100) << 16;
  const std::uint64_t tens = (y * 103 >> 10) & 0x000f000f000f000full;  // n / 10 for n < 100
  return (tens | (y - tens * 10) << 8) + 0x3030303030303030ull;
}

// The sixteen digits of n < 10^16, as eight_digits.
[[gnu::always_inline]] inline u128 sixteen_digits(std::uint64_t n) {
  const std::uint64_t hi = n / 100000000;
  return u128{eight_digits(n - hi * 100000000)} << 64 | eight_digits(hi);
}

}  // namespace rfdesk::digits
