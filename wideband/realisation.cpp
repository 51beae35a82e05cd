// SPDX-License-Identifier: MIT
#include "realisation.h"

#include <utility>

namespace wideband {

void transformer_steps(int n, Network& net) {
  Reals& g = net.g;
  for (int k = 2; k <= n; k += 2) std::swap(g[k], g[k + n]);
  for (int k = 2; k <= n; k += 2) {
    const Single T = net.t[k / 2];
    const Single V = g[k];
    g[k - 1] = g[k - 1] + (1 - Num(T)) * V;
    g[k] = T * V;
    net.u[k] = T * (T - 1) * V;
    for (int j = k; j <= n; j += 2) {
      g[j + n] = g[j + n] / (T * T);
      if (j != k) {
        g[n - 1 + j] = g[n - 1 + j] / (T * T);
        g[j] = g[j] * rf::sq(T);
        g[j - 1] = g[j - 1] * rf::sq(T);
      }
    }
    g[2 * n + 1] = rf::sq(T) * g[2 * n + 1];
  }
}

std::vector<ComponentRow> component_table(const Network& net, const Design& design) {
  const int n = design.n;
  const Num pi(kPi);
  const Reals& g = net.g;
  const Single omegaB = pi * design.BW * 2000000;
  const Single w = 1 / rf::sq(pi * design.FO * 2000000);

  Reals e{};
  Reals u = net.u;
  for (int k = 2; k <= n; k += 2) {
    e[k] = g[k] / (omegaB * design.RH);
    u[k] = u[k] / (omegaB * design.RH);
    e[k + n] = g[k + n] * design.RH / omegaB;
    e[n - 1 + k] = g[n - 1 + k] * design.RH / omegaB;
  }

  // The pF scale as the single-precision constant 1E12; 1E9 is exact anyway.
  const Num pF(1e12f);

  std::vector<ComponentRow> rows;
  rows.reserve(static_cast<std::size_t>(2 * n + 2));
  auto add = [&rows](const char* label, Num v, const char* unit) {
    rows.push_back({label, round3(Single(v)), unit, Single(v).value()});
  };
  add("RH =", g[0] * design.RH, " OHM");
  for (int k = 2; k <= n; k += 2) {
    // The section's elements in the LP-first form, henries and farads.
    const Single LP = e[n - 1 + k], CS = e[k], CP = u[k], LS = e[k + n];
    if (design.letter == 'L') {
      add("LP =", LP * 1e9, "  NH");
      add("CS =", CS * pF, "  PF");
      add("CP =", CP * pF, "  PF");
      add("LS =", LS * 1e9, "  NH");
    } else {
      add("CP =", w / LP * pF, "  PF");
      add("LS =", w / CS * 1e9, "  NH");
      add("LP =", w / CP * 1e9, "  NH");
      add("CS =", w / LS * pF, "  PF");
    }
  }
  add("RL =", design.RH / g[2 * n + 1], " OHM");
  return rows;
}

}  // namespace wideband
