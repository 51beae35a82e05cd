// SPDX-License-Identifier: MIT
#include "evaluation.h"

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

}  // namespace wideband
