// SPDX-License-Identifier: MIT
#include "shortest_float.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "decimal_digits.h"

namespace rfdesk {
namespace {

using namespace digits;

// 5^p, for the bounds times 10^p over a power of two.
constexpr std::uint64_t kPow5[] = {
    1ull,           5ull,           25ull,           125ull,           625ull,           3125ull,
    15625ull,       78125ull,       390625ull,       1953125ull,       9765625ull,       48828125ull,
    244140625ull,   1220703125ull,  6103515625ull,   30517578125ull,
};

// The first `len` bytes of `text` (at most 16) at `out`, and not a byte more.
[[gnu::always_inline]] inline char* put(char* out, u128 text, int len) {
  const auto lo = static_cast<std::uint64_t>(text);
  if (len >= 8) {
    const auto tail = static_cast<std::uint64_t>(text >> (8 * (len - 8)));
    std::memcpy(out, &lo, 8);
    std::memcpy(out + len - 8, &tail, 8);
  } else if (len >= 4) {
    const auto head = static_cast<std::uint32_t>(lo);
    const auto tail = static_cast<std::uint32_t>(lo >> (8 * (len - 4)));
    std::memcpy(out, &head, 4);
    std::memcpy(out + len - 4, &tail, 4);
  } else {
    for (int i = 0; i < len; ++i) out[i] = static_cast<char>(lo >> (8 * i));
  }
  return out + len;
}

[[gnu::always_inline]] inline char* put_integer(char* out, std::uint64_t n) {
  const int nd = digit_count(n);
  return put(out, sixteen_digits(n) >> (8 * (16 - nd)), nd);
}

}  // namespace

char* shortest_fixed(char* buf, float v) {
  const auto bits = std::bit_cast<std::uint32_t>(v);
  // The sign without a branch: a '-' the text overwrites when there is none.
  *buf = '-';
  buf += bits >> 31;
  const int biased = static_cast<int>((bits >> 23) & 0xff);
  if (biased == 0) {
    *buf = '0';
    return buf + 1;
  }
  const std::uint32_t c = (bits & 0x7fffff) | (1u << 23);
  const int q = biased - 150;
  // From 2^24 every float is an integer, and that exact integer is the text
  // (it has as few digits as any that reads back, and no distance).
  if (q >= 0) return put_integer(buf, std::uint64_t{c} << q);

  // v = c / 2^s, 4c in quarters of the spacing. What reads back as v lies
  // between 4c - 2 and 4c + 2 (4c - 1 at a power of two, where the spacing
  // below halves), the ends included when c is even (ties go to the even
  // significand). Scaled by 10^p just above 2^s, the spacing is between 1 and
  // 10 units, and all of it is exact in 64 bits: bound * 10^p / 2^(s + 2) =
  // bound * 5^p / 2^(s + 2 - p).
  const int s = -q;
  const bool closed = (c & 1) == 0;
  const std::uint64_t lo4 = 4 * std::uint64_t{c} - (c == (1u << 23) ? 1 : 2);
  const std::uint64_t hi4 = 4 * std::uint64_t{c} + 2;
  int p = ((s * 78913) >> 18) + 1;
  std::uint64_t lo = 0;
  std::uint64_t hi = 0;
  unsigned sh = 0;
  for (;;) {
    sh = static_cast<unsigned>(s + 2 - p);
    const std::uint64_t mask = (std::uint64_t{1} << sh) - 1;
    const std::uint64_t l = lo4 * kPow5[p];
    const std::uint64_t h = hi4 * kPow5[p];
    lo = (l >> sh) + !(closed && (l & mask) == 0);
    hi = (h >> sh) - (!closed && (h & mask) == 0);
    if (lo <= hi) break;
    ++p;  // the narrower interval below a power of two held no unit
  }
  // The units between the bounds are at most ten apart: a multiple of ten
  // among them is the one with fewest digits (less its further zeros);
  // without one, the nearest to v, ties to even.
  std::uint64_t m = 0;
  int frac = p;  // digits after the point
  const std::uint64_t tens = hi / 10 * 10;
  if (tens >= lo) {
    m = tens / 10;
    --frac;
    while (m % 10 == 0) {
      m /= 10;
      --frac;
    }
  } else {
    const std::uint64_t x = 4 * std::uint64_t{c} * kPow5[p];
    m = x >> sh;
    const std::uint64_t rest = x & ((std::uint64_t{1} << sh) - 1);
    const std::uint64_t half = std::uint64_t{1} << (sh - 1);
    m += rest > half || (rest == half && (m & 1) != 0);
    m = m < lo ? lo : m > hi ? hi : m;
  }
  if (frac <= 0) return put_integer(buf, m * kPow10[-frac]);

  const int nd = digit_count(m);
  if (nd > frac && nd <= 8) {
    // The point among at most eight digits, nine bytes in all.
    const int whole = nd - frac;
    const std::uint64_t digits = eight_digits(m) >> (8 * (8 - nd));
    const std::uint64_t keep = (std::uint64_t{1} << (8 * whole)) - 1;
    const std::uint64_t text = (digits & keep) | std::uint64_t{'.'} << (8 * whole) | (digits & ~keep) << 8;
    const std::uint64_t tail = text >> 8 | (digits >> 56) << 56;  // text[1, 9) where nd is 8
    if (nd == 8) {
      std::memcpy(buf, &text, 8);
      std::memcpy(buf + 1, &tail, 8);
      return buf + 9;
    }
    return put(buf, text, nd + 1);
  }
  const u128 digits = m < 100000000 ? u128{eight_digits(m) >> (8 * (8 - nd))} : sixteen_digits(m) >> (8 * (16 - nd));
  if (nd > frac) {
    const int whole = nd - frac;
    const u128 keep = (u128{1} << (8 * whole)) - 1;
    return put(buf, (digits & keep) | u128{'.'} << (8 * whole) | (digits & ~keep) << 8, nd + 1);
  }
  // "0." and zeros before them.
  const int lead = 2 + frac - nd;
  const u128 zeros = (~u128{0} / 255 * '0' ^ u128{'0' ^ '.'} << 8) & ((u128{1} << (8 * lead)) - 1);
  return put(buf, zeros | digits << (8 * lead), 2 + frac);
}

}  // namespace rfdesk
