// SPDX-License-Identifier: MIT
#include "rf/model/format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "error_of.h"

namespace {

using rf::PictureValue;
using rf::Single;

using rf_test::error_of;

// ---- plain form ----------------------------------------------------------

struct PlainCase {
  // Held as a float so that the literal is already rounded to single precision before Single sees
  // it: 9999999.5f arrives as 10000000 and so takes the exponent form.
  float value;
  // The text wanted from plain_field, which has no blank before or after the number.
  const char* field;
};

// The table pins two rules at once: a value is rounded to 7 significant digits, and it stays in
// fixed form only while at most 7 digit characters show. So .0123456 (one zero and six digits) is
// fixed, but 0.01234567 would need eight characters and becomes 1.234567E-02. A lone 0 before the
// point is left out, and negative zero shows no sign.
TEST(PlainForm, SinglePrecisionValues) {
  const PlainCase cases[] = {
      {0.0f, "0"},
      {-0.0f, "0"},
      {1.5f, "1.5"},
      {-0.5f, "-.5"},
      {-0.25f, "-.25"},
      {0.5f, ".5"},
      {1e6f, "1000000"},
      {0.001f, ".001"},
      {1.0f / 3.0f, ".3333333"},
      {2.0f / 3.0f, ".6666667"},
      {100.0f, "100"},
      {0.1f, ".1"},
      {0.05f, ".05"},
      {2.675f, "2.675"},           // 2.67499995 still shows its 7 digits
      {123456.7f, "123456.7"},
      {1234567.0f, "1234567"},
      {-1234567.0f, "-1234567"},
      {9999999.0f, "9999999"},
      // eight digits before the point take the exponent form
      {1e7f, "1E+07"},
      {9999999.5f, "1E+07"},       // the nearest single is 10^7
      {12345678.0f, "1.234568E+07"},
      {-12345678.0f, "-1.234568E+07"},
      {16777216.0f, "1.677722E+07"},
      // the eighth digit is an exact 5: halves go away from zero
      {12345675.0f, "1.234568E+07"},
      {12345665.0f, "1.234567E+07"},
      {-12345665.0f, "-1.234567E+07"},
      // at most 7 digit characters, zeros after the point included
      {1e-7f, ".0000001"},
      {-1e-7f, "-.0000001"},
      {1.5e-7f, "1.5E-07"},
      {1e-8f, "1E-08"},
      {0.0123456f, ".0123456"},
      {0.01234567f, "1.234567E-02"},
      // 1/30 as a single is 0.0333333351: its 7 digits round up
      {1.0f / 30.0f, "3.333334E-02"},
      {3.333333e-2f, "3.333333E-02"},
      {0.9999999f, ".9999999"},
      {0.99999994f, ".9999999"},   // largest single below 1
      {1.0000001f, "1"},           // 1.00000012 has its 8th digit beyond 7
      {1.0000005f, "1"},           // 1.00000048
      {1.000001f, "1.000001"},
      {99999.99f, "99999.99"},
      {-1.5e-12f, "-1.5E-12"},
      {1e38f, "1E+38"},            // 9.99999968E+37 rounds up
      {FLT_MAX, "3.402823E+38"},
      {-FLT_MAX, "-3.402823E+38"},
      {FLT_MIN, "1.175494E-38"},
      {5e-39f, "5E-39"},           // denormal
      {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
      {-std::numeric_limits<float>::denorm_min(), "-1.401298E-45"},
  };
  for (const auto& c : cases) {
    // The expected text names the case, since the values alone would be hard to tell apart in a
    // failure.
    SCOPED_TRACE(c.field);
    EXPECT_EQ(rf::plain_field(Single(c.value)), c.field);
  }
}

// The first column holds either the minus sign or a blank, so numbers of both signs line up.
// Negative zero counts as not negative and gets the blank.
TEST(PlainForm, ScreenFormHasLeadingBlankOrSignAndTrailingBlank) {
  EXPECT_EQ(rf::plain_screen(Single(1.5)), " 1.5 ");
  EXPECT_EQ(rf::plain_screen(Single(-0.5)), "-.5 ");
  EXPECT_EQ(rf::plain_screen(Single(1e6)), " 1000000 ");
  EXPECT_EQ(rf::plain_screen(Single(0.001)), " .001 ");
  EXPECT_EQ(rf::plain_screen(Single(1.0 / 3.0)), " .3333333 ");
  EXPECT_EQ(rf::plain_screen(Single(0.0)), " 0 ");
  EXPECT_EQ(rf::plain_screen(Single(-0.0)), " 0 ");
  EXPECT_EQ(rf::plain_screen(Single(1e7)), " 1E+07 ");
  EXPECT_EQ(rf::plain_screen(Single(-2.5e-9)), "-2.5E-09 ");
}

// An integer skips the 7-digit rounding: 12345678 shows in full here, while the single of the same
// value gives 1.234568E+07. The smallest value is listed because its magnitude, 2147483648, does
// not fit in 32 signed bits, so negating it in that type would overflow.
TEST(PlainForm, IntegersShowAllTheirDigits) {
  struct Case {
    std::int32_t value;
    const char* screen;
    const char* field;
  };
  const Case cases[] = {
      {0, " 0 ", "0"},
      {62, " 62 ", "62"},
      {-7, "-7 ", "-7"},
      {12345678, " 12345678 ", "12345678"},
      {std::numeric_limits<std::int32_t>::max(), " 2147483647 ", "2147483647"},
      {std::numeric_limits<std::int32_t>::min(), "-2147483648 ", "-2147483648"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rf::plain_screen(c.value), c.screen);
    EXPECT_EQ(rf::plain_field(c.value), c.field);
  }
}

// Reads a plain form back into its significant digits and decimal exponent
// (value = d.ddd * 10^exp10) and tells which form it used.
struct Decoded {
  // Significant digits without the point and without zeros at either end, so that "1000000" and
  // "1E+06" would both give "1".
  std::string digits;
  // The power of ten of the first significant digit: 6 for "1000000", -3 for ".001".
  int exp10 = 0;
  bool exponent_form = false;
  bool negative = false;
};

// Needs a text with at least one nonzero digit. For "0" the search for the first nonzero digit
// finds nothing and substr throws, which is why the random test skips zeros.
Decoded decode_plain(const std::string& s) {
  Decoded d;
  std::size_t i = 0;
  if (s[i] == '-') {
    d.negative = true;
    ++i;
  }
  const std::size_t e = s.find('E');
  d.exponent_form = e != std::string::npos;
  // The second argument of substr is a length, not an end position, hence e - i: in "-1.5E-12" the
  // sign is skipped and "1.5" is left.
  const std::string mant = s.substr(i, e == std::string::npos ? std::string::npos : e - i);
  const std::size_t point = mant.find('.');
  // Counts the digits before the point, which is 0 for a form such as ".5".
  const int int_len = static_cast<int>(point == std::string::npos ? mant.size() : point);
  std::string all;
  for (char c : mant) {
    if (c != '.') all += c;
  }
  const std::size_t first = all.find_first_not_of('0');
  d.digits = all.substr(first);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  // Places the first significant digit relative to the point. For ".0333", int_len is 0 and one
  // zero is skipped, giving 0 - 1 - 1 = -2; for "123.4" it gives 3 - 1 - 0 = 2.
  d.exp10 = int_len - 1 - static_cast<int>(first);
  // stoi takes the sign and leading zeros of "+07" as they stand and reads base ten. In exponent
  // form this adds to the mantissa's own exponent, which is 0 when one digit stands before the
  // point.
  if (d.exponent_form) d.exp10 += std::stoi(s.substr(e + 1));
  return d;
}

// The exact value's digits from the C library, rounded to 7 digits half away
// from zero by hand.
Decoded reference_plain(float f) {
  char buf[256];
  // A single converts to double exactly and has at most 112 significant decimal digits, so 200
  // decimals print it without rounding. The text takes 206 characters and its terminator, which
  // fits the buffer.
  std::snprintf(buf, sizeof buf, "%.200e", std::fabs(static_cast<double>(f)));
  std::string digits;
  const char* p = buf;
  for (; *p != 'e'; ++p) {
    if (*p != '.') digits += *p;
  }
  // The loop stops on the 'e', so p + 1 is the signed exponent.
  int exp10 = std::atoi(p + 1);
  std::string seven = digits.substr(0, 7);
  // The digits are exact, so the eighth one alone decides: 5 or more means at least half a unit of
  // the seventh, and halves go away from zero.
  if (digits[7] >= '5') {
    int i = 6;
    while (i >= 0 && seven[i] == '9') seven[i--] = '0';
    // Seven nines carry out of the top. 1e38f is stored as 9.99999968E+37: 9999999 followed by a 6
    // becomes 1000000 and the exponent goes from 37 to 38.
    if (i < 0) {
      seven = "1000000";
      ++exp10;
    } else {
      ++seven[i];
    }
  }
  while (seven.size() > 1 && seven.back() == '0') seven.pop_back();
  Decoded d;
  d.digits = seven;
  d.exp10 = exp10;
  d.negative = f < 0;
  // Counted after the trailing zeros are gone, because the fixed form does not show them. .001
  // would otherwise count as two zeros and seven digits and wrongly ask for the exponent form.
  const int n = static_cast<int>(seven.size());
  // From 1 upwards the fixed form holds up to seven digits before the point, so exponent 6 is the
  // last to fit. Below 1, -exp10 - 1 zeros follow the point before the n digits: 0.0123456 has 1 +
  // 6 = 7 and stays fixed, 0.01234567 has 1 + 7 = 8 and does not.
  d.exponent_form = exp10 >= 0 ? exp10 > 6 : (-exp10 - 1) + n > 7;
  return d;
}

// Random bit patterns spread the values evenly over the binary exponents, denormals included,
// where a uniform range would give almost only large numbers. Digits, exponent, form and sign are
// compared separately, so the reference need not build the text itself.
TEST(PlainForm, AgreesWithExactDecimalExpansionOverTheWholeRange) {
  // A fixed seed makes a failing value come up again on the next run.
  std::mt19937 rng(20240611);
  int checked = 0;
  for (int i = 0; i < 100000; ++i) {
    // The generator's result type may be wider than 32 bits, and bit_cast demands equal sizes.
    const auto bits = static_cast<std::uint32_t>(rng());
    const float f = std::bit_cast<float>(bits);
    // Infinities and NaNs have no decimal digits to compare, and decode_plain cannot take a zero.
    if (!std::isfinite(f) || f == 0.0f) continue;
    const std::string out = rf::plain_field(Single(static_cast<double>(f)));
    const Decoded got = decode_plain(out);
    const Decoded want = reference_plain(f);
    ++checked;
    if (got.digits != want.digits || got.exp10 != want.exp10 ||
        got.exponent_form != want.exponent_form || got.negative != want.negative) {
      // Hexadecimal floating form shows the value exactly, so a failure can be reproduced to the
      // bit.
      ADD_FAILURE() << "value " << std::hexfloat << f << " gave " << out << ", want digits "
                    << want.digits << " e" << std::dec << want.exp10
                    << (want.exponent_form ? " (exponent form)" : " (fixed form)");
      // One mismatch is enough; a broken rule would otherwise flood the log.
      break;
    }
  }
  // About one pattern in 256 is infinite or NaN, so some 99,600 of the 100,000 should be checked.
  // The bound catches a loop that skips nearly everything and passes for that reason.
  EXPECT_GT(checked, 95000);
}

// ---- pictures --------------------------------------------------------------

struct PictureCase {
  const char* pic;
  // Numbers and texts in the order the fields take them. The literal's type matters: 123456789.0
  // is rounded to a single, 123456789 stays an integer.
  std::vector<PictureValue> values;
  const char* want;
};

// The values are passed to picture as a braced list, whose length is fixed in the source, so each
// count needs its own case. A table entry with more than five values needs a new case here, or it
// is reported as a failure.
std::string apply(const char* pic, const std::vector<PictureValue>& v) {
  switch (v.size()) {
    case 0: return rf::picture(pic, {});
    case 1: return rf::picture(pic, {v[0]});
    case 2: return rf::picture(pic, {v[0], v[1]});
    case 3: return rf::picture(pic, {v[0], v[1], v[2]});
    case 4: return rf::picture(pic, {v[0], v[1], v[2], v[3]});
    case 5: return rf::picture(pic, {v[0], v[1], v[2], v[3], v[4]});
    default: ADD_FAILURE() << "too many values"; return {};
  }
}

void check_pictures(const std::vector<PictureCase>& cases) {
  for (const auto& c : cases) {
    // The quotes make leading and trailing blanks of the picture visible in a failure.
    SCOPED_TRACE(std::string("picture \"") + c.pic + "\"");
    EXPECT_EQ(apply(c.pic, c.values), c.want);
  }
}

// A value that fits is padded on the left to the width of its field. The minus sign uses up one of
// the "#" positions: -12.5 in "###" rounds to 13 and fills all three as "-13". A 0 goes before the
// point only when a position is free for it.
TEST(Picture, NumberFields) {
  check_pictures({
      {"#####.#", {12.5}, "   12.5"},
      {"###.#", {0.25}, "  0.3"},        // 0 before the point
      {"###.#", {-0.25}, " -0.3"},
      {"##.###", {0.5}, " 0.500"},
      {"##.###", {-0.5}, "-0.500"},
      {"##.###", {-1.2345}, "-1.235"},   // -1.23450005
      {"#####.###", {0.0}, "    0.000"},
      {"#####.###", {-0.0}, "    0.000"},
      {"#####.#", {-123.45}, " -123.4"}, // really -123.449997
      {"###", {12.5}, " 13"},            // no point: the rounded integer
      {"###", {-12.5}, "-13"},
      {"###", {0.4}, "  0"},
      {"#", {0.5}, "1"},
      {"#", {9}, "9"},
      {".##", {0.25}, ".25"},            // no "#" before the point, no 0
      {".##", {0.0}, ".00"},
      {"##.", {4.6}, " 5."},
      {"##.", {0.2}, " 0."},
      {"#####.###", {1.0f / 3.0f}, "    0.333"},
      {"######.##", {-99999.99f}, "-99999.99"},
  });
}

// The sign follows the stored value, not the rounded digits. In "#.#" the single position before
// the point goes to the sign of -0.04, so the 0 is dropped and "-.0" remains.
TEST(Picture, NegativeValuesRoundingToZeroKeepTheirSign) {
  check_pictures({
      {"##.#", {-0.04}, "-0.0"},
      {"#####.#", {-0.04}, "   -0.0"},
      {"#.#", {-0.04}, "-.0"},           // no room for the 0
      {"#.#", {-0.5}, "-.5"},
      {"###", {-0.3}, " -0"},
      {"##.#", {0.04}, " 0.0"},
  });
}

// Exact halves tell this rule from rounding to even, which would turn 0.125 into 0.12 and 2.5 into
// 2. Values that only look like halves go by what is stored, so 2.675 ends in 2.67.
TEST(Picture, RoundingHalvesAwayFromZeroOnTheExactValue) {
  check_pictures({
      {"#.##", {0.125}, "0.13"},         // exact half
      {"#.##", {0.375}, "0.38"},
      {"##.##", {-0.125}, "-0.13"},
      {"#.##", {2.675}, "2.67"},         // really 2.67499995
      {"#.##", {1.005}, "1.00"},         // really 1.00499999
      {"#.##", {0.045}, "0.05"},         // really 0.0450000018
      {"#", {2.5}, "3"},
      {"##", {-2.5}, "-3"},
      {"###.#", {0.05}, "  0.1"},        // really 0.0500000007
      {"###.#", {0.25}, "  0.3"},
      {"###.#", {0.35}, "  0.3"},        // really 0.349999994
      {"####.###", {1234.5675}, "1234.568"},  // 1234.56750488
  });
}

// The fit is judged after rounding and with the sign counted: -99 fits "###" but -100 needs four
// places. What does not fit is written at its full length after a "%", still with the picture's
// decimals, so no digits are lost but the columns shift.
TEST(Picture, OverflowFormWhenDigitsAndSignDoNotFit) {
  check_pictures({
      {"#####.#", {1e6}, "%1000000.0"},
      {"###", {1000}, "%1000"},
      {"###", {-100}, "%-100"},
      {"###", {-99}, "-99"},
      {"##.##", {99.995}, "%100.00"},    // 99.9950027 rounds up past the field
      {"##.###", {-12.3456}, "%-12.346"},
      {".##", {1.5}, "%1.50"},
      {".##", {-0.25}, "%-.25"},
      // the single-precision values in full: 1e30 is stored as
      // 1000000015047466219876688855040, 3.402823e38 as
      // 340282306073709652508363335590014353408
      {"#####.###", {1e30}, "%1000000015047466219876688855040.000"},
      {"######.##", {12345678}, "%12345678.00"},
      {"#####.#", {-3.402823e38},
       "%-340282306073709652508363335590014353408.0"},
      {"Pin = ##.# W", {150}, "Pin = %150.0 W"},
  });
}

// A field rounds the stored single-precision value at its decimals, not its
// 7-significant-digit plain form: the digits past the seventh are the value's.
TEST(Picture, ValuesAreRoundedAtTheFieldsDecimals) {
  // Singles near 123456789 lie 8 apart, hence 123456792. The 4727.05 case catches double rounding:
  // the stored 4727.0498 rounded first to seven digits would be 4727.050, and then 4727.1 instead
  // of 4727.0.
  check_pictures({
      {"##########", {123456789.0}, " 123456792"},          // stored as 123456792
      {"##########", {123456789}, " 123456789"},            // an integer keeps its digits
      {"#########.###", {1234567.89}, "  1234567.875"},     // 1234567.875
      {"#########.###", {123456.789}, "   123456.789"},     // 123456.7890625
      {"#########.###", {12345.6789}, "    12345.679"},     // 12345.6787109375
      {"#########.###", {1234.56789}, "     1234.568"},     // 1234.56787109375
      {" #####.### PF ", {10360.996}, " 10360.996 PF "},   // 10360.99609375
      {"#####.#", {4727.05}, " 4727.0"},                   // 4727.04980...
      {"#.######", {0.1}, "0.100000"},                     // .100000001490116...
  });
}

// A text field takes the length of its text, so an empty text leaves no gap. A point belongs to a
// number field only beside a "#", which keeps the ".95" and the full stop after "&" as literals.
TEST(Picture, TextFieldsAndLiterals) {
  check_pictures({
      {"(#) & Biased", {2, "Grid"}, "(2) Grid Biased"},
      {"Rated for &", {"PEP"}, "Rated for PEP"},
      {"Rated for &.", {"PEP"}, "Rated for PEP."},  // a point next to no "#" is literal
      {"&", {""}, ""},
      {" && TOG DATA ", {"\x18", "\x19"}, " \x18\x19 TOG DATA "},
      {"#####.#&", {26.0, "\xEA"}, "   26.0\xEA"},
      {"#####.#& ZI", {50, "\xEA"}, "   50.0\xEA ZI"},
      {"ZO #####.#&", {50, "\xEA"}, "ZO    50.0\xEA"},
      {".95 * #####V = #####V", {3000, 2850}, ".95 *  3000V =  2850V"},
      {"#### TO #### Volts Suggested", {150, 300}, " 150 TO  300 Volts Suggested"},
      {"##### W =", {800}, "  800 W ="},
  });
}

// Fields may touch: in "&###.#" the text "+j" is followed directly by " 12.3", whose blank is the
// number's own padding. 49.96 carries across the point to 50.0 and still fits its three positions.
TEST(Picture, PicturesOfThePrograms) {
  check_pictures({
      {" ####.##W", {0.52}, "    0.52W"},
      {" ####.##W", {0.0526}, "    0.05W"},
      {"Pin  =  ###   mW", {250}, "Pin  =  250   mW"},
      {"Pin  = ####.# W", {1}, "Pin  =    1.0 W"},
      {"Attn = ####.# dB", {10}, "Attn =   10.0 dB"},
      {"Min  = ####.# dB", {0}, "Min  =    0.0 dB"},
      {"Lowest Allowable Attenuation = ####.## dB", {5.7195}, "Lowest Allowable Attenuation =    5.72 dB"},
      {"(#) & Biased & & ####.# Mhz", {2, "AB2", "3CX800A7", "@", 144.2},
       "(2) AB2 Biased 3CX800A7 @  144.2 Mhz"},
      {"          (#) & Biased & & ####.# Mhz", {1, "C", "8877", "@", 28},
       "          (1) C Biased 8877 @   28.0 Mhz"},
      {"          Zin =   ###.# &###.# &", {50.0, "+j", 12.34, "\xEA"},
       "          Zin =    50.0 +j 12.3 \xEA"},
      {"###.# &###.# &", {49.96, "-j", 0.04, "\xEA"}, " 50.0 -j  0.0 \xEA"},
      {"#####.###", {0.0047}, "    0.005"},
      {"##.###", {1.2345}, " 1.235"},   // 1.23450005
      {"          Plate Current Peak =    ##.### Amps", {2.25}, "          Plate Current Peak =     2.250 Amps"},
      {"          DC Plate Volts     = #####.#   Volts    ##### Volts Max", {2500, 3000},
       "          DC Plate Volts     =  2500.0   Volts     3000 Volts Max"},
      {"  ###.#   %", {65.43}, "   65.4   %"},
      {"#####.#  Deg", {180}, "  180.0  Deg"},
      {" ####.## MHZ ", {14.2}, "   14.20 MHZ "},
      {"######.## NH", {-470}, "  -470.00 NH"},
      {"######.# UH", {123.45}, "   123.4 UH"},   // really 123.449997
  });
}

// With "<#>" and two values, the first fills the field, the ">" is written, and the picture starts
// again at "<" for the second. Output stops at the next field once the values are used up, which
// is why "A=## B=## C" ends in "B=".
TEST(Picture, ValuesFillFieldsInOrderAndReuseThePicture) {
  check_pictures({
      // literals after the last filled field up to the next field
      {"A=## B=## C", {1}, "A= 1 B="},
      // up to the end when no field follows
      {"A=## units", {1}, "A= 1 units"},
      // more values than fields: the picture starts over
      {"##.## ", {1.0, 2.0, 3.0}, " 1.00  2.00  3.00 "},
      {"<#>", {1, 2}, "<1><2>"},
      {"x=# ", {1, 2, 3}, "x=1 x=2 x=3 "},
      // literals before the first field of a reused picture only with a value
      {"[#]", {5}, "[5]"},
      // no values: the literals up to the first field
      {"<##>", {}, "<"},
      {"no fields", {}, "no fields"},
      {"", {}, ""},
  });
}

// error_of returns 0 when nothing is raised, so a missing error fails these comparisons as well.
TEST(Picture, ErrorsOfTheConsole) {
  // a number for a text field and a text for a number field
  EXPECT_EQ(error_of([] { rf::picture("&", {1.5}); }), 13);
  EXPECT_EQ(error_of([] { rf::picture("##", {"x"}); }), 13);
  // a picture with no field cannot take a value
  EXPECT_EQ(error_of([] { rf::picture("abc", {1}); }), rf::err::illegal_function_call);
  // An empty picture is fine without values, but starting it over could never place one.
  EXPECT_EQ(error_of([] { rf::picture("", {1}); }), rf::err::illegal_function_call);
  // more than 24 digit positions
  EXPECT_EQ(error_of([] { rf::picture("#############.############", {1}); }),
            rf::err::illegal_function_call);
  // Twelve and twelve make 24, the most allowed; the point is not counted.
  EXPECT_EQ(error_of([] { rf::picture("############.############", {1}); }), 0);
}

// round_half_away(v * 10^d) from the C library's exact digits, for values whose
// digits at and above 10^-d are fewer than 7 (so the rounding is of the value
// itself, not of its 7 significant digits).
std::string reference_fixed(float f, int d) {
  const double a = std::fabs(static_cast<double>(f));
  char exact[400];
  // A single has at most 149 digits after the point, so d + 160 decimals print it exactly and
  // leave the rounding to the code below.
  std::snprintf(exact, sizeof exact, "%.*f", d + 160, a);
  std::string s = exact;
  const std::size_t point = s.find('.');
  // The point is taken out so that a carry can run from the decimals into the integer part.
  std::string kept = s.substr(0, point) + s.substr(point + 1, static_cast<std::size_t>(d));
  const bool up = s[point + 1 + static_cast<std::size_t>(d)] >= '5';
  if (up) {
    int i = static_cast<int>(kept.size()) - 1;
    while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') kept[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      // All nines grow by one digit: 9.96 at one decimal keeps "99", turns to "00" and becomes
      // "100", which is split below into "10" and "0".
      kept.insert(kept.begin(), '1');
    } else {
      ++kept[static_cast<std::size_t>(i)];
    }
  }
  // Split from the right, because the number of decimals stays d even when a carry has lengthened
  // the integer part.
  std::string int_part = kept.substr(0, kept.size() - static_cast<std::size_t>(d));
  const std::string frac = kept.substr(kept.size() - static_cast<std::size_t>(d));
  if (int_part.empty()) int_part = "0";
  // The sign comes from f, so -0.04 at one decimal gives "-0.0", as the picture does. With d = 0
  // no point is written, matching the picture without one.
  return std::string(f < 0 ? "-" : "") + int_part + (d > 0 ? "." + frac : "");
}

TEST(Picture, RoundingAgreesWithExactDecimalExpansion) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> decimals(0, 4);
  // The power of ten is drawn, not the value, so small numbers that round to zero come up as often
  // as larger ones.
  std::uniform_real_distribution<double> mag(-6.0, 2.0);
  // Indexed by the number of decimals, so the order matters. The room before the point is ample
  // for values up to 100 with sign and 0, which keeps the "%" form and dropped zeros out of this
  // comparison.
  const char* pics[] = {"##########", "#########.#", "#########.##", "#########.###", "#########.####"};
  for (int i = 0; i < 50000; ++i) {
    const int d = decimals(rng);
    float f = static_cast<float>(std::pow(10.0, mag(rng)));
    if (rng() & 1) f = -f;
    if (i % 5 == 0) {
      // exact halves at the last shown decimal
      const double unit = std::pow(10.0, -d);
      // With one decimal, 3.27 becomes (32 + 0.5) * 0.1 = 3.25, an exact single. Others, such as
      // 3.35, have no exact single and land just beside the half; the reference works from the
      // stored value either way.
      f = static_cast<float>((std::floor(std::fabs(f) / unit) + 0.5) * unit);
    }
    std::string got = rf::picture(pics[d], {Single(static_cast<double>(f))});
    // The reference has no padding, so the field's leading blanks go before the comparison.
    got.erase(0, got.find_first_not_of(' '));
    const std::string want = reference_fixed(f, d);
    if (got != want) {
      ADD_FAILURE() << std::hexfloat << f << " with " << std::dec << d << " decimals gave " << got
                    << ", want " << want;
      break;
    }
  }
}

}  // namespace
