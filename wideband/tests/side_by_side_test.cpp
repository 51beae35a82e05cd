// SPDX-License-Identifier: MIT
// The search runs the two evaluations of an iteration side by side in plain
// arithmetic; these check it against the evaluations one after the other.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "wideband/entries.h"
#include "wideband/evaluation.h"
#include "wideband/search.h"
#include "wideband/whole_design.h"

namespace wideband {
namespace {

// Bit for bit, so that 0 and -0 differ.
bool same_bits(Single a, Single b) {
  const float fa = a.value(), fb = b.value();
  return std::memcmp(&fa, &fb, sizeof fa) == 0;
}

// Every stored value of a network.
::testing::AssertionResult same_network(const Network& a, const Network& b) {
  for (std::size_t k = 0; k < a.g.size(); ++k) {
    if (!same_bits(a.g[k], b.g[k])) return ::testing::AssertionFailure() << "g(" << k << ")";
    if (!same_bits(a.t[k], b.t[k])) return ::testing::AssertionFailure() << "t(" << k << ")";
    if (!same_bits(a.u[k], b.u[k])) return ::testing::AssertionFailure() << "u(" << k << ")";
  }
  if (!same_bits(a.x, b.x)) return ::testing::AssertionFailure() << "x";
  if (!same_bits(a.y, b.y)) return ::testing::AssertionFailure() << "y";
  if (!same_bits(a.qL, b.qL)) return ::testing::AssertionFailure() << "qL";
  if (a.precision_flag != b.precision_flag) return ::testing::AssertionFailure() << "precision flag";
  return ::testing::AssertionSuccess();
}

struct Outcome {
  int error = 0;
  SearchResult r;
};

template <typename F>
Outcome outcome(F&& search, const Design& d) {
  Outcome o;
  try {
    o.r = search(d);
  } catch (const rf::RunError& e) {
    o.error = e.number();
  }
  return o;
}

std::string describe(const Design& d) {
  char buf[200];
  std::snprintf(buf, sizeof buf, "%c%c X=%a Q0=%a ratio=%a QL=%a qL=%a n=%d", d.load_type, d.letter ? d.letter : '-',
                d.X.dvalue(), d.Q0.dvalue(), d.ratio.dvalue(), d.QL.dvalue(), d.qL.dvalue(), d.n);
  return buf;
}

// Half the designs from entries as the screens form them, half made directly
// with Q, qL and the ratio over wide ranges: the overflows and zero divisors
// of the prototype come from those.
struct Sweep {
  std::mt19937_64 rng{20260102};
  std::uniform_real_distribution<double> u{0, 1};
  double decades(double lo, double span) { return std::pow(10.0, lo + u(rng) * span); }

