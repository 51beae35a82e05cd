// SPDX-License-Identifier: MIT
#include "evaluation.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if !defined(__SSE2__)
// True for infinity and NaN: a value storing would refuse, or a quotient
// whose divisor was zero.
inline bool out_of_range(float v) { return !(std::fabs(v) <= FLT_MAX); }

// The same expressions as chebyshev_prototype and achieved_ratio, operation
// for operation in double and each store rounded to float, so every value is
// the checked one. The division chains of the two evaluations do not depend
// on each other, which is what makes running them together pay. One n at a
// time, so that the loops unroll and the values stay in registers.
template <int n>
bool ratios_for(const PrototypeTerms& terms, Single s0, Single s1, const Design& design, Network& net, Single& at_s0,
                Single& at_s1) {
  static_assert(2 * n + 1 < static_cast<int>(Reals{}.size()));
  const bool resistive_load = resistive(design.X);
  const bool turned = design.load_type == 'S' && design.letter == 'L';
  const double s = terms.s.dvalue();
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
    const double sin_sq = terms.sin_sq[j].value(), cos_j = terms.cos_j[j].value();
    const float a = terms.a[j].value();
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
#endif

#if defined(__SSE2__)
// The same, with the two evaluations in the two low lanes of one register:
// packed operations round each lane as the scalar ones do.
struct Lanes {
  __m128 ok = _mm_castsi128_ps(_mm_set1_epi32(-1));
  // Clears ok in a lane whose value is infinite or NaN.
  void check(__m128 v) {
    const __m128 magnitude = _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
    ok = _mm_and_ps(ok, _mm_cmple_ps(magnitude, _mm_set1_ps(FLT_MAX)));
  }
  bool fine() const { return (_mm_movemask_ps(ok) & 3) == 3; }
};

inline __m128d widened(__m128 v) { return _mm_cvtps_pd(v); }
inline __m128 stored(__m128d v) { return _mm_cvtpd_ps(v); }
inline float second(__m128 v) { return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1))); }
inline float first(__m128 v) { return _mm_cvtss_f32(v); }

