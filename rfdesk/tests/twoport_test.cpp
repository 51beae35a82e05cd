// SPDX-License-Identifier: MIT
// Two-port conversions, renormalisation and cascading against scikit-rf, and
// every Touchstone file rfdesk writes read back by scikit-rf.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>

#include "external_tools.h"
#include "rfdesk/touchstone_reader.h"
#include "rfdesk/twoport.h"
#include "run_rfdesk.h"

namespace rfdesk {
namespace {

using testing::have_skrf;
using testing::number_lines;
using testing::run_command;

// Seventeen significant digits bring any double back unchanged, so the text files add no error of
// their own. The longest such text, with sign, point and exponent, is 24 characters and fits the
// buffer.
std::string g17(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", v);
  return b;
}

// Random S: passive and active (|Sij| up to 1.6), any phase.
Mat2 random_s(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> mag(0.0, 1.6), ang(-M_PI, M_PI);
  Mat2 s;
  // C++ does not fix which of the two arguments is drawn first, so the same seed may give other
  // matrices with another compiler. The tests therefore compare computed results and hold no
  // expected numbers for these matrices.
  for (cplx& x : s) x = std::polar(mag(rng), ang(rng));
  return s;
}

// Relative to the matrix's largest element, so tiny elements do not count
// cancellation as error.
double difference(const Mat2& a, const std::vector<double>& b, std::size_t at) {
  // b is a flat row of numbers with real and imaginary parts in turn; element k of the matrix that
  // starts at index at is b[at + 2k] and the number after it. The scale comes from b, the
  // reference side: with a largest element of 100, an error of 1e-11 in any element counts as
  // 1e-13.
  double scale = 0, worst = 0;
  for (int k = 0; k < 4; ++k) scale = std::max(scale, std::abs(cplx{b[at + 2 * k], b[at + 2 * k + 1]}));
  for (int k = 0; k < 4; ++k) worst = std::max(worst, std::abs(a[k] - cplx{b[at + 2 * k], b[at + 2 * k + 1]}));
  return worst / scale;
}

// Put in front of each script below. Warnings are silenced because the scripts run with 2>&1,
// where a warning would land among the numbers to be parsed. The alias has to be in place before
// skrf is imported.
const char* const kSkrfPrelude = R"(
import sys, warnings
warnings.filterwarnings('ignore')
import numpy as np
# The packaged scikit-rf still names numpy's removed alias np.complex.
if not hasattr(np, 'complex'): np.complex = complex
import skrf
import skrf.network as N
def out(m):
    print(' '.join('%.17g %.17g' % (v.real, v.imag) for v in m.reshape(-1)))
)";

// Both sides start from the same random S and references. The C++ code writes the cases, one
// Python run converts them all, and the largest difference per conversion is kept and judged at
// the end.
TEST(TwoPortConversions, AgreeWithScikitRfOnRandomTwoPorts) {
  if (!have_skrf()) GTEST_SKIP() << "python3 with scikit-rf is not installed";
  const auto dir = testing::scratch("conversions");
  // A fixed seed, so a failure comes back on the next run of the same build.
  std::mt19937_64 rng(22);
  std::uniform_real_distribution<double> ref(5, 300);
  struct Case {
    Mat2 s;
    double r1, r2, n1, n2;
  };
  std::vector<Case> cases(300);
  {
    // The inner block closes the file, and so flushes it, before Python opens it.
    std::ofstream f(dir / "cases.txt");
    for (Case& c : cases) {
      // A braced list is evaluated from left to right, so the order of these draws is fixed. r1
      // and r2 are the references of S, n1 and n2 those it is renormalised to.
      c = {random_s(rng), ref(rng), ref(rng), ref(rng), ref(rng)};
      // Twelve numbers per line: four references, then four complex elements. The script reads the
      // elements from v[4] on, so the two must change together.
      f << g17(c.r1) << ' ' << g17(c.r2) << ' ' << g17(c.n1) << ' ' << g17(c.n2);
      for (const cplx& x : c.s) f << ' ' << g17(x.real()) << ' ' << g17(x.imag());
      f << '\n';
    }
  }
  // Each line: Z, Y, ABCD, H, S renormalised, then S back from skrf's Z, ABCD and H.
  std::ofstream(dir / "convert.py") << kSkrfPrelude << R"(
for line in open(sys.argv[1]):
    v = [float(x) for x in line.split()]
    z0 = np.array([[v[0], v[1]]]); zn = np.array([[v[2], v[3]]])
    s = np.array([complex(v[4 + 2 * k], v[5 + 2 * k]) for k in range(4)]).reshape(1, 2, 2)
    z = N.s2z(s, z0); a = N.s2a(s, z0); h = N.s2h(s, z0)
    # a2s here builds its (2, 2, f) array and reverses every axis, which puts
    # S21 where S12 belongs: the swap below undoes that.
    row = [z, N.s2y(s, z0), a, h, N.renormalize_s(s, z0, zn), N.z2s(z, z0), N.a2s(a, z0).transpose(0, 2, 1),
           N.h2s(h, z0)]
    print(' '.join(' '.join('%.17g %.17g' % (c.real, c.imag) for c in m.reshape(-1)) for m in row))
)";
  const auto rows = number_lines(run_command("/usr/bin/python3 '" + (dir / "convert.py").string() + "' '" +
                                             (dir / "cases.txt").string() + "' 2>&1"));
  ASSERT_EQ(rows.size(), cases.size());
  const Param forms[] = {Param::Z, Param::Y, Param::ABCD, Param::H};
  double worst[8] = {};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // Eight matrices of four complex numbers make 64 values; matrix m in the script's row list
    // starts at 8m.
    ASSERT_EQ(rows[i].size(), 64u);
    for (int k = 0; k < 4; ++k) {
      // The order of forms matches the first four matrices of the row: Z at 0, Y at 8, ABCD at 16,
      // H at 24.
      worst[k] = std::max(worst[k], difference(s_to(forms[k], c.s, c.r1, c.r2), rows[i], 8 * k));
    }
    worst[4] = std::max(worst[4], difference(renormalise(c.s, c.r1, c.r2, c.n1, c.n2), rows[i], 32));
    // Back to S from scikit-rf's own Z, ABCD and H.
    const Param back[] = {Param::Z, Param::ABCD, Param::H};
    // Where Z, ABCD and H start in the row. Y at 8 is passed over, as the script prints no S made
    // from Y. The S matrices to compare with follow the renormalised one, at 40, 48 and 56.
    const std::size_t at[] = {0, 16, 24};
    for (int k = 0; k < 3; ++k) {
      Mat2 m;
      for (int e = 0; e < 4; ++e) m[e] = {rows[i][at[k] + 2 * e], rows[i][at[k] + 2 * e + 1]};
      worst[5 + k] = std::max(worst[5 + k], difference(to_s(back[k], m, c.r1, c.r2), rows[i], 40 + 8 * k));
    }
  }
  const char* names[] = {"S to Z", "S to Y", "S to ABCD", "S to H", "renormalised S", "Z to S", "ABCD to S", "H to S"};
  // names follows the slots of worst: 0 to 3 from S, 4 renormalised, 5 to 7 back to S.
  for (int k = 0; k < 8; ++k) EXPECT_LE(worst[k], 1e-12) << names[k];
  std::filesystem::remove_all(dir);
}

