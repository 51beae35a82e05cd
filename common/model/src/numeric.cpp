// SPDX-License-Identifier: MIT
#include "rf/model/numeric.h"

#include <cfloat>
#include <cmath>
#include <utility>

namespace rf {

// Turns failures into numbered RunError exceptions and guards the arithmetic that can cause them.
// The math functions test their arguments first where the error depends on them, or pass the
// result through checked. The integer conversions round first and then test the range, so a caller
// gets either a value that fits or an exception.
RunError::RunError(int number, int line)
    : std::runtime_error(standard_error_text(number)), number_(number), line_(line) {}

void raise_error(int number) { throw RunError(number); }

PrinterFault::PrinterFault(int number, std::string destination, std::string reason)
    : RunError(number), destination_(std::move(destination)), reason_(std::move(reason)) {}

bool is_printer_fault(int number) {
  return number == err::device_timeout || number == err::device_fault || number == err::out_of_paper ||
         number == err::device_io_error;
}

std::string standard_error_text(int number) {
  switch (number) {
    case 1: return "NEXT without FOR";
    case 2: return "Syntax error";
    case 3: return "RETURN without GOSUB";
    case 4: return "Out of DATA";
    case 5: return "Illegal function call";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 9: return "Subscript out of range";
    case 11: return "Division by zero";
    case 13: return "Type mismatch";
    case 14: return "Out of string space";
    case 24: return "Device timeout";
    case 25: return "Device fault";
    case 27: return "Out of paper";
    case 40: return "Variable required";
    case 52: return "Bad file name or number";
    case 53: return "File not found";
    case 57: return "Device I/O error";
    case 61: return "Disk full";
    case 62: return "Input past end of file";
    case 64: return "Bad file name";
    case 75: return "Path/File access error";
    case 76: return "Path not found";
    default: return "Unprintable error";
  }
}

void raise_nonfinite(double v) {
  // NaN becomes an illegal function call; whatever else arrives here, such as either infinity,
  // counts as overflow.
  raise_error(std::isnan(v) ? err::illegal_function_call : err::overflow);
}

Num log(Num x) {
  if (x.value() <= 0) raise_error(err::illegal_function_call);
  return Num(std::log(x.value()));
}

Num exp(Num x) { return checked(std::exp(x.value())); }

Num pow(Num x, Num y) {
  const double a = x.value(), b = y.value();
  // Both tests must precede std::pow, which would give infinity for 0 to the -1 and NaN for -8 to
  // the 0.5. A whole exponent passes: -2 to the 3 is -8.
  if (a == 0.0 && b < 0.0) raise_error(err::division_by_zero);
  if (a < 0.0 && b != std::floor(b)) raise_error(err::illegal_function_call);
  return checked(std::pow(a, b));
}

Num sin(Num x) { return checked(std::sin(x.value())); }
Num cos(Num x) { return checked(std::cos(x.value())); }
Num tan(Num x) { return checked(std::tan(x.value())); }
int sgn(Num x) { return x.value() > 0 ? 1 : (x.value() < 0 ? -1 : 0); }


int cint(Num x) {
  const double r = std::nearbyint(x.value());  // default mode: halves to even
  // The range applies to the rounded value: 32767.4 becomes 32767 and passes, 32767.5 becomes
  // 32768 and overflows.
  if (r < -32768.0 || r > 32767.0) raise_error(err::overflow);
  return static_cast<int>(r);
}

std::int32_t clng(Num x) {
  const double r = std::nearbyint(x.value());
  // Testing before the cast matters, because converting an out-of-range double to an integer is
  // undefined.
  if (r < -2147483648.0 || r > 2147483647.0) raise_error(err::overflow);
  return static_cast<std::int32_t>(r);
}

// Unlike cint, halves move away from zero: 2.5 gives 3 and -2.5 gives -3, where cint gives 2 and
// -2.
double round_half_away(double x) { return std::round(x); }

}  // namespace rf
