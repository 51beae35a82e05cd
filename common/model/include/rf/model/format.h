// SPDX-License-Identifier: MIT
// Number formatting of the console: the plain form and picture formats, and the
// two rules that turn typed text into numbers. Pure functions, text in, text out.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "rf/model/numeric.h"

namespace rf {

// Plain form as written on the screen and the printer: a leading blank (or "-")
// and a trailing blank. 1.5 -> " 1.5 ", -0.5 -> "-.5 ", 1E7 -> " 1E+07 ".
std::string plain_screen(Single v);
std::string plain_screen(std::int32_t v);
// Plain form as written into a file field: neither blank. 0.5 -> ".5".
std::string plain_field(Single v);
std::string plain_field(std::int32_t v);

// One value filling a picture field: a number for "#" fields, a text for "&".
class PictureValue {
 public:
  PictureValue(Single v) : v_(static_cast<double>(v.value())) {}  // NOLINT
  PictureValue(Num v) : v_(Single(v).dvalue()) {}                 // NOLINT
  PictureValue(int v) : v_(static_cast<double>(v)) {}             // NOLINT
  PictureValue(double v) : v_(Single(v).dvalue()) {}              // NOLINT
  PictureValue(const char* s) : v_(std::string(s)) {}             // NOLINT
  PictureValue(std::string s) : v_(std::move(s)) {}               // NOLINT
  PictureValue(std::string_view s) : v_(std::string(s)) {}        // NOLINT

  const std::variant<double, std::string>& get() const { return v_; }

 private:
  std::variant<double, std::string> v_;
};

// Formats values through a picture: runs of "#" with at most one "." are number
// fields, "&" is a text field, every other character is literal. Numbers round
// halves away from zero; a number too wide for its field takes the "%" form.
std::string picture(std::string_view pic, std::initializer_list<PictureValue> values);

// The keyboard's input rule: optional blanks, sign, digits with at most one
// point, optional exponent (E or D). Anything else, or a value that a
// single-precision real cannot hold, gives nullopt ("Redo from start").
// An empty or blank text gives 0.
std::optional<double> parse_typed_number(std::string_view text);

// A number item of a file: the number up to the first character that does not
// fit the input rule; 0 when none fits.
double parse_item_number(std::string_view text);

// Text-to-number conversion: the value of the longest leading part that forms
// a number, blanks anywhere ignored; 0 when there is none.
double text_to_number(std::string_view text);

}  // namespace rf
