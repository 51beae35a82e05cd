// SPDX-License-Identifier: MIT
#include "triode/networks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "calc_fixture.h"
#include "triode/network_page.h"
#include "triode/operating_point.h"
#include "rf/headless/headless.h"

namespace triode {
namespace {

using testing::dialogue;
using testing::linear_tube;
using testing::set_capacitances;
using testing::sample_tube;
using rf::Num;

Design designed(const std::string& mode = "Z", double FO = 14.2) {
  const TubeData t = linear_tube();
  Design d = dialogue(mode);
  d.FO = FO;
  new_design_defaults(d);
  set_capacitances(d, t);
  EXPECT_EQ(operating_point(d, t).kind, OperatingPointResult::Kind::Done);
  input_network(d, CathodeRfc::Kept);
  output_network(d, PlateRfc::Designed, Rx::Kept);
  return d;
}

TEST(Networks, RfcSignRule) {
  const Single OMEGA = 89.22;
  EXPECT_FLOAT_EQ(rfc_reactance(-10, OMEGA).value(), -10 * 89.22f);
  EXPECT_FLOAT_EQ(rfc_reactance(100, OMEGA).value(), static_cast<float>(1e6 / (89.22f * 100.0)));
  EXPECT_EQ(rfc_reactance(0, OMEGA).value(), 0);
  EXPECT_FLOAT_EQ(rfc_value(rfc_reactance(-10, OMEGA), OMEGA).value(), -10);
  EXPECT_FLOAT_EQ(rfc_value(rfc_reactance(47, OMEGA), OMEGA).value(), 47);
}

TEST(Networks, PlateRfcFromTheDesignFormula) {
  Design d = designed();
  d.RL = 2000;
  d.QLO = 12;
  output_network(d, PlateRfc::Designed, Rx::Kept);
  EXPECT_FLOAT_EQ(d.RFCO.value(),
                  static_cast<float>(-2 * 2000 / std::sqrt(11.0) / d.OMEGA.dvalue()));
  EXPECT_FLOAT_EQ(d.XRFCO.value(), d.RFCO.value() * d.OMEGA.value());
  EXPECT_EQ(d.RFCO0.value(), d.RFCO.value());
}

TEST(Networks, TypedPlateRfcStaysForLaterEditsAndZeroRestoresIt) {
  Design d = designed();
  const Single designed_rfc = d.RFCO;
  d.RFCO = 47;  // a 47 pF capacitor
  output_network(d, PlateRfc::Typed, Rx::Kept);
  EXPECT_FLOAT_EQ(d.RFCO.value(), 47);
  EXPECT_GT(d.XRFCO.value(), 0);
  d.QLO = 10;
  output_network(d, PlateRfc::Kept, Rx::Kept);
  EXPECT_FLOAT_EQ(d.RFCO.value(), 47);
  d.RFCO = 0;
  output_network(d, PlateRfc::Typed, Rx::Kept);
  EXPECT_FLOAT_EQ(d.RFCO.value(), 47);  // the saved value is the last one in force
  EXPECT_NE(designed_rfc.value(), 47);
}

TEST(Networks, RxAtOrBelowTheLoadIsRaisedJustAboveIt) {
  struct Case {
    double RLOAD, RX;
  } cases[] = {{50, 50}, {50, 20}, {1, 1}, {1, 0.5}, {5, 5}};
  for (const Case& c : cases) {
    Design d = designed();
    d.RLOAD = c.RLOAD;
    d.RX = c.RX;
    output_network(d, PlateRfc::Kept, Rx::Kept);
    EXPECT_EQ(d.RX.value(), Single(c.RLOAD + 0.000001).value()) << c.RLOAD << " " << c.RX;
    EXPECT_LT(d.XL2O.dvalue(), 0.01 * c.RLOAD);
    // Either no shunt capacitor at all or one of very high reactance.
    EXPECT_GT(d.XC2B.dvalue(), 100 * c.RLOAD);
  }
}

TEST(Networks, ZeroEntriesSelectTheDefaults) {
  Design d = designed();
  const Design ref = d;
  d.QLI = 0;
  d.RS = 0;
  input_network(d, CathodeRfc::Kept);
  EXPECT_FLOAT_EQ(d.QLI.value(), 5);
  EXPECT_FLOAT_EQ(d.RS.value(), 50);
  EXPECT_FLOAT_EQ(d.L1T.value(), ref.L1T.value());
  d.QLO = 0;
  d.RLOAD = 0;
  output_network(d, PlateRfc::Kept, Rx::Kept);
  EXPECT_FLOAT_EQ(d.QLO.value(), 12);
  EXPECT_FLOAT_EQ(d.RLOAD.value(), 50);
  EXPECT_FLOAT_EQ(d.L1O.value(), ref.L1O.value());
  d.RX = 0;
  output_network(d, PlateRfc::Designed, Rx::Kept);
  EXPECT_FLOAT_EQ(d.RX.value(), static_cast<float>(std::sqrt(d.RL.dvalue() * 50)));
}

TEST(Networks, DesignedCathodeRfcCancelsTheCathodeCapacitance) {
  const Design d = designed();
  ASSERT_GT(d.XCK.value(), d.ZIN.value());
  EXPECT_NEAR(d.XPB.dvalue(), d.XPA.dvalue(), 1e-4 * d.XPA.dvalue());
  EXPECT_LT(d.RFCV.value(), 0);  // an inductor
  EXPECT_FLOAT_EQ(d.RFCV.value(), d.XRFC.value() / d.OMEGA.value());
}

TEST(Networks, TypedCathodeRfc) {
  Design d = designed();
  const Single designed_x = d.XRFC;
  d.RFCV = -5;
  input_network(d, CathodeRfc::Typed);
  EXPECT_FLOAT_EQ(d.XRFC.value(), -5 * d.OMEGA.value());
  EXPECT_FLOAT_EQ(d.RFCV.value(), -5);
  d.RFCV = 47;
  input_network(d, CathodeRfc::Typed);
  EXPECT_FLOAT_EQ(d.XRFC.value(), static_cast<float>(1e6 / (d.OMEGA.dvalue() * 47)));
  EXPECT_FLOAT_EQ(d.RFCV.value(), 47);
  // Restoring the designed RFC, which cancels XCK exactly, must not divide by zero.
  d.RFCV = 0;
  input_network(d, CathodeRfc::Typed);
  EXPECT_EQ(d.XRFC.value(), designed_x.value());
  EXPECT_EQ(d.XS2.value(), 0);
  EXPECT_NEAR(d.XPB.dvalue(), d.XPA.dvalue(), 1e-4 * d.XPA.dvalue());
}

TEST(Networks, TNetworkFormulas) {
  const Design d = designed();
  // The T is built for the cathode with the designed RFC across, which cancels
  // CKGT: a plain RPAR.
  const std::complex<double> y(1 / d.RPAR.dvalue(), 1 / d.XCK.dvalue() + 1 / d.XRFC.dvalue());
  const std::complex<double> z = 1.0 / y;
  EXPECT_NEAR(d.RS2.dvalue(), z.real(), 1e-4 * z.real());
  EXPECT_NEAR(d.XS2.dvalue(), z.imag(), 1e-4 * z.real());
  const double RVT = (5 * 5 + 1) * z.real();
  EXPECT_NEAR(d.RVT.dvalue(), std::max(RVT, 100.0), 1e-4 * RVT);
  EXPECT_NEAR(d.L1T.dvalue(), (5 * z.real() - z.imag()) / d.OMEGA.dvalue(), 1e-4 * d.L1T.dvalue());
  EXPECT_NEAR(d.QT2.dvalue(), std::sqrt(d.RVT.dvalue() / 50 - 1), 1e-5);
  EXPECT_NEAR(d.L2T.dvalue(), 50 * d.QT2.dvalue() / d.OMEGA.dvalue(), 1e-4);
  EXPECT_NEAR(d.C1T.dvalue(), 1e6 / (d.RVT.dvalue() / (d.QT2.dvalue() + 5) * d.OMEGA.dvalue()),
              1e-3 * d.C1T.dvalue());
}

TEST(Networks, PlateSeesTheLoadForMatching) {
  struct Case {
    const char* mode;
    double FO, QLO, RLOAD, RFCO;  // RFCO 0: designed
  } cases[] = {
      {"Z", 14.2, 12, 50, 0},  {"Y", 3.6, 12, 50, 0},   {"WW", 28.5, 12, 50, 0},
      {"W", 7.1, 8, 50, 0},    {"Z", 14.2, 20, 75, 0},  {"Z", 1.9, 12, 50, -400},
      {"Z", 21.2, 12, 50, 47}, {"Z", 50.1, 15, 50, 0},
  };
  for (const Case& c : cases) {
    Design d = designed(c.mode, c.FO);
    if (c.QLO != 12 || c.RLOAD != 50) {
      d.QLO = c.QLO;
      d.RLOAD = c.RLOAD;
      output_network(d, PlateRfc::Kept, Rx::FromLoads);
    }
    if (c.RFCO != 0) {
      d.RFCO = c.RFCO;
      output_network(d, PlateRfc::Typed, Rx::Kept);
    }
    const std::complex<double> z = testing::plate_impedance(d);
    SCOPED_TRACE(std::string(c.mode) + " FO " + std::to_string(c.FO));
    EXPECT_NEAR(z.real(), d.RL.dvalue(), 0.01 * d.RL.dvalue());
    EXPECT_NEAR(z.imag(), 0, 0.01 * d.RL.dvalue());
  }
}

TEST(Networks, PiInputPresentsTheCathodeResistance) {
  for (double FO : {1.9, 14.2, 29.0}) {
    const Design d = designed("Z", FO);
    const std::complex<double> z = testing::cathode_impedance_pi(d);
    EXPECT_NEAR(z.real(), d.RPAR.dvalue(), 0.01 * d.RPAR.dvalue()) << FO;
    EXPECT_NEAR(z.imag(), 0, 0.01 * d.RPAR.dvalue()) << FO;
  }
}

TEST(Networks, PiInputBeyondItsQRaisesError5) {
  Design d = designed();
  d.RS = 1;  // RPAR / RS above QLI^2 + 1
  try {
    input_network(d, CathodeRfc::Kept);
    FAIL() << "no error";
  } catch (const rf::RunError& e) {
    EXPECT_EQ(e.number(), rf::err::illegal_function_call);
  }
}


// --- the networks as the page shows them, measured as circuits ---------------
//
// Every design of the table is taken through the network page on the headless
// console; the component values are read back from the screen, built into
// circuits in double-precision complex arithmetic and loaded with the cathode
// as the program models it (its input resistance with the cathode capacitance
// across) and the shown cathode RFC.

struct ShownPart {
  double value = 0;  // in the page's unit
  std::string unit;  // "UH", "MH", "PF", "UF"
  bool capacitor() const { return unit == "PF" || unit == "UF"; }
  // Reactance in ohms at w rad/s (inductors may be negative, as L1 of the PI).
  double reactance(double w) const {
    if (unit == "UH") return w * value * 1e-6;
    if (unit == "MH") return w * value * 1e-3;
    if (unit == "PF") return -1 / (w * value * 1e-12);
    return -1 / (w * value * 1e-6);
  }
};

ShownPart shown_part(const rf::Screen& s, int row, int col, int width) {
  std::istringstream in(s.row_text(row, col, col + width - 1));
  ShownPart p;
  in >> p.value >> p.unit;
  EXPECT_FALSE(in.fail()) << "row " << row << " col " << col << "\n" << s.dump();
  return p;
}

double shown_number(const rf::Screen& s, int row, int col, int width) {
  std::istringstream in(s.row_text(row, col, col + width - 1));
  double v = 0;
  in >> v;
  EXPECT_FALSE(in.fail()) << "row " << row << " col " << col << "\n" << s.dump();
  return v;
}

struct ShownPage {
  ShownPart in1, in2, in3;  // rows 5, 7, 9 of the input panel
  ShownPart cathode_rfc;
  double RS = 0, zin_r = 0, zin_x = 0;
  ShownPart c1, l1, c2a, c2b, l2, plate_rfc;
  bool has_c1 = false;
  double RLOAD = 0;
};

ShownPage read_page(const rf::Screen& s) {
  ShownPage p;
  p.in1 = shown_part(s, 5, 14, 14);
  p.in2 = shown_part(s, 7, 14, 14);
  p.in3 = shown_part(s, 9, 14, 14);
  p.cathode_rfc = shown_part(s, 17, 16, 13);
  p.RS = shown_number(s, 19, 16, 13);
  const std::string zin = s.row_text(11, 14, 28);  // "###.# &###.# &": R, sign, |X|, ohm
  p.zin_r = std::stod(zin.substr(0, 5));
  p.zin_x = std::stod(zin.substr(8, 5)) * (zin.substr(6, 2) == "-J" ? -1 : 1);
  p.has_c1 = s.row_text(3, 53, 57) == " C1  ";
  if (p.has_c1) p.c1 = shown_part(s, 3, 60, 13);
  p.l1 = shown_part(s, 5, 60, 13);
  p.c2a = shown_part(s, 7, 60, 13);
  p.c2b = shown_part(s, 9, 60, 13);
  p.l2 = shown_part(s, 11, 60, 13);
  p.plate_rfc = shown_part(s, 17, 60, 13);
  p.RLOAD = shown_number(s, 19, 60, 13);
  return p;
}

using testing::Z;
using testing::parallel;

Z jx(double x) { return Z(0, x); }

// The tube's cathode as the program models it, from the input resistance ZIN
// and the cathode capacitance: a resistance RP with CKGT across, where RP is
// chosen so that |RP || CKGT| = ZIN; when CKGT alone is already below ZIN the
// input is taken at 45 degrees, RP = sqrt(2) ZIN.
Z modelled_cathode(const Design& d, double w) {
  const double ZIN = d.ZIN.dvalue();
  const double XCK = 1 / (w * d.CKGT.dvalue() * 1e-12);
  const double RP = XCK > ZIN ? 1 / std::sqrt(1 / (ZIN * ZIN) - 1 / (XCK * XCK)) : std::sqrt(2.0) * ZIN;
  return parallel(Z(RP, 0), jx(-XCK));
}

Z reflection(Z z, double r) { return (z - r) / (z + r); }
double vswr(double g) { return (1 + g) / (1 - g); }

// Source side of the T: L2 in series, C1 across, L1 in series to the load.
Z t_source(const ShownPage& p, double w, Z load) {
  return jx(p.in1.reactance(w)) + parallel(jx(p.in2.reactance(w)), jx(p.in3.reactance(w)) + load);
}
// Source side of the PI: C2 across, L1 in series, C1 (or an inductor) across the load.
Z pi_source(const ShownPage& p, double w, Z load) {
  return parallel(jx(p.in1.reactance(w)), jx(p.in2.reactance(w)) + parallel(jx(p.in3.reactance(w)), load));
}
// The plate side: C1 with CPGT and the plate RFC across, L1, C2A + C2B, L2, load.
Z plate_side(const ShownPage& p, double CPGT, double w) {
  Z z = Z(p.RLOAD, 0) + jx(p.l2.reactance(w));
  z = parallel(z, parallel(jx(p.c2a.reactance(w)), jx(p.c2b.reactance(w))));
  z += jx(p.l1.reactance(w));
  if (p.has_c1) z = parallel(z, jx(p.c1.reactance(w)));
  z = parallel(z, jx(-1 / (w * CPGT * 1e-12)));
  return parallel(z, jx(p.plate_rfc.reactance(w)));
}

// What the input and output networks present, from a set of component values.
struct Presented {
  Z gamma_t, gamma_pi;  // at the source, against RS
  double out = 0;       // |Z - RL| / RL at the plate
};

Presented presented(const ShownPage& t_view, const ShownPage& pi_view, const Design& d, double w) {
  const Z cathode = modelled_cathode(d, w);
  Presented r;
  const double RS = t_view.RS;
  r.gamma_t = reflection(t_source(t_view, w, parallel(cathode, jx(t_view.cathode_rfc.reactance(w)))), RS);
  r.gamma_pi = reflection(pi_source(pi_view, w, parallel(cathode, jx(pi_view.cathode_rfc.reactance(w)))), RS);
  const double RL = d.RL.dvalue();
  r.out = std::abs(plate_side(t_view, d.CPGT.dvalue(), w) - RL) / RL;
  return r;
}

// How far the last shown digit (half a unit of the third decimal) of each
// value can move what the networks present: the page's own resolution.
Presented resolution(const ShownPage& t_view, const ShownPage& pi_view, const Design& d, double w) {
  const Presented at = presented(t_view, pi_view, d, w);
  Presented spread;
  ShownPart ShownPage::*const parts[] = {&ShownPage::in1, &ShownPage::in2, &ShownPage::in3,
                                          &ShownPage::cathode_rfc, &ShownPage::c1, &ShownPage::l1,
                                          &ShownPage::c2a, &ShownPage::c2b, &ShownPage::l2,
                                          &ShownPage::plate_rfc};
  for (auto part : parts) {
    ShownPage t = t_view, pi = pi_view;
    (t.*part).value += 0.0005;
    (pi.*part).value += 0.0005;
    const Presented moved = presented(t, pi, d, w);
    spread.gamma_t += std::abs(moved.gamma_t - at.gamma_t);
    spread.gamma_pi += std::abs(moved.gamma_pi - at.gamma_pi);
    spread.out += std::abs(moved.out - at.out);
  }
  return spread;
}

// The same circuit from the values the program holds, before they are shown.
ShownPart held(double v, bool capacitor) {
  ShownPart p;
  p.value = std::abs(v);
  p.unit = capacitor ? "PF" : "UH";
  if (!capacitor) p.value = v;  // an inductance keeps its sign (L1 of the PI)
  return p;
}

ShownPage held_page(const Design& d, bool t_input) {
  ShownPage p;
  if (t_input) {
    p.in1 = held(std::abs(d.L2T.dvalue()), false);
    p.in2 = held(d.C1T.dvalue(), true);
    p.in3 = held(std::abs(d.L1T.dvalue()), false);
  } else {
    p.in1 = held(d.C2PI.dvalue(), true);
    p.in2 = held(d.L1PI.dvalue(), false);
    p.in3 = d.XPB.value() > 0 ? held(d.C1PI.dvalue(), true) : held(std::abs(d.C1PI.dvalue()), false);
  }
  p.cathode_rfc = d.XRFC.value() > 0 ? held(d.RFCV.dvalue(), true) : held(-std::abs(d.RFCV.dvalue()), false);
  p.cathode_rfc.value = std::abs(p.cathode_rfc.value);
  p.RS = d.RS.dvalue();
  p.has_c1 = d.XC1.value() != 0;
  p.c1 = d.XC1.value() > 0 ? held(d.C1O.dvalue(), true) : held(std::abs(d.C1O.dvalue()), false);
  p.l1 = held(d.L1O.dvalue(), false);
  p.c2a = held(d.C2A.dvalue(), true);
  p.c2b = held(d.C2B.dvalue(), true);
  p.l2 = held(d.L2O.dvalue(), false);
  p.plate_rfc = d.XRFCO.value() > 0 ? held(d.RFCO.dvalue(), true) : held(std::abs(d.RFCO.dvalue()), false);
  p.RLOAD = d.RLOAD.dvalue();
  return p;
}

// One item entry on the network page: the item key, the typed text, Enter.
struct Entry {
  char item;
  std::string text;
};

struct PageCase {
  std::string label;
  std::vector<Entry> entries;
};

// The page drawn afresh after the design, then the entries (a new frequency
// goes to the results page and comes back to a freshly drawn page), then TAB
// when the PI input is wanted; the screen is read when the keys run out.
void page_after(rf::Console& con, Design& d, const TubeData& t, const std::vector<Entry>& entries,
                bool tab, rf::HeadlessBackend& b) {
  for (const Entry& e : entries) {
    b.push_key(e.item);
    for (char c : e.text) b.push_key(static_cast<unsigned char>(c));
    b.push_key(rf::key::enter);
  }
  if (tab) b.push_key(rf::key::tab);
  for (;;) {
    try {
      const Place next = network_page(con, d, t);
      ASSERT_EQ(next, Place::Results);  // item 2 leaves for the results page
    } catch (const rf::ScriptEnded&) {
      return;
    }
  }
}

struct Worst {
  double value = 0;
  std::string where;
  void note(double v, const std::string& label) {
    if (v > value) {
      value = v;
      where = label;
    }
  }
};

// The test tube of the fixture with a cathode capacitance so large that XCK
// falls below the input resistance at the higher frequencies.
TubeData large_cathode_capacitance_tube() {
  TubeData t = linear_tube();
  t.c_kg = 400;
  return t;
}

// A Q so low that the cathode side would step up to less than twice RS: the
// virtual resistance is raised to 2 RS and the cathode side takes the Q that
// reaches it, so the T still matches.
TEST(Networks, TWithTooLowAQStillMatches) {
  for (double FO : {1.8, 14.2, 30.0}) {
    Design d = designed("Z", FO);
    d.QLI = 1.5;
    d.RS = Num(d.RS2) * (1 + 1.5 * 1.5) * 2;  // RVT / RS would be 1/2
    input_network(d, CathodeRfc::Kept);
    EXPECT_FLOAT_EQ(d.RVT.value(), d.RS.value() * 2);
    const double w = 2 * 3.14159265358979 * d.FO.dvalue() * 1e6;
    const Presented h = presented(held_page(d, true), held_page(d, false), d, w);
    EXPECT_LE(std::abs(h.gamma_t), 1e-4) << FO;
    EXPECT_LE(std::abs(h.gamma_pi), 1e-4) << FO;
  }
}

TEST(Networks, ShownNetworksMatchAsCircuits) {
  struct TubeCase {
    std::string name;
    TubeData tube;
    double VDC, VBmin, PO_per_tube;
  };
  const TubeCase tubes[] = {
      {"3-500Z", sample_tube("3-500Z.TUB"), 3000, 250, 800},
      {"811A", sample_tube("811A.TUB"), 1500, 200, 110},
      {"8877", sample_tube("8877.TUB"), 3000, 250, 1600},
      {"large CK", large_cathode_capacitance_tube(), 3000, 200, 1000},
  };
  Worst t_held, pi_held, out_held, t_shown, pi_shown, out_shown, t_coarse, pi_coarse, out_coarse;
  int cases = 0, small_xck = 0, coarse = 0, coarse_off = 0;
  for (const TubeCase& tc : tubes) {
    for (double FO : {1.8, 3.6, 7.1, 14.2, 21.2, 30.0}) {
      for (int NT = 1; NT <= 3; ++NT) {
        Design base = dialogue("Z");
        base.VDC = tc.VDC;
        base.VBmin = tc.VBmin;
        base.PO = tc.PO_per_tube * NT;
        base.NT = NT;
        base.FO = FO;
        new_design_defaults(base);
        set_capacitances(base, tc.tube);
        ASSERT_EQ(operating_point(base, tc.tube).kind, OperatingPointResult::Kind::Done);
        // The RFC typed as an inductor and as a capacitor, near the design value.
        char inductor[32], capacitor[32], other_fo[32];
        std::snprintf(inductor, sizeof inductor, "%.3f", 0.8 * base.XRFC.dvalue() / base.OMEGA.dvalue());
        std::snprintf(capacitor, sizeof capacitor, "%.2f", 0.3 * base.CKGT.dvalue());
        std::snprintf(other_fo, sizeof other_fo, "%.2f", FO < 20 ? FO * 1.4 : FO * 0.7);
        const PageCase states[] = {
            {"as designed", {}},
            {"QL 3", {{'1', "3"}}},
            {"QL 12", {{'1', "12"}}},
            {std::string("FO ") + other_fo, {{'2', other_fo}}},
            {std::string("RFC ") + inductor, {{'3', inductor}}},
            {std::string("RFC ") + capacitor, {{'3', capacitor}}},
            {"RFC 0 after a typed one", {{'3', inductor}, {'3', "0"}}},
            {"RS 25", {{'4', "25"}}},
            {"RS 75", {{'4', "75"}}},
        };
        for (const PageCase& st : states) {
          char label[160];
          std::snprintf(label, sizeof label, "%s FO %.1f NT %d, %s", tc.name.c_str(), FO, NT, st.label.c_str());
          SCOPED_TRACE(label);
          ShownPage shown[2];
          Design d;
          for (int view = 0; view < 2; ++view) {
            rf::HeadlessBackend b;
            rf::Console con(b);
            d = base;
            page_after(con, d, tc.tube, st.entries, view == 1, b);
            shown[view] = read_page(con.screen());
          }
          const double w = 2 * 3.14159265358979 * d.FO.dvalue() * 1e6;
          ++cases;
          if (1 / (w * d.CKGT.dvalue() * 1e-12) <= d.ZIN.dvalue()) ++small_xck;

          // The networks as the program holds them match within |G| 0.01 ...
          const Presented h = presented(held_page(d, true), held_page(d, false), d, w);
          EXPECT_LE(std::abs(h.gamma_t), 0.01) << "T input, VSWR " << vswr(std::abs(h.gamma_t));
          EXPECT_LE(std::abs(h.gamma_pi), 0.01) << "PI input, VSWR " << vswr(std::abs(h.gamma_pi));
          EXPECT_LE(h.out, 0.01) << "output network";
          t_held.note(std::abs(h.gamma_t), label);
          pi_held.note(std::abs(h.gamma_pi), label);
          out_held.note(h.out, label);

          // ... and so do they as the page shows them, within what its last
          // digits can resolve (a PI whose middle node sits at a fraction of
          // an ohm needs more than three decimals of 0.06 uH).
          const Presented s = presented(shown[0], shown[1], d, w);
          const Presented r = resolution(shown[0], shown[1], d, w);
          const bool resolved = std::abs(r.gamma_t) <= 0.005 && std::abs(r.gamma_pi) <= 0.005 && r.out <= 0.005;
          if (!resolved) ++coarse;
          EXPECT_LE(std::abs(s.gamma_t), 0.01 + std::abs(r.gamma_t)) << "shown T input";
          EXPECT_LE(std::abs(s.gamma_pi), 0.01 + std::abs(r.gamma_pi)) << "shown PI input";
          EXPECT_LE(s.out, 0.01 + r.out) << "shown output network";
          if (resolved) {
            t_shown.note(std::abs(s.gamma_t), label);
            pi_shown.note(std::abs(s.gamma_pi), label);
            out_shown.note(s.out, label);
          } else {
            if (std::abs(s.gamma_t) > 0.01 || std::abs(s.gamma_pi) > 0.01 || s.out > 0.01) ++coarse_off;
            t_coarse.note(std::abs(s.gamma_t), label);
            pi_coarse.note(std::abs(s.gamma_pi), label);
            out_coarse.note(s.out, label);
          }

          // The shown Zin is the modelled cathode.
          const Z cathode = modelled_cathode(d, w);
          EXPECT_NEAR(shown[0].zin_r, cathode.real(), 0.051 + 1e-3 * std::abs(cathode));
          EXPECT_NEAR(shown[0].zin_x, cathode.imag(), 0.051 + 1e-3 * std::abs(cathode));
        }
      }
    }
  }
  EXPECT_GT(small_xck, 0);  // the table reaches the XCK <= ZIN branch
  std::printf("%d cases, %d with XCK <= ZIN, %d where the shown digits move |G| by more than 0.005"
              " (%d of them beyond 0.01 as shown)\n"
              "held values, worst: T |G| %.1e (%s), PI |G| %.1e (%s), output %.1e (%s)\n"
              "shown values of the other cases, worst: T |G| %.5f (%s), PI |G| %.5f (%s), output %.5f (%s)\n"
              "shown values where the digits are coarse, worst: T |G| %.5f (%s), PI |G| %.5f (%s), output %.5f (%s)\n",
              cases, small_xck, coarse, coarse_off, t_held.value, t_held.where.c_str(), pi_held.value,
              pi_held.where.c_str(), out_held.value, out_held.where.c_str(), t_shown.value,
              t_shown.where.c_str(), pi_shown.value, pi_shown.where.c_str(), out_shown.value,
              out_shown.where.c_str(), t_coarse.value, t_coarse.where.c_str(), pi_coarse.value,
              pi_coarse.where.c_str(), out_coarse.value, out_coarse.where.c_str());
}

}  // namespace
}  // namespace triode
