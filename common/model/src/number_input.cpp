// SPDX-License-Identifier: MIT
// The two rules that turn typed text into numbers: the keyboard's input rule
// and the conversion of a text's leading number.
#include "rf/model/format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace rf {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The longest prefix of `s` that forms a number by the input rule, reduced to
// a short exact form: sign, significant digits (at most kKeptDigits, the rest
// folded into one sticky digit) and a decimal exponent.
constexpr int kKeptDigits = 780;  // more than a double ever needs

struct Scanned {
  std::size_t length = 0;  // 0: no number
  bool negative = false;
  char digits[kKeptDigits + 1];
  int count = 0;
  std::int64_t exp10 = 0;  // value = 0.digits * 10^exp10
};

void scan_number(std::string_view s, Scanned& out) {
  out.length = 0;
  out.count = 0;
  out.negative = false;
  std::size_t i = 0;
  const std::size_t n = s.size();
  if (i < n && (s[i] == '+' || s[i] == '-')) out.negative = s[i++] == '-';
  bool any_digit = false;
  bool point = false;
  bool dropped_nonzero = false;
  std::int64_t point_shift = 0;  // digits before the point, counted from the first significant one
  for (; i < n; ++i) {
    const char c = s[i];
    if (is_digit(c)) {
      any_digit = true;
      if (out.count == 0 && c == '0') {
        if (point) --point_shift;
        continue;
      }
      if (out.count < kKeptDigits) {
        out.digits[out.count++] = c;
      } else if (c != '0') {
        dropped_nonzero = true;
      }
      if (!point) ++point_shift;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!any_digit) return;
  std::size_t end = i;
  std::int64_t exponent = 0;
  if (i < n && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    std::size_t j = i + 1;
    bool exp_negative = false;
    if (j < n && (s[j] == '+' || s[j] == '-')) exp_negative = s[j++] == '-';
    if (j < n && is_digit(s[j])) {
      for (; j < n && is_digit(s[j]); ++j) {
        if (exponent < 1'000'000'000) exponent = exponent * 10 + (s[j] - '0');
      }
      if (exp_negative) exponent = -exponent;
      end = j;
    }
  }
  if (dropped_nonzero) out.digits[out.count++] = '1';
  out.exp10 = point_shift + exponent;
  out.length = end;
}

// The scanned number as a double; `overflow` when a double cannot hold it.
double scanned_value(const Scanned& sc, bool& overflow) {
  overflow = false;
  if (sc.count == 0) return 0.0;
  // 0.d1d2... * 10^e lies in [10^(e-1), 10^e)
  if (sc.exp10 > 310) {
    overflow = true;
    return 0.0;
  }
  if (sc.exp10 < -330) return 0.0;
  char buf[kKeptDigits + 16];
  char* p = buf;
  *p++ = '.';
  std::memcpy(p, sc.digits, static_cast<std::size_t>(sc.count));
  p += sc.count;
  *p++ = 'e';
  p = std::to_chars(p, buf + sizeof buf, sc.exp10).ptr;
  double v = 0.0;
  const auto r = std::from_chars(buf, p, v);
  if (r.ec == std::errc::result_out_of_range) {
    if (sc.exp10 > 300) {
      overflow = true;
      return 0.0;
    }
    v = 0.0;
  }
  return sc.negative ? -v : v;
}

double value_or_overflow(const Scanned& sc) {
  bool overflow = false;
  const double v = scanned_value(sc, overflow);
  if (overflow) raise_error(err::overflow);
  return v;
}

}  // namespace

std::optional<double> parse_typed_number(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && is_blank(text[b])) ++b;
  while (e > b && is_blank(text[e - 1])) --e;
  if (b == e) return 0.0;
  const std::string_view body = text.substr(b, e - b);
  Scanned sc;
  scan_number(body, sc);
  if (sc.length != body.size()) return std::nullopt;
  bool overflow = false;
  const double v = scanned_value(sc, overflow);
  if (overflow || std::isinf(static_cast<float>(v))) return std::nullopt;
  return v;
}

double parse_item_number(std::string_view text) {
  std::size_t b = 0;
  while (b < text.size() && is_blank(text[b])) ++b;
  Scanned sc;
  scan_number(text.substr(b), sc);
  if (sc.length == 0) return 0.0;
  return value_or_overflow(sc);
}

double text_to_number(std::string_view text) {
  std::string packed;
  packed.reserve(text.size());
  for (char c : text) {
    if (!is_blank(c)) packed += c;
  }
  Scanned sc;
  scan_number(packed, sc);
  if (sc.length == 0) return 0.0;
  return value_or_overflow(sc);
}

}  // namespace rf
