// SPDX-License-Identifier: MIT
#include "shortest_float.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace rfdesk {
namespace {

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
    10000000000000000000ull,
};

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The number of decimal digits of n > 0.
int digit_count(std::uint64_t n) {
  // log10(2) ~ 1233 / 4096: a first guess from the bit width, one too small at most.
  const int t = (std::bit_width(n) * 1233) >> 12;
  return t + (n >= kPow10[t]);
}

// The nd digits of n, ending at `end`.
void put_digits(char* end, std::uint64_t n, int nd) {
  while (nd >= 2) {
    const std::uint64_t q = n / 100;
    end -= 2;
    std::memcpy(end, kPairs + 2 * (n - q * 100), 2);
    n = q;
    nd -= 2;
  }
  if (nd != 0) *--end = static_cast<char>('0' + n);
}

// The shortest decimal m * 10^e that reads back as c * 2^-s (s >= 1, c a
// normal float's significand with its hidden bit): among the fewest digits,
// the nearest to the value.
struct Decimal {
  std::uint64_t m;
  int e;
};

Decimal shortest_fraction(std::uint32_t c, int s) {
  // Everything is kept exact: the bounds of the values that read back, in
  // quarters of the spacing (4c - 2, 4c + 2; 4c - 1 below a power of two, where
  // the spacing halves), times 10^p, over 2^(s + 2).
  const bool closed = (c & 1) == 0;  // ties go to the even significand
  const std::uint64_t lo4 = 4 * std::uint64_t{c} - (c == (1u << 23) ? 1 : 2);
  const std::uint64_t hi4 = 4 * std::uint64_t{c} + 2;
  const unsigned sh = static_cast<unsigned>(s) + 2;
  const u128 mask = (u128{1} << sh) - 1;
  // 10^p just above 2^s: the spacing in units of 10^-p is between 1 and 10, so
  // the (symmetric) bounds hold an integer between them.
  int p = ((s * 78913) >> 18) + 1;
  std::uint64_t lo = 0;
  std::uint64_t hi = 0;
  for (;;) {
    const u128 l = u128{lo4} * kPow10[p];
    const u128 h = u128{hi4} * kPow10[p];
    lo = static_cast<std::uint64_t>(l >> sh);
    if (!(closed && (l & mask) == 0)) ++lo;
    hi = static_cast<std::uint64_t>(h >> sh);
    if (!closed && (h & mask) == 0) --hi;
    if (lo <= hi) break;
    ++p;  // the narrower interval below a power of two held none
  }
  int e = -p;
  bool coarser = false;
  for (;;) {
    const std::uint64_t l = (lo + 9) / 10;
    const std::uint64_t h = hi / 10;
    if (l > h) break;
    lo = l;
    hi = h;
    ++e;
    coarser = true;
  }
  // A coarser step leaves one candidate (the interval is narrower than a unit
  // there); at the first several may fit: the nearest, ties to even.
  if (coarser || lo == hi) return {lo, e};
  const u128 v = u128{4 * std::uint64_t{c}} * kPow10[p];
  std::uint64_t m = static_cast<std::uint64_t>(v >> sh);
  const u128 rest = v & mask;
  const u128 half = u128{1} << (sh - 1);
  if (rest > half || (rest == half && (m & 1) != 0)) ++m;
  if (m < lo) m = lo;
  if (m > hi) m = hi;
  return {m, e};
}

}  // namespace

char* shortest_fixed(char* buf, float v) {
  const auto bits = std::bit_cast<std::uint32_t>(v);
  if ((bits >> 31) != 0) *buf++ = '-';
  const int biased = static_cast<int>((bits >> 23) & 0xff);
  if (biased == 0) {
    *buf = '0';
    return buf + 1;
  }
  const std::uint32_t c = (bits & 0x7fffff) | (1u << 23);
  const int q = biased - 150;
  if (q >= 0) {
    // From 2^24 every float is an integer, and that exact integer is the
    // text (it has as few digits as any that reads back, and no distance).
    const std::uint64_t n = std::uint64_t{c} << q;
    const int nd = digit_count(n);
    put_digits(buf + nd, n, nd);
    return buf + nd;
  }
  const Decimal d = shortest_fraction(c, -q);
  const int nd = digit_count(d.m);
  if (d.e >= 0) {
    put_digits(buf + nd, d.m, nd);
    std::memset(buf + nd, '0', static_cast<std::size_t>(d.e));
    return buf + nd + d.e;
  }
  const int whole = nd + d.e;  // digits before the point
  if (whole > 0) {
    put_digits(buf + nd + 1, d.m, nd);
    for (int i = 0; i < whole; ++i) buf[i] = buf[i + 1];
    buf[whole] = '.';
    return buf + nd + 1;
  }
  buf[0] = '0';
  buf[1] = '.';
  const int zeros = -whole;
  std::memset(buf + 2, '0', static_cast<std::size_t>(zeros));
  char* end = buf + 2 + zeros + nd;
  put_digits(end, d.m, nd);
  return end;
}

}  // namespace rfdesk