// Needs no Python, and is where the G form is checked numerically against H. The references 50 and
// 12.5 differ on purpose of the check: with equal ones, an exchange of the two ports' references
// would not show.
TEST(TwoPortConversions, RoundTripsThroughEveryForm) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 200; ++i) {
    const Mat2 s = random_s(rng);
    for (Param p : {Param::Z, Param::Y, Param::ABCD, Param::H, Param::G}) {
      const Mat2 back = to_s(p, s_to(p, s, 50, 12.5), 50, 12.5);
      for (int k = 0; k < 4; ++k) EXPECT_LE(std::abs(back[k] - s[k]), 1e-11) << param_name(p) << " case " << i;
    }
    // G is the inverse of H.
    const Mat2 hg = multiply(s_to(Param::H, s, 50, 12.5), s_to(Param::G, s, 50, 12.5));
    // The product should be the unit matrix, so the four deviations from 1, 0, 0, 1 are added up
    // and held to one bound.
    EXPECT_LE(std::abs(hg[0] - 1.0) + std::abs(hg[1]) + std::abs(hg[2]) + std::abs(hg[3] - 1.0), 1e-10);
  }
  // A series resistor has no Z matrix, a shunt one no Y matrix.
  const Mat2 series = to_s(Param::ABCD, {cplx{1}, cplx{10}, cplx{}, cplx{1}}, 50, 50);
  // In ABCD terms the 10 ohm series resistor has C = 0, and Z is found by dividing by C. Its B is
  // 10, so Y exists. The shunt of 0.1 S below is the mirror case: B = 0, and Y divides by B.
  EXPECT_THROW(s_to(Param::Z, series, 50, 50), std::domain_error);
  EXPECT_NO_THROW(s_to(Param::Y, series, 50, 50));
  const Mat2 shunt = to_s(Param::ABCD, {cplx{1}, cplx{}, cplx{0.1}, cplx{1}}, 50, 50);
  EXPECT_THROW(s_to(Param::Y, shunt, 50, 50), std::domain_error);
}

