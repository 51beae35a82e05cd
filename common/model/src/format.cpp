// SPDX-License-Identifier: MIT
// The plain form and the picture formats of numbers; typed text is read as
// numbers in number_input.cpp.
#include "rf/model/format.h"

#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace rf {
namespace {

__extension__ typedef unsigned __int128 u128;

// Single-precision values carry 7 significant decimal digits.
constexpr int kSigDigits = 7;
constexpr std::uint64_t kSigLow = 1000000;    // 10^6
constexpr std::uint64_t kSigHigh = 10000000;  // 10^7

// Pictures with more digit positions than this are refused, as on the console.
constexpr int kMaxFieldDigits = 24;

constexpr std::array<u128, 56> make_pow5() {
  std::array<u128, 56> t{};
  u128 p = 1;
  for (auto& x : t) {
    x = p;
    p *= 5;
  }
  return t;
}
constexpr std::array<u128, 39> make_pow10() {
  std::array<u128, 39> t{};
  u128 p = 1;
  for (auto& x : t) {
    x = p;
    p *= 10;
  }
  return t;
}
constexpr auto kPow5 = make_pow5();    // 5^55 < 2^128
constexpr auto kPow10 = make_pow10();  // 10^38 < 2^128

int bitlen(u128 x) {
  const auto hi = static_cast<std::uint64_t>(x >> 64);
  if (hi != 0) return 128 - std::countl_zero(hi);
  return 64 - std::countl_zero(static_cast<std::uint64_t>(x));
}

// a = m * 2^e with m odd; a is positive and finite.
struct Binary {
  std::uint64_t m;
  int e;
};

Binary decompose(double a) {
  const auto bits = std::bit_cast<std::uint64_t>(a);
  const int ex = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  int e = -1074;
  if (ex != 0) {
    m |= std::uint64_t{1} << 52;
    e = ex - 1075;
  }
  const int tz = std::countr_zero(m);
  return {m >> tz, e + tz};
}

// round_half_away(m * 2^e * 10^k) computed exactly; false when the operands
// leave the 128-bit range or the result does not fit 64 bits.
bool scaled_round(Binary b, int k, std::uint64_t& out) {
  u128 n;
  int shift;
  if (k >= 0) {
    if (k >= static_cast<int>(kPow5.size())) return false;
    if (bitlen(b.m) + bitlen(kPow5[k]) > 128) return false;
    n = static_cast<u128>(b.m) * kPow5[k];
    shift = b.e + k;
  } else {
    const int j = -k;
    if (j >= static_cast<int>(kPow10.size()) || b.e < 0) return false;
    if (bitlen(b.m) + b.e > 128) return false;
    n = static_cast<u128>(b.m) << b.e;
    const u128 p = kPow10[j];
    u128 q = n / p;
    const u128 r = n - q * p;
    if (r >= p - r) ++q;  // a remainder of at least one half rounds away from zero
    if ((q >> 64) != 0) return false;
    out = static_cast<std::uint64_t>(q);
    return true;
  }
  if (shift >= 0) {
    if (bitlen(n) + shift > 64) return false;
    out = static_cast<std::uint64_t>(n << shift);
    return true;
  }
  const int s = -shift;
  if (s >= 128) {
    out = (s == 128 && (n >> 127) != 0) ? 1 : 0;
    return true;
  }
  u128 q = n >> s;
  const u128 rem = n - (q << s);
  if (rem >= (static_cast<u128>(1) << (s - 1))) ++q;
  if ((q >> 64) != 0) return false;
  out = static_cast<std::uint64_t>(q);
  return true;
}

// The complete decimal expansion of a double (at most 767 significant digits):
// a = d0.d1d2... * 10^exp10. A fallback for operands beyond the 128-bit path;
// no single-precision or 32-bit integer value reaches it.
struct Expansion {
  char digits[800];
  int count;
  int exp10;
};

void expand(double a, Expansion& x) {
  char buf[800];
  const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 767);
  const char* p = buf;
  x.count = 0;
  for (; p < r.ptr && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') x.digits[x.count++] = *p;
  }
  int ex = 0;
  std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), r.ptr, ex);
  x.exp10 = ex;
  while (x.count > 1 && x.digits[x.count - 1] == '0') --x.count;
}

// The first `keep` significant digits of the expansion as an integer, rounded
// half away from zero on the digits that follow (keep <= 19).
std::uint64_t leading_digits_rounded(const Expansion& x, int keep) {
  if (keep < 0) return 0;
  if (keep > 19) keep = 19;  // callers only ask for small results
  std::uint64_t v = 0;
  for (int i = 0; i < keep; ++i) v = v * 10 + static_cast<std::uint64_t>(i < x.count ? x.digits[i] - '0' : 0);
  if (keep < x.count && x.digits[keep] >= '5') ++v;
  return v;
}