  bool next(Design& d, long i) {
    const int kind = static_cast<int>(i % 5);
    d = Design{};
    d.letter = kind == 0 ? 0 : (kind % 2 ? 'L' : 'C');
    d.load_type = kind < 3 ? 'S' : 'P';
    try {
      if (i % 2) {
        // From entries, as the screens would form them.
        const double f1 = decades(-1, 4);
        Design e = d;
        e.X = kind ? decades(-3, 7) : 0.0;
        const Band band = band_quantities(f1, f1 * (1 + decades(-4, 5)));
        take_band(e, band);
        take_ports(e, band, decades(-1, 5), decades(-2, 5));
        take_order(e, order_from_typed(1 + u(rng) * 24));
        d = e;
      } else {
        d.X = kind ? 1.0 : 0.0;
        d.Q0 = decades(-3, 8);
        d.QL = decades(-3, 40);
        d.qL = i % 4 ? Num(d.QL) / d.Q0 : Num(decades(-30, 60));
        d.ratio = decades(-5, 12);
        d.n = 2 * (1 + static_cast<int>(u(rng) * 6));
      }
    } catch (const rf::RunError&) {
      return false;  // the design itself does not store
    }
    return true;
  }
};

TEST(WidebandSideBySide, SearchMatchesTheEvaluationsOneAfterTheOther) {
  Sweep sweep;
  long compared = 0, converged = 0, failed = 0, raised = 0;
  for (long i = 0; i < 200000; ++i) {
    Design d;
    if (!sweep.next(d, i)) continue;
    const Outcome fused = outcome(search_source_decrement, d);
    const Outcome stepwise = outcome(search_source_decrement_stepwise, d);
    ++compared;
    ASSERT_EQ(fused.error, stepwise.error) << describe(d);
    if (fused.error) {
      ++raised;
      continue;
    }
    (fused.r.converged ? converged : failed) += 1;
    ASSERT_EQ(fused.r.converged, stepwise.r.converged) << describe(d);
    ASSERT_EQ(fused.r.iterations, stepwise.r.iterations) << describe(d);
    ASSERT_TRUE(same_bits(fused.r.qS, stepwise.r.qS)) << describe(d);
    ASSERT_TRUE(same_bits(fused.r.achieved, stepwise.r.achieved)) << describe(d);
    ASSERT_TRUE(same_network(fused.r.net, stepwise.r.net)) << describe(d);
  }
  // The sweep reaches every outcome, or it would show nothing.
  EXPECT_GT(converged, 1000);
  EXPECT_GT(failed, 1000);
  EXPECT_GT(raised, 100);
  EXPECT_GT(compared, 150000);
}

// An error of either evaluation of an iteration is raised as the checked
// evaluations raise it, with the first evaluation's error first.
TEST(WidebandSideBySide, ErrorsOfEitherEvaluation) {
  struct Case {
    const char* what;
    char load_type, letter;
    float X, Q0, ratio, QL, qL;
    int n, error;
  } cases[] = {
      // s0 = 0: 1/qS in the first evaluation.
      {"zero source decrement", 'P', 'C', 1, 7.3f, 4, 0, 0.25f, 4, rf::err::division_by_zero},
      // A resistive load still works out x and y from qL before it takes qL = qS.
      {"zero qL before a resistive load's first evaluation", 'S', 0, 0, 7.3f, 4, 2, 0, 4,
       rf::err::division_by_zero},
      // ... and with a qL that small, its x does not store.
      {"tiny qL before a resistive load's first evaluation", 'S', 0, 0, 7.3f, 4, 2, 1e-40f, 4, rf::err::overflow},
      {"first evaluation overflows", 'S', 'C', 0x1.58b7f8p+0f, 0x1.9b5926p+10f, 0x1.fc61e2p-6f, 0x1.8e4d86p+9f,
       0x1.efc336p-2f, 8, rf::err::overflow},
      {"second evaluation overflows", 'P', 'C', 1, 0x1.2b10aap+8f, 0x1.a2d9d2p+5f, 0x1.44cfbep+6f, 0x1.1609f8p-2f, 8,
       rf::err::overflow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Design d;
    d.load_type = c.load_type;
    d.letter = c.letter;
    d.X = c.X;
    d.Q0 = c.Q0;
    d.ratio = c.ratio;
    d.QL = c.QL;
    d.qL = c.qL;
    d.n = c.n;
    EXPECT_EQ(outcome(search_source_decrement, d).error, c.error);
    EXPECT_EQ(outcome(search_source_decrement_stepwise, d).error, c.error);
  }
}

// Where either evaluation would raise, the pair leaves the network as it was,
// precision flag and qL included, for the checked evaluations to start from.
TEST(WidebandSideBySide, RefusedPairLeavesTheNetworkAlone) {
  Design d;
  d.load_type = 'S';
  d.letter = 'L';
  d.X = 0;
  d.Q0 = 7.3f;
  d.ratio = 4;
  d.n = 4;
  struct Case {
    const char* what;
    float s0, s1, qL;
  } cases[] = {
      {"first raises", 0, 0.5f, 0.3f},
      {"second raises", 0.5f, 0, 0.3f},
      {"discarded x of the first raises", 0.5f, 0.50005f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Network net;
    net.qL = c.qL;
    net.g[3] = 1.25f;
    net.t[2] = 3.5f;
    const Network before = net;
    Single at_s0 = 7, at_s1 = 9;
    EXPECT_FALSE(achieved_ratios(c.s0, c.s1, d, net, at_s0, at_s1));
    EXPECT_TRUE(same_network(net, before));
    EXPECT_EQ(at_s0.value(), 7);
    EXPECT_EQ(at_s1.value(), 9);
  }
  // And where neither does, the pair is the two evaluations in turn.
  Network pair, seq;
  pair.qL = seq.qL = 0.3f;
  Single at_s0, at_s1;
  ASSERT_TRUE(achieved_ratios(0.5f, 0.50005f, d, pair, at_s0, at_s1));
  const Single r0 = achieved_ratio(0.5f, d, seq);
  const Single r1 = achieved_ratio(0.50005f, d, seq);
  EXPECT_TRUE(same_bits(at_s0, r0));
  EXPECT_TRUE(same_bits(at_s1, r1));
  EXPECT_TRUE(same_network(pair, seq));
}

}  // namespace
}  // namespace wideband