// A random network file at references r1, r2.
TwoPortData random_network(std::mt19937_64& rng, int points, double r1, double r2) {
  TwoPortData d;
  d.reference = {r1, r2};
  for (int i = 0; i < points; ++i) {
    // Steps of 37.5 MHz from 100 MHz: 100, 137.5, 175 and so on. The grid depends on the number of
    // points alone, so networks of equal length can be cascaded.
    d.f_Hz.push_back(1e6 * (100 + 37.5 * i));
    d.data.push_back(random_s(rng));
  }
  return d;
}

// scikit-rf reads a file and prints f, the two references and S per line.
// It does not know [Two-Port Data Order]: that line goes, and the 21_12 the
// file gives is scikit-rf's own order. Its Network takes the option line's R
// for every port, so the references come from its Touchstone reader's
// [Reference].
std::vector<std::vector<double>> skrf_read(const std::filesystem::path& dir, const std::string& file) {
  // Each call writes the script again under the same name in dir. The filtered copy is named x.s2p
  // because scikit-rf takes the number of ports from the extension. A file without the order line
  // passes through the filter unchanged.
  std::ofstream(dir / "read.py") << kSkrfPrelude << R"(
import os, tempfile
text = ''.join(l for l in open(sys.argv[1]) if not l.lower().startswith('[two-port data order]'))
path = os.path.join(tempfile.mkdtemp(), 'x.s2p')
open(path, 'w').write(text)
n = skrf.Network(path)
ref = [float(r) for r in skrf.io.touchstone.Touchstone(path).reference]
for k in range(len(n.f)):
    print('%.17g %.17g %.17g ' % (n.f[k], ref[0], ref[1]) +
          ' '.join('%.17g %.17g' % (c.real, c.imag) for c in n.s[k].reshape(-1)))
)";
  return number_lines(run_command("/usr/bin/python3 '" + (dir / "read.py").string() + "' '" + file + "' 2>&1"));
}

void expect_same(const TwoPortData& want, const std::vector<std::vector<double>>& got, const std::string& what) {
  // A failed ASSERT leaves this function but not the test that called it, so later files are still
  // compared. The check also keeps want's arrays from being indexed past their end.
  ASSERT_EQ(got.size(), want.f_Hz.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    // Frequency, two references and four complex elements are 11 numbers, so S starts at index 3.
    ASSERT_EQ(got[i].size(), 11u) << what;
    EXPECT_NEAR(got[i][0], want.f_Hz[i], 1e-9 * want.f_Hz[i]) << what;
    EXPECT_NEAR(got[i][1], want.reference[0], 1e-12 * want.reference[0]) << what;
    EXPECT_NEAR(got[i][2], want.reference[1], 1e-12 * want.reference[1]) << what;
    EXPECT_LE(difference(want.data[i], got[i], 3), 1e-12) << what << " at " << i;
  }
}

