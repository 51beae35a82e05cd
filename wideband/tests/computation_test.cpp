// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>

#include "wideband/entries.h"
#include "wideband/evaluation.h"
#include "wideband/realisation.h"
#include "wideband/ripple.h"
#include "wideband/search.h"

namespace wideband {
namespace {

// A whole pass as the entry screens would form it.
Design make_design(double F1, double F2, double RH, double RL, int order, char load_type = 'S',
                   char letter = 0, double X = 0) {
  Design s;
  const Band b = band_quantities(F1, F2);
  s.load_type = load_type;
  s.letter = letter;
  s.X = X;
  s.BW = b.BW;
  s.FO = b.FO;
  s.Q0 = b.Q0;
  s.RH = RH;
  s.RL = RL;
  s.ratio = s.RH / s.RL;
  s.QL = load_Q(s.X, letter, load_type, b.FOk, s.RH, s.RL);
  if (load_Q_too_small(s.QL, s.Q0)) s.X = 0;
  s.n = order / 2;
  s.qL = s.QL / s.Q0;
  return s;
}

int error_number(auto&& f) {
  try {
    f();
  } catch (const rf::RunError& e) {
    return e.number();
  }
  return 0;
}

TEST(WidebandBandQuantities, EdgesInEitherOrder) {
  struct Case {
    double F1, F2, BW, FO, Q0;
  } cases[] = {
      {10, 20, 10, std::sqrt(200.0), std::sqrt(200.0) / 10},
      {10, 30, 20, std::sqrt(300.0), std::sqrt(300.0) / 20},
      {30, 10, 20, std::sqrt(300.0), std::sqrt(300.0) / 20},
      {-10, -20, 10, std::sqrt(200.0), std::sqrt(200.0) / 10},
  };
  for (const Case& c : cases) {
    const Band b = band_quantities(c.F1, c.F2);
    EXPECT_FLOAT_EQ(b.BW.value(), c.BW) << c.F1 << " " << c.F2;
    EXPECT_FLOAT_EQ(b.FO.value(), c.FO) << c.F1 << " " << c.F2;
    EXPECT_FLOAT_EQ(b.Q0.value(), c.Q0) << c.F1 << " " << c.F2;
    EXPECT_FLOAT_EQ(b.FOk.value(), c.FO / 1000) << c.F1 << " " << c.F2;
  }
}

TEST(WidebandBandQuantities, FailuresCarryTheConsoleNumbers) {
  EXPECT_EQ(error_number([] { band_quantities(15, 15); }), rf::err::division_by_zero);
  EXPECT_EQ(error_number([] { band_quantities(-10, 20); }), rf::err::illegal_function_call);
}

TEST(WidebandLoadQ, EachComponentAgainstItsPort) {
  const double FO = 14.142135623730951, RH = 50, RL = 12.5;
  const double w0 = 2 * M_PI * FO * 1e6;
  struct Case {
    char letter, load_type;
    double X, expected;
  } cases[] = {
      {'L', 'S', 120, w0 * 120e-9 / RL},           // series L reactance over RL
      {'C', 'S', 1000, 1 / (w0 * 1000e-12) / RL},  // series C reactance over RL
      {'L', 'P', 500, RH / (w0 * 500e-9)},         // RH over shunt L reactance
      {'C', 'P', 200, RH * w0 * 200e-12},          // RH times shunt C susceptance
      {'L', 'S', 0, 0.5},                          // resistive
      {'C', 'P', 0.0005, 0.5},                     // not above 0.001
      {'L', 'S', -3, 0.5},                         // negative entries count as resistive
  };
  const Band b = band_quantities(10, 20);
  for (const Case& c : cases) {
    const Single QL = load_Q(c.X, c.letter, c.load_type, b.FOk, RH, RL);
    EXPECT_NEAR(QL.value(), c.expected, 2e-6 * c.expected) << c.letter << c.load_type << " " << c.X;
  }
}

TEST(WidebandLoadQ, QuarterOfQ0IsTheLimitForAReactiveLoad) {
  const Single Q0 = 2;
  EXPECT_TRUE(load_Q_too_small(0.5, Q0));
  EXPECT_TRUE(load_Q_too_small(0.1, Q0));
  EXPECT_FALSE(load_Q_too_small(0.5001, Q0));
}

TEST(WidebandOrderFromTyped, RoundsToTheFourOrders) {
  struct Case {
    double typed;
    int order;
  } cases[] = {{-5, 4}, {1, 4},     {4, 4},   {6, 4},     {6.01, 8}, {8, 8},   {9, 8},
               {10, 8}, {10.5, 12}, {14, 12}, {14.5, 16}, {16, 16},  {100, 16}};
  for (const Case& c : cases) EXPECT_EQ(order_from_typed(c.typed), c.order) << c.typed;
}

// The worked designs with the figures as the screens round them.
struct Worked {
  const char* name;
  int order;
  char letter;
  double X;
  double source_Q, load_Q, max_dB, min_dB, max_vswr, min_vswr;
  double tol_Q, tol_dB, tol_vswr;
};

TEST(WidebandSearch, WorkedDesignsConvergeToTheirFigures) {
  const Worked cases[] = {
      {"resistive order 4", 4, 0, 0, 0.99, 0.99, 0.05, 0, 1.25, 1, 0.01, 0.005, 0.01},
      {"series 120 nH order 4", 4, 'L', 120, 1.15, 0.85, 0.07, 0.02, 1.29, 1.15, 0.01, 0.005, 0.01},
      {"resistive order 8", 8, 0, 0, 0.43, 0.43, 0.0001, 0, 1.01, 1, 0.01, 0.0001, 0.01},
  };
  for (const Worked& c : cases) {
    const Design s = make_design(10, 20, 50, 12.5, c.order, 'S', c.letter, c.X);
    const SearchResult r = search_source_decrement(s);
    ASSERT_TRUE(r.converged) << c.name;
    const Ripple f = ripple_figures(r.net.x, r.net.y, s.n, r.achieved);
    EXPECT_NEAR(round3(r.qS * s.Q0).value(), c.source_Q, c.tol_Q) << c.name;
    EXPECT_NEAR(round3(r.net.qL * s.Q0).value(), c.load_Q, c.tol_Q) << c.name;
    EXPECT_NEAR(f.max_loss_dB.value(), c.max_dB, c.tol_dB) << c.name;
    EXPECT_NEAR(f.min_loss_dB.value(), c.min_dB, c.tol_dB) << c.name;
    EXPECT_NEAR(f.max_vswr.value(), c.max_vswr, c.tol_vswr) << c.name;
    EXPECT_NEAR(f.min_vswr.value(), c.min_vswr, c.tol_vswr) << c.name;
    EXPECT_NEAR(round3(f.z_xformation).value(), 4, 1e-6) << c.name;
    EXPECT_LT(std::fabs(r.achieved.value() / 4 - 1), 1e-6) << c.name;
  }
}

TEST(WidebandSearch, ResistiveLoadHasEqualQsAndNoLeastLoss) {
  for (int order : {4, 8, 12, 16}) {
    const Design s = make_design(10, 20, 50, 12.5, order);
    const SearchResult r = search_source_decrement(s);
    ASSERT_TRUE(r.converged) << order;
    EXPECT_EQ(r.qS.value(), r.net.qL.value()) << order;
    const Ripple f = ripple_figures(r.net.x, r.net.y, s.n, r.achieved);
    EXPECT_EQ(f.min_loss_dB.value(), 0) << order;
    EXPECT_EQ(f.min_vswr.value(), 1) << order;
    EXPECT_GT(f.max_loss_dB.value(), 0) << order;
  }
}

// A reactive load whose Q is at most a quarter of FO/BW is designed as
// resistive, and is searched as one: the same design, figure for figure, as
// the resistive load with the same component letter.
TEST(WidebandSearch, LoadDesignedAsResistiveIsSearchedAsResistive) {
  struct Case {
    char load_type, letter;
    double X;
  } cases[] = {{'S', 'L', 0.01}, {'S', 'L', 0.1}, {'S', 'L', 1}, {'P', 'C', 0.01}, {'S', 'C', 1e9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.load_type) + c.letter + " " + std::to_string(c.X));
    const Design s = make_design(10, 20, 50, 12.5, 4, c.load_type, c.letter, c.X);
    ASSERT_EQ(s.X.value(), 0);  // the quarter rule made it resistive
    const Design plain = make_design(10, 20, 50, 12.5, 4, c.load_type, c.letter, 0);
    const SearchResult r = search_source_decrement(s);
    const SearchResult ref = search_source_decrement(plain);
    ASSERT_TRUE(ref.converged);
    ASSERT_TRUE(r.converged);
    EXPECT_EQ(r.qS.value(), ref.qS.value());
    EXPECT_EQ(r.achieved.value(), ref.achieved.value());
    const Ripple f = ripple_figures(r.net.x, r.net.y, s.n, r.achieved);
    EXPECT_EQ(f.max_loss_dB.value(), ripple_figures(ref.net.x, ref.net.y, s.n, ref.achieved).max_loss_dB.value());
    EXPECT_FLOAT_EQ(f.max_loss_dB.value(), 0.0527f);
  }
}

TEST(WidebandSearch, NoTransformationOrAStepUpFailsForPrecision) {
  for (double RL : {50.0, 100.0}) {
    const SearchResult r = search_source_decrement(make_design(10, 20, 50, RL, 4));
    EXPECT_FALSE(r.converged) << RL;
    EXPECT_LE(r.iterations, 51) << RL;
  }
}

TEST(WidebandSearch, FailsAtTheLatestAfterFiftyOneIterations) {
  // A huge ratio over a narrow band cannot be reached.
  const SearchResult r = search_source_decrement(make_design(14, 14.001, 1e6, 1, 16));
  EXPECT_FALSE(r.converged);
  EXPECT_LE(r.iterations, 51);
}

TEST(WidebandPrototype, TurningForASeriesInductorKeepsTheAchievedRatio) {
  Design series = make_design(10, 20, 50, 12.5, 8, 'S', 'L', 120);
  Design shunt = series;
  shunt.load_type = 'P';
  Network a, b;
  a.qL = b.qL = series.qL;
  const Single ra = achieved_ratio(0.8, series, a);
  const Single rb = achieved_ratio(0.8, shunt, b);
  EXPECT_NEAR(ra.value(), rb.value(), 2e-6 * rb.value());
  // The load element moves from the source end to the far end.
  EXPECT_FLOAT_EQ(b.g[1].value(), shunt.qL.value());
  EXPECT_NEAR((a.g[series.n] * a.g[2 * series.n + 1]).value(), series.qL.value(), 1e-6);
}

TEST(WidebandPrototype, ResistiveLoadTurnsWhileTheLetterIsL) {
  Design carried = make_design(10, 20, 50, 12.5, 4, 'S', 'L', 0);
  Design fresh = make_design(10, 20, 50, 12.5, 4, 'S', 0, 0);
  Network a, b;
  a.qL = carried.qL;
  b.qL = fresh.qL;
  achieved_ratio(0.7, carried, a);
  achieved_ratio(0.7, fresh, b);
  // Turned end for end: the old last element leads, scaled by the old
  // terminating value, which stays the terminating value.
  EXPECT_FLOAT_EQ(a.g[5].value(), b.g[5].value());
  EXPECT_FLOAT_EQ(a.g[1].value(), (b.g[2] * b.g[5]).value());
  EXPECT_FLOAT_EQ(a.g[2].value(), (b.g[1] / b.g[5]).value());
}

struct Row {
  const char* label;
  double value;
  const char* unit;
};

void expect_table(const std::vector<ComponentRow>& table, std::initializer_list<Row> rows, double tol,
                  const char* name) {
  ASSERT_EQ(table.size(), rows.size()) << name;
  std::size_t i = 0;
  for (const Row& r : rows) {
    EXPECT_EQ(table[i].label, r.label) << name << " row " << i;
    EXPECT_EQ(table[i].unit, r.unit) << name << " row " << i;
    EXPECT_NEAR(table[i].value.value(), r.value, tol) << name << " row " << i;
    ++i;
  }
}

std::vector<ComponentRow> design_table(const Design& s) {
  SearchResult r = search_source_decrement(s);
  EXPECT_TRUE(r.converged);
  transformer_steps(s.n, r.net);
  return component_table(r.net, s);
}

TEST(WidebandRealisation, WorkedTablesInBothForms) {
  expect_table(design_table(make_design(10, 20, 50, 12.5, 4)),
               {{"RH =", 50, " OHM"},
                {"CP =", 224, "  PF"},
                {"LS =", 250, "  NH"},
                {"LP =", 316, "  NH"},
                {"CS =", 906, "  PF"},
                {"RL =", 12.5, " OHM"}},
               1, "resistive, no letter yet");
  expect_table(design_table(make_design(10, 20, 50, 12.5, 4, 'S', 'L', 120)),
               {{"RH =", 50, " OHM"},
                {"LP =", 489, "  NH"},
                {"CS =", 599, "  PF"},
                {"CP =", 456, "  PF"},
                {"LS =", 120, "  NH"},
                {"RL =", 12.5, " OHM"}},
               1, "series 120 nH");
}

TEST(WidebandRealisation, ValuesAreRoundedToThreeDecimals) {
  for (const ComponentRow& r : design_table(make_design(10, 20, 50, 12.5, 8))) {
    const double v = r.value.value() * 1000.0;
    EXPECT_NEAR(v, std::round(v), 1e-3 * std::max(1.0, v / 1e4)) << r.label;
  }
}

// A pF row of the table worked out from the network by the scaling steps
// (omegaB, w, e(k); CS = w / a4 in the CP-first form, a2 in the LP-first form)
// with the pF scale given, then rounded to three decimals.
Single pf_row(const Network& net, const Design& s, std::size_t row, double pF_scale) {
  const int n = s.n;
  const int k = 2 * (static_cast<int>(row - 1) / 4 + 1);
  const auto at = [&](int i) { return net.g[static_cast<std::size_t>(i)].dvalue(); };
  const double pi = kPi;
  const float omegaB = static_cast<float>(pi * s.BW.dvalue() * 2000000);
  const float w = static_cast<float>(1 / std::pow(pi * s.FO.dvalue() * 2000000, 2));
  const float a2 = static_cast<float>(at(k) / (double(omegaB) * s.RH.dvalue()));
  const float a4 = static_cast<float>(at(k + n) * s.RH.dvalue() / omegaB);
  const double v = s.letter == 'L' ? a2 * pF_scale : w / double(a4) * pF_scale;
  return round3(Single(v));
}

// The pF scale is the program's single-precision constant 1E12 (999999995904),
// not 10^12 exactly; these values lie on a rounding boundary of the third
// decimal, where the two differ. Each expected value is the row worked out
// with float(1E12) by pf_row, which 10^12 would put one thousandth away.
TEST(WidebandRealisation, PicofaradScaleIsASinglePrecisionConstant) {
  struct Case {
    double F1, F2, RH, RL;
    int order;
    char load_type, letter;
    std::size_t row;
    const char* label;
    double value;
  } cases[] = {
      {5, 9.014, 421, 27.4, 16, 'S', 0, 16, "CS =", 4358.639},     // CP-first, w / a4
      {2, 2.141, 268.23, 13.6, 8, 'P', 0, 8, "CS =", 8342.634},    // CP-first, w / a4
      {7.826, 13, 269.6, 99, 8, 'S', 'L', 2, "CS =", 91.946},      // LP-first, a2
  };
  const double single_scale = 1e12f;
  ASSERT_EQ(single_scale, 999999995904.0);
  for (const Case& c : cases) {
    const Design s = make_design(c.F1, c.F2, c.RH, c.RL, c.order, c.load_type, c.letter);
    SearchResult r = search_source_decrement(s);
    ASSERT_TRUE(r.converged);
    transformer_steps(s.n, r.net);
    const auto table = component_table(r.net, s);
    ASSERT_GT(table.size(), c.row);
    EXPECT_EQ(table[c.row].label, c.label);
    const Single with_single = pf_row(r.net, s, c.row, single_scale);
    const Single with_exact = pf_row(r.net, s, c.row, 1e12);
    EXPECT_EQ(with_single.value(), Single(c.value).value()) << c.F1 << " " << c.F2 << " row " << c.row;
    EXPECT_NE(with_single.value(), with_exact.value()) << "not on a boundary: " << c.F1 << " " << c.F2;
    EXPECT_EQ(table[c.row].value.value(), Single(c.value).value()) << c.F1 << " " << c.F2 << " row " << c.row;
  }
}

TEST(WidebandRealisation, LetterLGivesTheResonantDualsOfTheCpFirstForm) {
  const Design cp_first = make_design(10, 20, 50, 12.5, 8);
  Design lp_first = cp_first;
  lp_first.letter = 'L';
  const auto a = design_table(cp_first);
  const auto b = design_table(lp_first);
  ASSERT_EQ(a.size(), b.size());
  const double w0 = 2 * M_PI * cp_first.FO.value() * 1e6;
  for (std::size_t i = 1; i + 1 < a.size(); ++i) {
    // A capacitance in pF and an inductance in nH resonating at FO.
    const double product = a[i].value.value() * b[i].value.value() * 1e-21;
    EXPECT_NEAR(product * w0 * w0, 1, 1e-5) << i << " " << a[i].label << " " << b[i].label;
  }
  EXPECT_EQ(b[1].label, "LP =");
  EXPECT_EQ(b[2].label, "CS =");
  EXPECT_EQ(a[1].label, "CP =");
  EXPECT_EQ(a[2].label, "LS =");
}

TEST(WidebandRealisation, TheLoadsOwnComponentStandsInItsPlace) {
  struct Case {
    char load_type, letter;
    double X;
    int order;
    bool last;  // row 4 of the last section, else row 1 of the first
    const char* label;
  } cases[] = {
      {'S', 'L', 120, 4, true, "LS ="},   {'S', 'L', 100, 12, true, "LS ="},
      {'S', 'L', 60, 16, true, "LS ="},   {'P', 'L', 400, 4, false, "LP ="},
      {'P', 'L', 800, 8, false, "LP ="},  {'P', 'C', 200, 4, false, "CP ="},
      {'P', 'C', 100, 16, false, "CP ="},
  };
  for (const Case& c : cases) {
    const Design s = make_design(10, 20, 50, 12.5, c.order, c.load_type, c.letter, c.X);
    ASSERT_FALSE(resistive(s.X)) << c.label << c.X;
    const auto table = design_table(s);
    const ComponentRow& r = c.last ? table[table.size() - 2] : table[1];
    EXPECT_EQ(r.label, c.label);
    EXPECT_NEAR(r.value.value(), c.X, 0.002) << c.load_type << c.letter << c.X << " order " << c.order;
  }
}

TEST(WidebandRealisation, OrderSixteenHasEighteenRows) {
  const auto table = design_table(make_design(10, 20, 50, 12.5, 16));
  ASSERT_EQ(table.size(), 18u);
  EXPECT_EQ(table.front().label, "RH =");
  EXPECT_EQ(table.back().label, "RL =");
  EXPECT_NEAR(table.back().value.value(), 12.5, 1e-3);
}

}  // namespace
}  // namespace wideband