template <int n>
bool ratios_sse(const PrototypeTerms& terms, Single s0, Single s1, const Design& design, Network& net, Single& at_s0,
                Single& at_s1) {
  static_assert(2 * n + 1 < static_cast<int>(Reals{}.size()));
  const bool resistive_load = resistive(design.X);
  const bool turned = design.load_type == 'S' && design.letter == 'L';
  const float qL = net.qL.value();
  const __m128 qS = _mm_setr_ps(s0.value(), s1.value(), 1.0f, 1.0f);
  // The qL each evaluation's x and y read: the second one reads the first's
  // qS for a resistive load. The one it keeps for g(1) is its own qS then.
  const __m128 qL_read = _mm_setr_ps(qL, resistive_load ? s0.value() : qL, 1.0f, 1.0f);
  const __m128 qL_kept = resistive_load ? qS : _mm_set1_ps(qL);
  const __m128d one = _mm_set1_pd(1.0), two = _mm_set1_pd(2.0);
  const __m128d s = _mm_set1_pd(terms.s.dvalue());

  Lanes lanes;
  const __m128 zero = _mm_setzero_ps();
  lanes.ok = _mm_andnot_ps(_mm_or_ps(_mm_cmpeq_ps(qS, zero), _mm_cmpeq_ps(qL_read, zero)), lanes.ok);
  const __m128d qSd = widened(qS);
  const __m128d inv_q = _mm_div_pd(one, qSd);
  const __m128d inv_l = _mm_div_pd(one, widened(qL_read));
  __m128 x = stored(_mm_mul_pd(_mm_add_pd(inv_q, inv_l), s));
  __m128 y = stored(_mm_mul_pd(_mm_sub_pd(inv_q, inv_l), s));
  lanes.check(x);
  lanes.check(y);
  if (resistive_load) {
    x = stored(_mm_mul_pd(_mm_div_pd(s, qSd), two));
    y = zero;
    lanes.check(x);
  }

  __m128 g[2 * n + 2];
  const __m128d xd = widened(x), yd = widened(y);
  const __m128d xy_squares = _mm_add_pd(_mm_mul_pd(xd, xd), _mm_mul_pd(yd, yd));
  for (int k = 2; k <= n; ++k) {
    const auto j = static_cast<std::size_t>(k);
    const __m128d sin_sq = _mm_set1_pd(terms.sin_sq[j].value()), cos_j = _mm_set1_pd(terms.cos_j[j].value());
    const __m128 b = stored(_mm_sub_pd(_mm_add_pd(xy_squares, sin_sq),
                                       _mm_mul_pd(_mm_mul_pd(_mm_mul_pd(cos_j, xd), yd), two)));
    g[k] = _mm_div_ps(_mm_set1_ps(terms.a[j].value()), b);
    lanes.check(b);
    lanes.check(g[k]);
  }
  g[0] = _mm_set1_ps(1.0f);
  g[1] = qL_kept;
  for (int k = 2; k <= n; ++k) {
    g[k] = _mm_div_ps(g[k], g[k - 1]);
    lanes.check(g[k]);
  }
  g[n + 1] = _mm_div_ps(qS, g[n]);
  lanes.check(g[n + 1]);
  __m128 low = zero;
  for (int k = 0; k <= n + 1; ++k) low = _mm_or_ps(low, _mm_cmplt_ps(g[k], _mm_set1_ps(0.001f)));
  if (!lanes.fine()) return false;

  if (turned) {
    __m128 h[n + 2];
    for (int k = 0; k <= n + 1; ++k) h[k] = g[n + 1 - k];
    const __m128d h0 = widened(h[0]);
    for (int k = 1; k <= n - 1; k += 2) {
      g[k] = stored(_mm_mul_pd(widened(h[k]), h0));
      g[k + 1] = stored(_mm_div_pd(widened(h[k + 1]), h0));
      lanes.check(g[k]);
      lanes.check(g[k + 1]);
    }
    g[0] = _mm_set1_ps(1.0f);
    g[n + 1] = h[0];
  }

  const double Q0 = design.Q0.dvalue();
  const __m128d Q0_squared = _mm_set1_pd(Q0 * Q0);
  g[2 * n + 1] = g[n + 1];
  for (int k = 1; k <= n; ++k) {
    g[k + n] = stored(_mm_div_pd(one, _mm_mul_pd(widened(g[k]), Q0_squared)));
    lanes.check(g[k + n]);
  }
  __m128 t[n / 2 + 1];
  __m128d p = one;
  for (int k = 2; k <= n; k += 2) {
    const __m128 step = stored(_mm_add_pd(_mm_mul_pd(_mm_mul_pd(Q0_squared, widened(g[k])), widened(g[k - 1])), one));
    t[k / 2] = step;
    const __m128d step_d = widened(step);
    const __m128 p_stored = stored(_mm_mul_pd(_mm_mul_pd(step_d, step_d), p));
    lanes.check(step);
    lanes.check(p_stored);
    p = widened(p_stored);
  }
  const __m128 ratio = stored(_mm_mul_pd(widened(g[2 * n + 1]), p));
  lanes.check(ratio);
  if (!lanes.fine()) return false;

  for (int k = 0; k <= 2 * n + 1; ++k) net.g[static_cast<std::size_t>(k)] = Single(static_cast<double>(second(g[k])));
  for (int k = 1; k <= 10; ++k) net.t[static_cast<std::size_t>(k)] = Single(1);
  for (int k = 2; k <= n; k += 2) net.t[static_cast<std::size_t>(k / 2)] = Single(static_cast<double>(second(t[k / 2])));
  net.x = Single(static_cast<double>(second(x)));
  net.y = Single(static_cast<double>(second(y)));
  net.qL = Single(static_cast<double>(second(qL_kept)));
  if ((_mm_movemask_ps(low) & 3) != 0) net.precision_flag = true;
  at_s0 = Single(static_cast<double>(first(ratio)));
  at_s1 = Single(static_cast<double>(second(ratio)));
  return true;
}
#endif

using RatiosFor = bool (*)(const PrototypeTerms&, Single, Single, const Design&, Network&, Single&, Single&);

template <std::size_t... i>
constexpr std::array<RatiosFor, sizeof...(i)> ratios_table(std::index_sequence<i...>) {
#if defined(__SSE2__)
  return {ratios_sse<static_cast<int>(i) + 1>...};
#else
  return {ratios_for<static_cast<int>(i) + 1>...};
#endif
}

// As many as the prototype's table holds.
constexpr auto kRatiosFor = ratios_table(std::make_index_sequence<12>{});

}  // namespace

bool achieved_ratios(Single s0, Single s1, const Design& design, Network& net, Single& at_s0, Single& at_s1) {
  const PrototypeTerms* const terms = cached_prototype_terms(design.n);
  if (terms == nullptr || design.n > static_cast<int>(kRatiosFor.size())) return false;
  return kRatiosFor[static_cast<std::size_t>(design.n - 1)](*terms, s0, s1, design, net, at_s0, at_s1);
}

}  // namespace wideband
