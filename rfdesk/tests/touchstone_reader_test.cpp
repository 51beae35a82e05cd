// SPDX-License-Identifier: MIT
// The Touchstone reader: every unit and format, the version 2 keywords, and
// a table of malformed files each refused on its line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>

#include "rfdesk/touchstone_reader.h"
#include "run_rfdesk.h"

namespace rfdesk {
namespace {

// Seventeen significant digits bring a double back unchanged from text, so a value written into a
// sample file adds no rounding of its own to the 1e-12 comparisons.
std::string num(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", v);
  return b;
}

// The tolerance is absolute up to a magnitude of 1 and relative to the expected value b above it:
// an expected 150 allows 1.5e-10, an expected 0.1 still 1e-12.
void expect_close(cplx a, cplx b, const std::string& what) {
  EXPECT_LE(std::abs(a - b), 1e-12 * std::max(1.0, std::abs(b))) << what << ": " << a << " vs " << b;
}

// Each row writes the same two-port in another unit and format, so one set of expected values
// serves them all: 0.5 at -90 degrees is -0.5j, and 0.25 at 180 degrees is -0.25. In dB the 0.1 of
// S12 becomes -20.
TEST(TouchstoneReader, UnitsFormatsAndComments) {
  const cplx s21 = std::polar(2.5, 95 * std::numbers::pi / 180);
  struct Case {
    const char* name;
    std::string text;
    double f_Hz;
  };
  const double db = 20 * std::log10(2.5);
  const Case cases[] = {
      {"ghz ma default", "! a comment\n# GHZ S MA R 50\n1.5 0.5 -90 2.5 95 0.1 0 0.25 180 ! trailing\n", 1.5e9},
      {"hz ri", "#hz s ri r 50\n2000 0 -0.5 " + num(s21.real()) + " " + num(s21.imag()) +
                    " 0.1 0 -0.25 0\n",
       2000},
      {"khz db, any order", "# db khz r 50 s\n3 " + num(20 * std::log10(0.5)) + " -90 " +
                                num(db) + " 95 -20 0 " + num(20 * std::log10(0.25)) + " 180\n",
       3e3},
      {"mhz, defaults", "#\n4 0.5 -90 2.5 95 0.1 0 0.25 180\n", 4e15},  // GHz by default
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TwoPortData d = read_touchstone_text(c.text, 2);
    ASSERT_EQ(d.f_Hz.size(), 1u);
    // The defaults row carries 4e15 in the table as a mark and is compared with 4e9 instead: a
    // bare # leaves the unit at GHz, so its 4 means 4e9 Hz.
    EXPECT_NEAR(d.f_Hz[0], c.f_Hz == 4e15 ? 4e9 : c.f_Hz, 1e-6);
    // A record is stored in the order 11, 12, 21, 22, whatever the order in the file. Version 1
    // two-port lines give 21 before 12, so the second pair of the text is looked up at index 2.
    expect_close(d.data[0][0], {0, -0.5}, "S11");
    EXPECT_LE(std::abs(d.data[0][2] - s21), 1e-12) << "S21";
    expect_close(d.data[0][1], {0.1, 0}, "S12");
    EXPECT_LE(std::abs(d.data[0][3] - cplx{-0.25, 0}), 1e-12) << "S22";
    EXPECT_EQ(d.reference[0], 50);
  }
}

// Version 1 impedances are multiples of R and admittances multiples of 1/R. With R 25 the pairs 2,
// 4 and 6 become 50, 100 and 150 ohm, while an 8 in the Y file becomes 0.32 siemens.
TEST(TouchstoneReader, VersionOneNormalisesZAndY) {
  const TwoPortData z = read_touchstone_text("# MHZ Z RI R 25\n1 2 0 4 0 6 0 8 0\n", 2);
  EXPECT_EQ(z.param, Param::Z);
  expect_close(z.data[0][0], 50, "Z11");
  expect_close(z.data[0][2], 100, "Z21");  // the second pair is 21 in version 1
  expect_close(z.data[0][1], 150, "Z12");
  const TwoPortData y = read_touchstone_text("# MHZ Y RI R 25\n1 2 0 4 0 6 0 8 0\n", 2);
  expect_close(y.data[0][3], 8.0 / 25, "Y22");
}

TEST(TouchstoneReader, VersionTwoKeywords) {
  const std::string text =
      "! v2\n[Version] 2.0\n# MHz Z RI R 50\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n"
      "[Number of Frequencies] 2\n[Reference] 50\n 12.5\n[Begin Information]\n[Whatever] 3\n[End Information]\n"
      "[Network Data]\n1 2 0 4 0 6 0 8 0\n2 2 0 4 0\n 6 0 8 0\n";
  // The record at 2 MHz spans two lines: version 1's rule is one line.
  try {
    read_touchstone_text(text + "[End]\n", 2);
    FAIL() << "a record over two lines was taken";
  } catch (const TouchstoneError& e) {
    EXPECT_EQ(e.line(), 14);
  }
  const TwoPortData d = read_touchstone_text(
      "[Version] 2.0\n# MHz Z RI R 50\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n"
      "[Number of Frequencies] 2\n[Reference] 50\n 12.5\n[Network Data]\n1 2 0 4 0 6 0 8 0\n2 1 1 2 2 3 3 4 4\n[End]\n");
  // The [Reference] list runs on to the next line, one value for each port. The 50 and 12.5 here
  // differ so that a swap or a repeated first value would show.
  EXPECT_EQ(d.reference[0], 50);
  EXPECT_EQ(d.reference[1], 12.5);
  expect_close(d.data[0][0], 2, "Z11 not normalised");
  expect_close(d.data[0][1], 4, "12_21: Z12 comes second");
  expect_close(d.data[1][3], {4, 4}, "Z22");

  // Lower gives three pairs, 11, 21 and 22, so a record has seven numbers instead of nine, and the
  // 0.2 has to serve for S12 too.
  const TwoPortData lower = read_touchstone_text(
      "[Version] 2.0\n# GHz S RI\n[Number of Ports] 2\n[Two-Port Data Order] 21_12\n[Number of Frequencies] 1\n"
      "[Matrix Format] Lower\n[Network Data]\n1 0.1 0 0.2 0 0.3 0\n[End]\n");
  expect_close(lower.data[0][1], 0.2, "lower: S12 = S21");
  expect_close(lower.data[0][3], 0.3, "S22");

  const TwoPortData one = read_touchstone_text("# MHZ S RI R 75\n1 0.5 0.5\n2 0.25 0\n", 1);
  EXPECT_EQ(one.ports, 1);
  EXPECT_EQ(one.reference[0], 75);

  // The fall from 200 back to 100 starts the noise block here and is no frequency error, the lines
  // from there on having five values. Noise resistance is normalised to R: 0.25 times 50 is 12.5
  // ohm.
  const TwoPortData noise = read_touchstone_text(
      "# MHZ S MA R 50\n100 .5 0 2 0 .1 0 .5 0\n200 .5 0 2 0 .1 0 .5 0\n100 1.5 .3 40 .2\n200 1.7 .3 50 .25\n", 2);
  ASSERT_EQ(noise.noise.size(), 2u);
  EXPECT_DOUBLE_EQ(noise.noise[1].rn_ohm, 12.5);
}

TEST(TouchstoneReader, MalformedFilesNameTheirLine) {
  struct Case {
    const char* name;
    std::string text;
    int line;
    const char* says;
  };
  const std::string v2 = "[Version] 2.0\n# MHz S MA\n[Number of Ports] 2\n[Two-Port Data Order] 21_12\n";
  // Lines count from 1, with comments and blank lines included: in "frequency falls" the blank
  // third line puts the error on 4. Where something is still missing when the text ends, the last
  // line is expected, as 7 for the file without [End].
  const Case cases[] = {
      {"no option line", "! only a comment\n100 .5 0 2 0 .1 0 .5 0\n", 2, "before the option line"},
      {"no option line, no data", "! nothing\n", 1, "no option line"},
      {"second option line", "# MHZ S MA R 50\n100 .5 0 2 0 .1 0 .5 0\n# MHZ S RI R 50\n", 3, "second option line"},
      {"bad option", "# MHZ S MA R 50 X\n", 1, "'X' is not a unit"},
      {"R without value", "# MHZ S MA R\n", 1, "R has no value"},
      {"too few values", "# MHZ S MA R 50\n100 .5 0 2 0 .1 0 .5\n", 2, "8 values where a 2-port line has 9"},
      {"too many values", "# MHZ S MA R 50\n100 .5 0 2 0 .1 0 .5 0\n200 .5 0 2 0 .1 0 .5 0 1\n", 3, "10 values"},
      {"frequency repeated", "# MHZ S MA R 50\n100 .5 0 2 0 .1 0 .5 0\n100 .5 0 2 0 .1 0 .5 0\n", 3,
       "do not increase"},
      {"frequency falls", "# MHZ S MA R 50\n100 .5 0 2 0 .1 0 .5 0\n\n90 .5 0 2 0 .1 0 .5 0\n", 4, "do not increase"},
      {"NaN", "# MHZ S MA R 50\n100 .5 0 nan 0 .1 0 .5 0\n", 2, "NaN"},
      {"infinite", "# MHZ S MA R 50\n100 .5 0 inf 0 .1 0 .5 0\n", 2, "not finite"},
      {"not a number", "# MHZ S MA R 50\n100 .5 0 2x 0 .1 0 .5 0\n", 2, "'2x' is not a number"},
      {"keyword in version 1", "# MHZ S MA R 50\n[Number of Ports] 2\n", 2, "in a version 1 file"},
      {"unknown keyword", v2 + "[Colour] red\n", 5, "unknown keyword [Colour]"},
      {"version not first", "# MHz S MA\n[Version] 2.0\n", 2, "must come first"},
      {"no data", "# MHZ S MA R 50\n! cut\n", 2, "no network data"},
      {"cut short, v2", v2 + "[Number of Frequencies] 2\n[Network Data]\n1 .5 0 2 0 .1 0 .5 0\n", 7, "no [End]"},
      {"fewer frequencies", v2 + "[Number of Frequencies] 2\n[Network Data]\n1 .5 0 2 0 .1 0 .5 0\n[End]\n", 8,
       "1 of 2 frequencies"},
      {"more frequencies",
       v2 + "[Number of Frequencies] 1\n[Network Data]\n1 .5 0 2 0 .1 0 .5 0\n2 .5 0 2 0 .1 0 .5 0\n", 8,
       "more frequencies"},
      {"no data order", "[Version] 2.0\n# MHz S MA\n[Number of Ports] 2\n[Number of Frequencies] 1\n[Network Data]\n",
       5, "[Two-Port Data Order]"},
      {"short reference", v2 + "[Reference] 50\n[Number of Frequencies] 1\n", 5, "fewer values than ports"},
      {"data before network data", v2 + "[Number of Frequencies] 1\n1 .5 0 2 0 .1 0 .5 0\n", 6,
       "before [Network Data]"},
      {"zero reference", "# MHZ S MA R 0\n", 1, "above 0"},
      {"three ports", "[Version] 2.0\n# MHz S MA\n[Number of Ports] 3\n", 3, "3 ports"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      read_touchstone_text(c.text, 2);
      // ADD_FAILURE neither returns nor throws, so one file read without complaint doesn't keep
      // the remaining rows from being tried.
      ADD_FAILURE() << "read without complaint";
    } catch (const TouchstoneError& e) {
      EXPECT_EQ(e.line(), c.line) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST(TouchstoneReader, CommandRefusesAMalformedFileAndWritesNothing) {
  const auto dir = testing::scratch("ts_malformed");
  const auto bad = (dir / "bad.s2p").string();
  // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
  // before the command reads it.
  std::ofstream(bad) << "# MHZ S MA R 50\n100 .5 0 2 0 .1 0 .5 0\n90 .5 0 2 0 .1 0 .5 0\n";
  const auto out = (dir / "out.s2p").string();
  // The first entry spells out its type because the loop deduces the list's element type from it;
  // the bare braces after it then convert.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"convert", bad, "--to", "y"}, {"convert", bad, "--to", "z", "-o", out},
        {"cascade", bad, bad, "-o", out}}) {
    const auto r = testing::rfdesk(args);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_EQ(r.out, "") << args[0];
    // The whole of stderr is compared, so cascade, given the bad file twice, must complain once
    // only.
    EXPECT_EQ(r.err, "rfdesk " + args[0] + ": " + bad + " line 3: the frequencies do not increase\n");
    EXPECT_FALSE(std::filesystem::exists(out)) << args[0];
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rfdesk