namespace wideband {
namespace {

// Extreme and odd entries end in a converged design with finite figures, a
// failed search, or a numbered run-time error; never in inf or NaN.
TEST(WidebandWholeDesign, OddEntriesFailOnlyInTheConsolesWay) {
  const double bands[][2] = {{10, 20}, {1e-6, 2e-6}, {1, 1e30}, {-10, -20}, {14, 14.0001}, {1e-30, 1e30}};
  const double ports[][2] = {{50, 12.5}, {1e30, 1e-30}, {-50, 12.5}, {50, -12.5}, {1e6, 1}, {50, 49.99}};
  const double values[] = {0, 1e-3, 1, 120, 1e9, -5};
  int converged = 0, failed = 0, errors = 0;
  for (const auto& band : bands)
    for (const auto& port : ports)
      for (double X : values)
        for (char type : {'S', 'P'})
          for (char letter : {'L', 'C'})
            for (int order : {4, 16}) {
              try {
                const Design d = make_design(band[0], band[1], port[0], port[1], order, type, letter, X);
                SearchResult r = search_source_decrement(d);
                if (!r.converged) {
                  ++failed;
                  continue;
                }
                const Ripple f = ripple_figures(r.net.x, r.net.y, d.n, r.achieved);
                transformer_steps(d.n, r.net);
                for (const ComponentRow& row : component_table(r.net, d)) {
                  EXPECT_TRUE(std::isfinite(row.value.value())) << row.label;
                }
                for (Single v : {f.max_loss_dB, f.min_loss_dB, f.max_vswr, f.min_vswr, f.z_xformation}) {
                  EXPECT_TRUE(std::isfinite(v.value()));
                }
                ++converged;
              } catch (const rf::RunError& e) {
                EXPECT_TRUE(e.number() == rf::err::overflow || e.number() == rf::err::division_by_zero ||
                            e.number() == rf::err::illegal_function_call)
                    << e.number();
                ++errors;
              }
            }
  EXPECT_GT(converged, 0);
  EXPECT_GT(failed, 0);
  EXPECT_GT(errors, 0);
}

}  // namespace
}  // namespace wideband
