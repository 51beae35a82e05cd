// SPDX-License-Identifier: MIT
#include "shortest_double.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "decimal_digits.h"

namespace rfdesk {
namespace {

using namespace digits;

// 5^p: 10^p over a power of two. Below 1e15 a fraction needs at most 2^-69,
// so p stays under 23 and 5^p under 2^52.
constexpr auto kPow5 = [] {
  struct {
    std::uint64_t v[24];
  } t{};
  t.v[0] = 1;
  for (int i = 1; i < 24; ++i) t.v[i] = t.v[i - 1] * 5;
  return t;
}();

// The nd digits of m (nd its digit count, at most 17) at out, and up to 17
// bytes past out overwritten.
[[gnu::always_inline]] inline void put_digits(char* out, std::uint64_t m, int nd) {
  if (nd <= 8) {
    const std::uint64_t t = eight_digits(m) >> (8 * (8 - nd));
    std::memcpy(out, &t, 8);
  } else if (nd <= 16) {
    const u128 t = sixteen_digits(m) >> (8 * (16 - nd));
    std::memcpy(out, &t, 16);
  } else {
    const std::uint64_t first = m / kPow10[16];
    *out = static_cast<char>('0' + first);
    const u128 t = sixteen_digits(m - first * kPow10[16]);
    std::memcpy(out + 1, &t, 16);
  }
}

// x / 2^sh and x mod 2^sh for 0 < sh < 64 and a quotient under 2^64: the
// compiler cannot know the shift is under 64, and would test for it.
[[gnu::always_inline]] inline std::uint64_t quotient(u128 x, unsigned sh) {
  const auto low = static_cast<std::uint64_t>(x);
  const auto high = static_cast<std::uint64_t>(x >> 64);
  return low >> sh | high << (64 - sh);
}

[[gnu::always_inline]] inline std::uint64_t remainder(u128 x, std::uint64_t mask) {
  return static_cast<std::uint64_t>(x) & mask;
}

}  // namespace

char* shortest_fixed(char* buf, double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  // The sign without a branch: a '-' the text overwrites when there is none.
  *buf = '-';
  buf += bits >> 63;
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  const std::uint64_t c = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
  const int q = biased - 1075;
  // A whole number is written as its exact integer (the library's rule, and
  // below 2^53 no other text of as few digits reads back).
  if (q >= 0) {
    const std::uint64_t n = c << q;
    const int nd = digit_count(n);
    put_digits(buf, n, nd);
    return buf + nd;
  }
  const int s = -q;  // v = c / 2^s
  if (s <= 52 && (c & ((std::uint64_t{1} << s) - 1)) == 0) {
    const std::uint64_t n = c >> s;
    const int nd = digit_count(n);
    put_digits(buf, n, nd);
    return buf + nd;
  }

  // 4c in quarters of the spacing. What reads back as v lies between 4c - 2
  // and 4c + 2 (4c - 1 at a power of two, where the spacing below halves),
  // the ends included when c is even (ties go to the even significand).
  // Scaled by 10^p just above 2^s, the spacing is between 1 and 10 units:
  // bound * 10^p / 2^(s + 2) = bound * 5^p / 2^(s + 2 - p), exact in 128 bits
  // (the bounds are under 2^55, 5^p under 2^52).
  const bool closed = (c & 1) == 0;
  const bool narrow_below = c == std::uint64_t{1} << 52;
  int p = ((s * 78913) >> 18) + 1;
  u128 x = 0;
  std::uint64_t lo = 0;
  std::uint64_t hi = 0;
  unsigned sh = 0;
  std::uint64_t mask = 0;
  for (;;) {
    sh = static_cast<unsigned>(s + 2 - p);
    mask = (std::uint64_t{1} << sh) - 1;
    const std::uint64_t f = kPow5.v[p];
    x = u128{4 * c} * f;
    const u128 l = x - (narrow_below ? u128{f} : u128{2 * f});
    const u128 h = x + 2 * u128{f};
    lo = quotient(l, sh) + !(closed && remainder(l, mask) == 0);
    hi = quotient(h, sh) - (!closed && remainder(h, mask) == 0);
    if (lo <= hi) break;
    ++p;  // the narrower interval below a power of two held no unit
  }
  // The units between the bounds are at most ten apart: a multiple of ten
  // among them (one at most) has fewer digits than the rest; without one,
  // the nearest to v, ties to even.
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
    m = quotient(x, sh);
    const std::uint64_t rest = remainder(x, mask);
    const std::uint64_t half = std::uint64_t{1} << (sh - 1);
    m += rest > half || (rest == half && (m & 1) != 0);
    m = m < lo ? lo : m > hi ? hi : m;
  }
  // Not a whole number, so frac >= 1: the spacing is under 1 and v is a
  // spacing or more from every integer. Nor is there one between v and the
  // digits, so their whole part is v's own.
  const std::uint64_t whole = s < 64 ? c >> s : 0;
  if (whole != 0) {
    // Written apart, with no load of what was just stored: the whole part
    // (15 digits at most), the point, then the frac digits (16 at most, as
    // the whole part has one or more of the 17).
    char* out = buf;
    if (whole < 10) {
      *out++ = static_cast<char>('0' + whole);
    } else {
      const int nw = digit_count(whole);
      put_digits(out, whole, nw);
      out += nw;
    }
    *out++ = '.';
    const std::uint64_t f = m - whole * kPow10[frac];
    if (frac <= 8) {
      const std::uint64_t t = eight_digits(f) >> (8 * (8 - frac));
      std::memcpy(out, &t, 8);
    } else {
      const u128 t = sixteen_digits(f) >> (8 * (16 - frac));
      std::memcpy(out, &t, 16);
    }
    return out + frac;
  }
  const int nd = digit_count(m);
  // "0." and the zeros before the digits (four at most from 1e-5 on).
  const u128 zeros = ~u128{0} / 255 * '0' ^ u128{'0' ^ '.'} << 8;
  std::memcpy(buf, &zeros, 16);
  put_digits(buf + 2 + (frac - nd), m, nd);
  return buf + 2 + frac;
}

}  // namespace rfdesk