// a rounded to 7 significant digits: a ~ sig * 10^(exp10 - 6), sig in [10^6, 10^7).
struct Rounded7 {
  std::uint32_t sig;
  int exp10;
};

Rounded7 round7_slow(double a) {
  Expansion x;
  expand(a, x);
  std::uint64_t sig = leading_digits_rounded(x, kSigDigits);
  int e10 = x.exp10;
  if (sig >= kSigHigh) {
    sig /= 10;
    ++e10;
  }
  return {static_cast<std::uint32_t>(sig), e10};
}

Rounded7 round7(double a) {
  const Binary b = decompose(a);
  const int binary_exp = b.e + bitlen(b.m) - 1;
  // floor(log2 * log10(2)), at most one below the decimal exponent
  int e10 = (binary_exp * 78913) >> 18;
  for (int tries = 0; tries < 4; ++tries) {
    std::uint64_t r;
    if (!scaled_round(b, kSigDigits - 1 - e10, r)) break;
    if (r < kSigLow) {
      --e10;
    } else if (r >= kSigHigh) {
      ++e10;  // also covers 9999999.5 carrying into 10^7
    } else {
      return {static_cast<std::uint32_t>(r), e10};
    }
  }
  return round7_slow(a);
}

char* write_u64(char* p, std::uint64_t v);

// round_half_away(a * 10^d) as decimal digits (at least one); returns their
// count. a is a non-negative single-precision value and d at most 24, so the
// digits never exceed 39 + 24.
int scaled_digits(double a, int d, char* out) {
  std::uint64_t r;
  if (a == 0 || scaled_round(decompose(a), d, r)) {
    return static_cast<int>(write_u64(out, a == 0 ? 0 : r) - out);
  }
  Expansion x;
  expand(a, x);
  const int keep = x.exp10 + 1 + d;  // digits of the scaled integer part
  if (keep <= 0) {
    out[0] = keep == 0 && x.digits[0] >= '5' ? '1' : '0';
    return 1;
  }
  for (int i = 0; i < keep; ++i) out[i] = i < x.count ? x.digits[i] : '0';
  if (keep < x.count && x.digits[keep] >= '5') {
    int i = keep - 1;
    for (; i >= 0 && out[i] == '9'; --i) out[i] = '0';
    if (i >= 0) {
      ++out[i];
    } else {
      std::memmove(out + 1, out, static_cast<std::size_t>(keep));
      out[0] = '1';
      return keep + 1;
    }
  }
  return keep;
}

