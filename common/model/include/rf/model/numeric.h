// SPDX-License-Identifier: MIT
// The numeric model of the console: single-precision storage, double-precision
// expressions, and the numbered run-time errors instead of inf and NaN.
//
//   Single RL = sq(VSW) / (PO * 2);
//
// `Single` is what a variable holds (a float). Arithmetic on it yields `Num`
// (a double) whose division and functions check their arguments and throw
// `RunError`; storing a `Num` back into a `Single` rounds to nearest and raises
// overflow (6) when the value does not fit.
#pragma once

#include <cmath>
#include <compare>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace rf {

// Run-time error numbers of the console.
namespace err {
inline constexpr int illegal_function_call = 5;
inline constexpr int overflow = 6;
inline constexpr int out_of_memory = 7;
inline constexpr int subscript_out_of_range = 9;
inline constexpr int type_mismatch = 13;
inline constexpr int division_by_zero = 11;
inline constexpr int out_of_string_space = 14;
inline constexpr int device_timeout = 24;
inline constexpr int device_fault = 25;
inline constexpr int out_of_paper = 27;
inline constexpr int variable_required = 40;
inline constexpr int bad_file_name_or_number = 52;
inline constexpr int file_not_found = 53;
inline constexpr int device_io_error = 57;
inline constexpr int input_past_end = 62;
inline constexpr int bad_file_name = 64;
inline constexpr int path_file_access_error = 75;
inline constexpr int path_not_found = 76;
}  // namespace err

// A numbered run-time error; `line` is the failing line number (always 0 here).
class RunError : public std::runtime_error {
 public:
  explicit RunError(int number, int line = 0);
  int number() const { return number_; }
  int line() const { return line_; }

 private:
  int number_;
  int line_;
};

// A printer fault (24, 25, 27 or 57) with what its panel names: where the job
// was going and why it did not get there.
class PrinterFault : public RunError {
 public:
  PrinterFault(int number, std::string destination, std::string reason);
  const std::string& destination() const { return destination_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string destination_;
  std::string reason_;
};
bool is_printer_fault(int number);

[[noreturn]] void raise_error(int number);

// The console's own text for an error number ("Division by zero"), as shown
// when a program without an error trap stops.
std::string standard_error_text(int number);

class Single;

// A double-precision expression value. Every operation that would leave the
// finite reals raises the console's error instead.
class Num {
 public:
  constexpr Num() = default;
  constexpr Num(double v) : v_(v) {}  // NOLINT: literals and doubles mix freely
  constexpr Num(int v) : v_(v) {}     // NOLINT
  constexpr Num(long v) : v_(static_cast<double>(v)) {}  // NOLINT
  Num(Single s);                      // NOLINT

  constexpr double value() const { return v_; }
  explicit constexpr operator double() const { return v_; }

  Num& operator+=(Num o);
  Num& operator-=(Num o);
  Num& operator*=(Num o);
  Num& operator/=(Num o);

 private:
  double v_ = 0.0;
};

// Free functions, so that stored values and literals compare through Num.
constexpr bool operator==(Num a, Num b) { return a.value() == b.value(); }
constexpr auto operator<=>(Num a, Num b) { return a.value() <=> b.value(); }

// The out-of-line half of `checked`: NaN is error 5, infinity error 6.
[[noreturn]] void raise_nonfinite(double v);

// Raises overflow when an expression left the finite reals. Inline, because
// every operation of every formula passes through it.
inline Num checked(double v) {
  if (!std::isfinite(v)) [[unlikely]]
    raise_nonfinite(v);
  return Num(v);
}

inline Num operator+(Num a, Num b) { return checked(a.value() + b.value()); }
inline Num operator-(Num a, Num b) { return checked(a.value() - b.value()); }
inline Num operator*(Num a, Num b) { return checked(a.value() * b.value()); }
// Error 11 on a zero divisor.
inline Num operator/(Num a, Num b) {
  if (b.value() == 0.0) [[unlikely]]
    raise_error(err::division_by_zero);
  return checked(a.value() / b.value());
}
inline Num operator-(Num a) { return Num(-a.value()); }
inline Num operator+(Num a) { return a; }

inline Num& Num::operator+=(Num o) { return *this = *this + o; }
inline Num& Num::operator-=(Num o) { return *this = *this - o; }
inline Num& Num::operator*=(Num o) { return *this = *this * o; }
inline Num& Num::operator/=(Num o) { return *this = *this / o; }

// A stored single-precision real.
class Single {
 public:
  constexpr Single() = default;
  Single(Num n) : Single(n.value()) {}  // NOLINT: rounds to nearest, error 6 when too large
  Single(double d) : f_(static_cast<float>(d)) {  // NOLINT
    if (!std::isfinite(f_)) [[unlikely]]
      raise_nonfinite(std::isnan(d) ? d : HUGE_VAL);
  }
  Single(int i) : Single(Num(i)) {}  // NOLINT

  float value() const { return f_; }
  double dvalue() const { return f_; }

  Single& operator+=(Num o) { return *this = Num(*this) + o; }
  Single& operator-=(Num o) { return *this = Num(*this) - o; }
  Single& operator*=(Num o) { return *this = Num(*this) * o; }
  Single& operator/=(Num o) { return *this = Num(*this) / o; }

 private:
  float f_ = 0.0f;
};

inline Num::Num(Single s) : v_(s.value()) {}

// Single(Num(a) / Num(b)), sooner: a quotient of two floats worked out in
// double and rounded once to float is the float quotient itself (a double
// holds more than twice a float's digits), so the float division gives the
// same value and the same errors without the conversions.
inline Single quotient(Single a, Single b) {
  if (b.value() == 0.0f) [[unlikely]]
    raise_error(err::division_by_zero);
  const float q = a.value() / b.value();
  if (!std::isfinite(q)) [[unlikely]]
    raise_nonfinite(HUGE_VAL);
  return Single(static_cast<double>(q));
}

// Comparisons of stored values go through Num, so Single, Num and literals mix.

// Functions of the console, each raising its error outside its domain.
inline Num sqrt(Num x) {  // error 5 for x < 0
  if (x.value() < 0) [[unlikely]]
    raise_error(err::illegal_function_call);
  return Num(std::sqrt(x.value()));
}
Num log(Num x);          // natural logarithm; error 5 for x <= 0
Num exp(Num x);          // error 6 when too large
Num pow(Num x, Num y);   // x ^ y: error 11 for 0 ^ negative, 5 for negative ^ fraction
Num sin(Num x);
Num cos(Num x);
Num tan(Num x);
inline Num atn(Num x) { return Num(std::atan(x.value())); }  // arctangent, radians
inline Num abs(Num x) { return Num(std::fabs(x.value())); }
inline Num sq(Num x) { return x * x; }
int sgn(Num x);

// INT: the greatest integer not above x.
inline Num int_floor(Num x) { return Num(std::floor(x.value())); }
// FIX: the integer part, cut towards zero.
inline Num fix(Num x) { return Num(std::trunc(x.value())); }
// Nearest integer, halves to the even neighbour (the console's rounding of reals
// into counts, colours and positions); error 6 outside the 16-bit range.
int cint(Num x);
// As cint, for 32-bit integers.
std::int32_t clng(Num x);
// Nearest integer, halves away from zero, as a double (used by the pictures).
double round_half_away(double x);

}  // namespace rf
