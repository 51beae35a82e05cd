// SPDX-License-Identifier: MIT
#include "evaluation.h"

#include <cfloat>
#include <cmath>

#include "prototype.h"

namespace wideband {

Single achieved_ratio(Single qS, const Design& design, Network& net) {
  const int n = design.n;
  Reals& g = net.g;
  Reals& t = net.t;

  chebyshev_prototype(qS, design, net);
  const Num Q0_squared = rf::sq(design.Q0);
  g[2 * n + 1] = g[n + 1];
  for (int k = 1; k <= n; ++k) g[k + n] = 1 / (g[k] * Q0_squared);
  Single p = 1;
  for (int k = 1; k <= 10; ++k) t[k] = 1;
  for (int k = 2; k <= n; k += 2) {
    t[k / 2] = Q0_squared * g[k] * g[k - 1] + 1;
    p = rf::sq(t[k / 2]) * p;
  }
  return g[2 * n + 1] * p;
}

namespace {

// False for infinity and NaN: a value storing would refuse, or a quotient
// whose divisor was zero.
inline bool out_of_range(float v) { return !(std::fabs(v) <= FLT_MAX); }

}  // namespace

// The same expressions as chebyshev_prototype and achieved_ratio, operation
// for operation in double and each store rounded to float, so every value is
// the checked one. The division chains of the two evaluations do not depend
// on each other, which is what makes running them together pay.
bool achieved_ratios(Single s0, Single s1, const Design& design, Network& net, Single& at_s0, Single& at_s1) {
  const int n = design.n;
  const PrototypeTerms* const terms = cached_prototype_terms(n);
  if (terms == nullptr || 2 * n + 1 >= static_cast<int>(Reals{}.size())) return false;
  const bool resistive_load = resistive(design.X);
  const bool turned = design.load_type == 'S' && design.letter == 'L';
  const double s = terms->s.dvalue();
  const float qS[2] = {s0.value(), s1.value()};
  // The qL each evaluation's x and y read: the second one reads the first's
  // qS for a resistive load. The one it keeps for g(1) is its own qS then.
  const float qL_read[2] = {net.qL.value(), resistive_load ? qS[0] : net.qL.value()};
  const float qL_kept[2] = {resistive_load ? qS[0] : net.qL.value(), resistive_load ? qS[1] : net.qL.value()};

  bool bad = false;
  float x[2], y[2];
  for (int i = 0; i < 2; ++i) {
    bad |= qS[i] == 0.0f || qL_read[i] == 0.0f;
    const double inv_q = 1.0 / static_cast<double>(qS[i]);
    const double inv_l = 1.0 / static_cast<double>(qL_read[i]);
    x[i] = static_cast<float>((inv_q + inv_l) * s);
    y[i] = static_cast<float>((inv_q - inv_l) * s);
    bad |= out_of_range(x[i]) || out_of_range(y[i]);
    if (resistive_load) {
      x[i] = static_cast<float>(s / static_cast<double>(qS[i]) * 2);
      y[i] = 0.0f;
      bad |= out_of_range(x[i]);
    }
  }

  float g[2][26];
  double xy_squares[2];
  for (int i = 0; i < 2; ++i) {
    const double xd = x[i], yd = y[i];
    xy_squares[i] = xd * xd + yd * yd;
  }
  for (int k = 2; k <= n; ++k) {
    const auto j = static_cast<std::size_t>(k);
    const double sin_sq = terms->sin_sq[j].value(), cos_j = terms->cos_j[j].value();
    const float a = terms->a[j].value();
    for (int i = 0; i < 2; ++i) {
      const float b = static_cast<float>(xy_squares[i] + sin_sq - cos_j * x[i] * y[i] * 2);
      g[i][k] = a / b;
      bad |= out_of_range(b) || out_of_range(g[i][k]);
    }
  }
  for (int i = 0; i < 2; ++i) {
    g[i][0] = 1.0f;
    g[i][1] = qL_kept[i];
  }
  for (int k = 2; k <= n; ++k) {
    for (int i = 0; i < 2; ++i) {
      g[i][k] = g[i][k] / g[i][k - 1];
      bad |= out_of_range(g[i][k]);
    }
  }
  bool low = false;
  for (int i = 0; i < 2; ++i) {
    g[i][n + 1] = qS[i] / g[i][n];
    bad |= out_of_range(g[i][n + 1]);
    for (int k = 0; k <= n + 1; ++k) low |= g[i][k] < 0.001f;
  }
  if (bad) return false;

  if (turned) {
    for (int i = 0; i < 2; ++i) {
      float h[26] = {};
      for (int k = 0; k <= n + 1; ++k) h[k] = g[i][n + 1 - k];
      const double h0 = h[0];
      for (int k = 1; k <= n - 1; k += 2) {
        g[i][k] = static_cast<float>(static_cast<double>(h[k]) * h0);
        g[i][k + 1] = static_cast<float>(static_cast<double>(h[k + 1]) / h0);
        bad |= h0 == 0.0 || out_of_range(g[i][k]) || out_of_range(g[i][k + 1]);
      }
      g[i][0] = 1.0f;
      g[i][n + 1] = h[0];
    }
  }

  const double Q0 = design.Q0.dvalue();
  const double Q0_squared = Q0 * Q0;
  float t[2][26];
  float ratio[2];
  for (int i = 0; i < 2; ++i) {
    g[i][2 * n + 1] = g[i][n + 1];
    for (int k = 1; k <= n; ++k) {
      const double d = static_cast<double>(g[i][k]) * Q0_squared;
      g[i][k + n] = static_cast<float>(1.0 / d);
      bad |= d == 0.0 || out_of_range(g[i][k + n]);
    }
    float p = 1.0f;
    for (int k = 2; k <= n; k += 2) {
      const float step = static_cast<float>(Q0_squared * g[i][k] * g[i][k - 1] + 1);
      t[i][k / 2] = step;
      const double step_d = step;
      p = static_cast<float>(step_d * step_d * p);
      bad |= out_of_range(step) || out_of_range(p);
    }
    ratio[i] = static_cast<float>(static_cast<double>(g[i][2 * n + 1]) * p);
    bad |= out_of_range(ratio[i]);
  }
  if (bad) return false;

  for (int k = 0; k <= 2 * n + 1; ++k) net.g[static_cast<std::size_t>(k)] = Single(static_cast<double>(g[1][k]));
  for (int k = 1; k <= 10; ++k) net.t[static_cast<std::size_t>(k)] = Single(1);
  for (int k = 2; k <= n; k += 2) net.t[static_cast<std::size_t>(k / 2)] = Single(static_cast<double>(t[1][k / 2]));
  net.x = Single(static_cast<double>(x[1]));
  net.y = Single(static_cast<double>(y[1]));
  net.qL = Single(static_cast<double>(qL_kept[1]));
  if (low) net.precision_flag = true;
  at_s0 = Single(static_cast<double>(ratio[0]));
  at_s1 = Single(static_cast<double>(ratio[1]));
  return true;
}

}  // namespace wideband