char* write_u64(char* p, std::uint64_t v) {
  char tmp[20];
  int n = 0;
  do {
    tmp[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (n > 0) *p++ = tmp[--n];
  return p;
}

// The plain form without blanks; writes at most 14 characters.
char* write_plain(char* p, float f) {
  if (f == 0.0f) {  // negative zero too
    *p++ = '0';
    return p;
  }
  if (f < 0) *p++ = '-';
  const Rounded7 r = round7(std::fabs(static_cast<double>(f)));
  char digits[kSigDigits];
  write_u64(digits, r.sig);
  int n = kSigDigits;
  while (n > 1 && digits[n - 1] == '0') --n;
  const int e = r.exp10;
  const bool fixed = e >= 0 ? e < kSigDigits : (-e - 1) + n <= kSigDigits;
  if (fixed) {
    if (e >= 0) {
      for (int i = 0; i <= e; ++i) *p++ = i < n ? digits[i] : '0';
      if (n > e + 1) {
        *p++ = '.';
        for (int i = e + 1; i < n; ++i) *p++ = digits[i];
      }
    } else {
      *p++ = '.';
      for (int i = 0; i < -e - 1; ++i) *p++ = '0';
      for (int i = 0; i < n; ++i) *p++ = digits[i];
    }
    return p;
  }
  *p++ = digits[0];
  if (n > 1) {
    *p++ = '.';
    for (int i = 1; i < n; ++i) *p++ = digits[i];
  }
  *p++ = 'E';
  *p++ = e < 0 ? '-' : '+';
  const int ae = e < 0 ? -e : e;  // single precision: at most 45
  *p++ = static_cast<char>('0' + ae / 10);
  *p++ = static_cast<char>('0' + ae % 10);
  return p;
}

// ---- pictures ----------------------------------------------------------

struct Field {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool text = false;
  bool point = false;
  int before = 0;    // "#" before the point
  int decimals = 0;  // "#" after the point
};

// The next field at or after `pos`; false when the rest is literal.
bool find_field(std::string_view pic, std::size_t pos, Field& f) {
  const std::size_t n = pic.size();
  for (std::size_t i = pos; i < n; ++i) {
    const char c = pic[i];
    if (c == '&') {
      f = Field{i, i + 1, true, false, 0, 0};
      return true;
    }
    if (c == '#' || (c == '.' && i + 1 < n && pic[i + 1] == '#')) {
      f = Field{};
      f.begin = i;
      std::size_t j = i;
      for (; j < n; ++j) {
        if (pic[j] == '#') {
          ++(f.point ? f.decimals : f.before);
        } else if (pic[j] == '.' && !f.point) {
          f.point = true;
        } else {
          break;
        }
      }
      f.end = j;
      return true;
    }
  }
  return false;
}

void format_number_field(std::string& out, double v, const Field& f) {
  if (f.before + f.decimals > kMaxFieldDigits) raise_error(err::illegal_function_call);
  const int d = f.decimals;
  const int width = static_cast<int>(f.end - f.begin);
  const bool neg = v < 0;
  const double a = std::fabs(v);

  // The value itself, rounded at d decimals and scaled by 10^d, as a digit
  // string (not its 7-significant-digit plain form first).
  char scaled[80];
  const int len = scaled_digits(a, d, scaled);

  char text[128];
  char* p = text;
  if (neg) *p++ = '-';
  const int int_digits = len > d ? len - d : 0;
  const bool leading_zero_wanted = f.point && int_digits == 0;
  char* zero_at = p;
  if (int_digits > 0) {
    std::memcpy(p, scaled, static_cast<std::size_t>(int_digits));
    p += int_digits;
  } else if (!f.point) {
    *p++ = '0';
  }
  if (f.point) {
    *p++ = '.';
    for (int i = 0; i < d - len; ++i) *p++ = '0';
    const int from = len > d ? len - d : 0;
    std::memcpy(p, scaled + from, static_cast<std::size_t>(len - from));
    p += len - from;
  }
  int n = static_cast<int>(p - text);
  // The 0 before the point appears only where the field has room for it.
  const bool with_zero = leading_zero_wanted && n < width;
  const int total = n + (with_zero ? 1 : 0);
  if (total > width) {
    out += '%';
  } else {
    out.append(static_cast<std::size_t>(width - total), ' ');
  }
  if (with_zero) {
    out.append(text, static_cast<std::size_t>(zero_at - text));
    out += '0';
    out.append(zero_at, static_cast<std::size_t>(p - zero_at));
  } else {
    out.append(text, static_cast<std::size_t>(n));
  }
}

void format_field(std::string& out, const PictureValue& value, const Field& f) {
  const auto& v = value.get();
  if (f.text) {
    if (!std::holds_alternative<std::string>(v)) raise_error(err::type_mismatch);
    out += std::get<std::string>(v);
    return;
  }
  if (!std::holds_alternative<double>(v)) raise_error(err::type_mismatch);
  format_number_field(out, std::get<double>(v), f);
}

}  // namespace

std::string plain_screen(Single v) {
  char buf[24];
  char* p = buf;
  const float f = v.value();
  if (!(f < 0)) *p++ = ' ';
  p = write_plain(p, f);
  *p++ = ' ';
  return std::string(buf, p);
}

std::string plain_field(Single v) {
  char buf[24];
  return std::string(buf, write_plain(buf, v.value()));
}

std::string plain_screen(std::int32_t v) {
  char buf[24];
  char* p = buf;
  if (v >= 0) *p++ = ' ';
  p = std::to_chars(p, p + 11, v).ptr;  // at most 11 characters
  *p++ = ' ';
  return std::string(buf, p);
}

std::string plain_field(std::int32_t v) {
  char buf[24];
  return std::string(buf, std::to_chars(buf, buf + 11, v).ptr);
}

std::string picture(std::string_view pic, std::initializer_list<PictureValue> values) {
  std::string out;
  out.reserve(pic.size() + 16);
  Field f;
  if (!find_field(pic, 0, f)) {
    // Nothing could take a value: the console refuses rather than loop.
    if (values.size() != 0) raise_error(err::illegal_function_call);
    out.assign(pic);
    return out;
  }
  auto it = values.begin();
  std::size_t pos = 0;
  for (bool found = true;; found = find_field(pic, pos, f)) {
    if (!found) {
      out.append(pic.substr(pos));
      if (it == values.end()) break;
      pos = 0;  // more values: the picture starts over
      continue;
    }
    out.append(pic.substr(pos, f.begin - pos));
    if (it == values.end()) break;
    format_field(out, *it++, f);
    pos = f.end;
  }
  return out;
}

}  // namespace rf