// First checks the writer alone in both versions, then the files that the convert and cascade
// commands write from those two inputs.
TEST(TouchstoneWriting, EveryFileWrittenReadsBackInScikitRf) {
  if (!have_skrf()) GTEST_SKIP() << "python3 with scikit-rf is not installed";
  const auto dir = testing::scratch("readback");
  std::mt19937_64 rng(3);
  const TwoPortData a = random_network(rng, 25, 50, 50), b = random_network(rng, 25, 50, 50);
  const std::string fa = (dir / "a.s2p").string(), fb = (dir / "b.s2p").string();
  std::ofstream(fa) << touchstone_text(a, 1);
  std::ofstream(fb) << touchstone_text(b, 2);
  expect_same(a, skrf_read(dir, fa), "v1 as written");
  expect_same(b, skrf_read(dir, fb), "v2 as written");

  struct Written {
    const char* name;
    std::vector<std::string> args;
    // Held as S even where the file is in Z, Y or H, because the read-back below turns each file
    // into S before comparing.
    TwoPortData want;  // as S
    bool skrf = true;  // scikit-rf's Network reads S files only
  };
  // The order of a cascade matters, so running a then b as well as b then a shows files taken in
  // the wrong order. The Z, Y and H cases start from b, whose references are both 50, so a version
  // 1 file with its single reference loses nothing.
  const Written cases[] = {
      {"convert v1 to 75", {"convert", fa, "--to", "s", "--z0", "75"}, convert(a, Param::S, {75, 75})},
      {"convert v2, 50 and 12.5", {"convert", fa, "--to", "s", "--z0", "50,12.5", "--touchstone", "2"},
       convert(a, Param::S, {50, 12.5})},
      // Version 1 keeps one reference: port 1's.
      {"convert v1, 50 and 12.5", {"convert", fa, "--to", "s", "--z0", "50,12.5"}, convert(a, Param::S, {50, 50})},
      {"convert v1 to Z", {"convert", fb, "--to", "z"}, b, false},
      {"convert v2 to Y", {"convert", fb, "--to", "y", "--touchstone", "2"}, b, false},
      {"convert v1 to H", {"convert", fb, "--to", "h"}, b, false},
      {"cascade v1", {"cascade", fa, fb}, cascade({a, b})},
      {"cascade v2", {"cascade", fb, fa, "--touchstone", "2"}, cascade({b, a})},
  };
  for (const Written& w : cases) {
    const std::string out = (dir / (std::string(w.name) + ".s2p")).string();
    std::vector<std::string> args = w.args;
    // The case name becomes the file name, blanks and comma included; skrf_read puts the path in
    // quotes for the shell.
    args.insert(args.end(), {"-o", out});
    const auto r = testing::rfdesk(args);
    ASSERT_EQ(r.status, 0) << w.name << r.err;
    if (w.skrf) expect_same(w.want, skrf_read(dir, out), w.name);
    // And rfdesk reads its own file to the same network.
    const TwoPortData again = convert(read_touchstone_file(out), Param::S, w.want.reference);
    for (std::size_t i = 0; i < again.data.size(); ++i)
      for (int k = 0; k < 4; ++k) EXPECT_LE(std::abs(again.data[i][k] - w.want.data[i][k]), 1e-12) << w.name;
  }
  // Not reached when an ASSERT in the test fails, so the files then stay in the scratch folder.
  std::filesystem::remove_all(dir);
}

