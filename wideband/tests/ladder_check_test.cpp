// SPDX-License-Identifier: MIT
// An independent check of whole designs: the component table, read back as a
// ladder between RH and RL and analysed by plain complex circuit analysis,
// must show over F1..F2 the greatest and least loss that the design reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "wideband/entries.h"
#include "wideband/realisation.h"
#include "wideband/ripple.h"
#include "wideband/search.h"

namespace wideband {
namespace {

using cplx = std::complex<double>;

// Chain (ABCD) matrix of a two-port.
struct Chain {
  cplx A{1}, B{0}, C{0}, D{1};
  Chain then(const Chain& o) const {
    return {A * o.A + B * o.C, A * o.B + B * o.D, C * o.A + D * o.C, C * o.B + D * o.D};
  }
};

struct Ladder {
  double RS = 0, RL = 0;
  // Each element: shunt or series, inductor (henry) or capacitor (farad).
  struct Element {
    bool shunt, inductor;
    double value;
  };
  std::vector<Element> elements;
};

// Reads the table as printed: "LP =" shunt L in nH, "CS =" series C in pF...
Ladder ladder_from_table(const std::vector<ComponentRow>& table) {
  Ladder l;
  for (const ComponentRow& r : table) {
    const double v = r.value.value();
    if (r.label == "RH =") {
      l.RS = v;
    } else if (r.label == "RL =") {
      l.RL = v;
    } else {
      const bool inductor = r.label[0] == 'L';
      const bool shunt = r.label[1] == 'P';
      l.elements.push_back({shunt, inductor, v * (inductor ? 1e-9 : 1e-12)});
    }
  }
  return l;
}

// Loss in dB against the power the source RS could give a matched load.
double insertion_loss_dB(const Ladder& l, double f_MHz) {
  const double w = 2 * M_PI * f_MHz * 1e6;
  const cplx j(0, 1);
  Chain m;
  for (const auto& e : l.elements) {
    const cplx z = e.inductor ? j * w * e.value : 1.0 / (j * w * e.value);
    m = m.then(e.shunt ? Chain{1, 0, 1.0 / z, 1} : Chain{1, z, 0, 1});
  }
  const cplx denom = m.A * l.RL + m.B + l.RS * (m.C * l.RL + m.D);
  const double gain = 4 * l.RS * l.RL / std::norm(denom);
  return -10 * std::log10(gain);
}

struct Case {
  const char* name;
  double F1, F2, RH, RL;
  int order;
  char load_type, letter;
  double X;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class WidebandLadderCheck : public ::testing::TestWithParam<Case> {};

TEST_P(WidebandLadderCheck, PassBandLossAgreesWithTheReportedRipple) {
  const Case& c = GetParam();
  Design s;
  const Band b = band_quantities(c.F1, c.F2);
  s.load_type = c.load_type;
  s.letter = c.letter;
  s.X = c.X;
  s.BW = b.BW;
  s.FO = b.FO;
  s.Q0 = b.Q0;
  s.RH = c.RH;
  s.RL = c.RL;
  s.ratio = s.RH / s.RL;
  s.QL = load_Q(s.X, c.letter, c.load_type, b.FOk, s.RH, s.RL);
  ASSERT_FALSE(load_Q_too_small(s.QL, s.Q0) && c.X != 0) << "the case should keep its reactance";
  s.n = c.order / 2;
  s.qL = s.QL / s.Q0;

  SearchResult r = search_source_decrement(s);
  ASSERT_TRUE(r.converged);
  const Ripple f = ripple_figures(r.net.x, r.net.y, s.n, r.achieved);
  transformer_steps(s.n, r.net);
  const Ladder ladder = ladder_from_table(component_table(r.net, s));
  ASSERT_EQ(ladder.elements.size(), static_cast<std::size_t>(c.order));

  double most = -1e9, least = 1e9;
  const int steps = 40000;
  for (int i = 0; i <= steps; ++i) {
    const double fr = c.F1 + (c.F2 - c.F1) * i / steps;
    const double loss = insertion_loss_dB(ladder, fr);
    most = std::max(most, loss);
    least = std::min(least, loss);
  }
  // The figures are rounded up to four decimals; the table to three.
  EXPECT_NEAR(most, f.max_loss_dB.value() - 0.00005, 0.0001) << "MAX LOSS " << f.max_loss_dB.value();
  EXPECT_NEAR(least, f.min_loss_dB.value() - 0.00005, 0.0001) << "MIN LOSS " << f.min_loss_dB.value();
  // Where the ripple is large enough to see, the equal-ripple band ends at F1
  // and F2: just outside, the loss rises above it.
  if (f.max_loss_dB.value() - f.min_loss_dB.value() > 0.001) {
    EXPECT_GT(insertion_loss_dB(ladder, c.F1 * 0.9), most);
    EXPECT_GT(insertion_loss_dB(ladder, c.F2 / 0.9), most);
  }
}

INSTANTIATE_TEST_SUITE_P(Designs, WidebandLadderCheck,
                         ::testing::Values(Case{"resistive_4", 10, 20, 50, 12.5, 4, 'S', 0, 0},
                                           Case{"resistive_8", 10, 20, 50, 12.5, 8, 'S', 0, 0},
                                           Case{"resistive_12", 10, 20, 50, 12.5, 12, 'S', 0, 0},
                                           Case{"resistive_16", 10, 20, 50, 12.5, 16, 'S', 0, 0},
                                           Case{"resistive_narrow_8", 3.5, 4, 200, 50, 8, 'P', 0, 0},
                                           Case{"resistive_lp_first_4", 10, 20, 50, 12.5, 4, 'S', 'L', 0},
                                           Case{"resistive_lp_first_12", 10, 20, 50, 12.5, 12, 'P', 'L', 0},
                                           Case{"series_L_4", 10, 20, 50, 12.5, 4, 'S', 'L', 120},
                                           Case{"series_L_8", 10, 20, 50, 12.5, 8, 'S', 'L', 120},
                                           Case{"series_L_12", 10, 20, 50, 12.5, 12, 'S', 'L', 100},
                                           Case{"series_L_16", 5, 15, 300, 50, 16, 'S', 'L', 300},
                                           Case{"shunt_L_4", 10, 20, 50, 12.5, 4, 'P', 'L', 400},
                                           Case{"shunt_L_12", 10, 20, 50, 12.5, 12, 'P', 'L', 800},
                                           Case{"shunt_C_8", 10, 20, 50, 12.5, 8, 'P', 'C', 100},
                                           Case{"shunt_C_16", 10, 20, 50, 12.5, 16, 'P', 'C', 100},
                                           Case{"series_C_8", 10, 20, 50, 12.5, 8, 'S', 'C', 1500}),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace wideband
