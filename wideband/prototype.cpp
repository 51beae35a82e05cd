// SPDX-License-Identifier: MIT
#include "prototype.h"

#include <array>

namespace wideband {

namespace {

// Exchanges the ends of the prototype; neighbouring products and the
// terminating value are unchanged.
void turn_end_for_end(int n, Reals& g) {
  Reals h{};
  for (int k = 0; k <= n + 1; ++k) h[k] = g[n + 1 - k];
  for (int k = 1; k <= n - 1; k += 2) {
    g[k] = h[k] * h[0];
    g[k + 1] = h[k + 1] / h[0];
  }
  g[0] = 1;
  g[n + 1] = h[0];
}

using Terms = PrototypeTerms;

Terms terms_for(int n) {
  const Num pi(kPi);
  Terms t;
  t.s = rf::sin(pi / (2 * n));
  for (int k = 2; k <= n; ++k) {
    const int j = k - 1;
    t.a[k] = rf::sin(Num(2 * j - 1) / (2 * n) * pi) * rf::sin(Num(2 * j + 1) / (2 * n) * pi) * 4;
    t.sin_sq[k] = rf::sq(rf::sin(j * pi / n));
    t.cos_j[k] = rf::cos(j * pi / n);
  }
  return t;
}

// g(0) .. g(2n+1) fit the arrays up to n = 12.
constexpr int kMostResonators = 12;

const Terms& cached_terms(int n) {
  static const std::array<Terms, kMostResonators + 1> table = [] {
    std::array<Terms, kMostResonators + 1> all{};
    for (int m = 1; m <= kMostResonators; ++m) all[static_cast<std::size_t>(m)] = terms_for(m);
    return all;
  }();
  return table[static_cast<std::size_t>(n)];
}

// The prototype from its terms.
void prototype_from(const Terms& terms, Single qS, const Design& design, Network& net) {
  const int n = design.n;
  Reals& g = net.g;
  const Single s = terms.s;
  net.x = (1 / Num(qS) + 1 / Num(net.qL)) * s;
  net.y = (1 / Num(qS) - 1 / Num(net.qL)) * s;
  if (resistive(design.X)) {
    net.x = s / Num(qS) * 2;
    net.y = 0;
    net.qL = qS;
  }

  // x^2 + y^2 is the first sum of every b: worked out once, in the same order.
  const Num xy_squares = rf::sq(net.x) + rf::sq(net.y);
  for (int k = 2; k <= n; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const Single b = xy_squares + terms.sin_sq[i] - terms.cos_j[i] * net.x * net.y * 2;
    g[k] = rf::quotient(terms.a[i], b);
  }
  g[0] = 1;
  g[1] = net.qL;
  for (int k = 2; k <= n; ++k) g[k] = rf::quotient(g[k], g[k - 1]);
  g[n + 1] = rf::quotient(qS, g[n]);

  for (int k = 0; k <= n + 1; ++k) {
    if (Num(g[k]) < Num(0.001f)) net.precision_flag = true;
  }

  if (design.load_type == 'S' && design.letter == 'L') turn_end_for_end(n, g);
}

}  // namespace

const PrototypeTerms* cached_prototype_terms(int n) {
  return n >= 1 && n <= kMostResonators ? &cached_terms(n) : nullptr;
}

// The search comes here twice an iteration: the terms of the table are used
// where they are, and only an n beyond it works them out (on its own path, so
// that the common one does not set up room for them).
void chebyshev_prototype(Single qS, const Design& design, Network& net) {
  const int n = design.n;
  if (n >= 1 && n <= kMostResonators) return prototype_from(cached_terms(n), qS, design, net);
  const Terms terms = terms_for(n);
  prototype_from(terms, qS, design, net);
}

}  // namespace wideband