TEST(TouchstoneWriting, CascadeAgreesWithScikitRf) {
  if (!have_skrf()) GTEST_SKIP() << "python3 with scikit-rf is not installed";
  const auto dir = testing::scratch("cascade");
  std::mt19937_64 rng(11);
  std::vector<std::string> files;
  for (int k = 0; k < 3; ++k) {
    files.push_back((dir / ("n" + std::to_string(k) + ".s2p")).string());
    // The temporary stream is destroyed at the end of the statement, so the file is complete
    // before scikit-rf or rfdesk reads it.
    std::ofstream(files.back()) << touchstone_text(random_network(rng, 40, 50, 50), 1);
  }
  std::ofstream(dir / "chain.py") << kSkrfPrelude << R"(
n = skrf.Network(sys.argv[1]) ** skrf.Network(sys.argv[2]) ** skrf.Network(sys.argv[3])
for k in range(len(n.f)):
    print('%.17g 50 50 ' % n.f[k] + ' '.join('%.17g %.17g' % (c.real, c.imag) for c in n.s[k].reshape(-1)))
)";
  // scikit-rf's ** cascades from left to right, the same order as the files on rfdesk's command
  // line. The script prints a fixed "50 50" after the frequency to keep the 11-number layout, with
  // S from index 3.
  const auto want = number_lines(run_command("/usr/bin/python3 '" + (dir / "chain.py").string() + "' '" + files[0] +
                                             "' '" + files[1] + "' '" + files[2] + "' 2>&1"));
  const auto r = testing::rfdesk({"cascade", files[0], files[1], files[2], "-o", (dir / "c.s2p").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const TwoPortData got = read_touchstone_file((dir / "c.s2p").string());
  ASSERT_EQ(want.size(), got.f_Hz.size());
  // The written file carries 15 digits.
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_LE(difference(got.data[i], want[i], 3), 1e-12) << i;
  std::filesystem::remove_all(dir);
}

TEST(TwoPortCommands, ConvertWritesEveryFormAndRefusesWhatCannotBe) {
  const auto dir = testing::scratch("convert_cli");
  std::mt19937_64 rng(5);
  // Unequal references need a version 2 file, since version 1 keeps one reference for both ports.
  const TwoPortData a = random_network(rng, 3, 50, 12.5);
  const std::string fa = (dir / "a.s2p").string();
  std::ofstream(fa) << touchstone_text(a, 2);
  for (const char* to : {"s", "y", "z", "abcd", "h", "g"}) {
    const auto r = testing::rfdesk({"convert", fa, "--to", to, "--format", "csv"});
    ASSERT_EQ(r.status, 0) << to << r.err;
    // The expected values come from reading the same file, not from a, so rounding in the file's
    // text affects both sides alike and exact equality can be asked for.
    const TwoPortData want = convert(read_touchstone_file(fa), param_from_text(to), {50, 12.5});
    for (int row = 1; row <= 3; ++row) {
      const auto m = testing::csv_row(r.out, row);
      // The CSV columns are named like z21_re, but a_re to d_re for ABCD; an empty prefix selects
      // the second kind.
      const std::string p = std::string(to) == "abcd" ? "" : to;
      const char* idx[] = {"11", "12", "21", "22"};
      const char* abcd[] = {"a", "b", "c", "d"};
      for (int k = 0; k < 4; ++k) {
        const std::string n = p.empty() ? abcd[k] : p + idx[k];
        const cplx v{std::stod(m.at(n + "_re")), std::stod(m.at(n + "_im"))};
        EXPECT_EQ(v, want.data[row - 1][k]) << to << ' ' << n;  // 17 digits: the same double
      }
    }
  }
  // ABCD could be had as CSV above, but without --format the output is Touchstone, which is
  // refused with nothing on standard output.
  const auto abcd = testing::rfdesk({"convert", fa, "--to", "abcd"});
  EXPECT_EQ(abcd.status, 2);
  EXPECT_EQ(abcd.out, "");
  EXPECT_NE(abcd.err.find("no ABCD form"), std::string::npos) << abcd.err;
  // A series resistor has no Z form.
  const std::string series = (dir / "series.s2p").string();
  // Ten ohms in series between 50 ohm ports: S11 = 10 / (10 + 100) = 0.0909 and S21 = 100 / 110 =
  // 0.909. The network is symmetric, so the order of S21 and S12 in the file makes no difference.
  std::ofstream(series) << "# MHZ S RI R 50\n10 0.090909090909090912 0 0.90909090909090906 0 "
                           "0.90909090909090906 0 0.090909090909090912 0\n";
  const auto z = testing::rfdesk({"convert", series, "--to", "z"});
  EXPECT_EQ(z.status, 1);
  EXPECT_EQ(z.err, "rfdesk convert: the network has no Z form at 10 MHz\n");
  // fa has points at 100, 137.5 and 175 MHz and the resistor's file a single one at 10 MHz, so the
  // two cannot be joined point by point.
  const auto differ = testing::rfdesk({"cascade", fa, series});
  EXPECT_EQ(differ.status, 1);
  EXPECT_NE(differ.err.find("frequencies differ"), std::string::npos) << differ.err;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rfdesk
