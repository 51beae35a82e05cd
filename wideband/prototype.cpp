#include "prototype.h"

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

}  // namespace

void chebyshev_prototype(Single qS, const Design& design, Network& net) {
  const int n = design.n;
  const Num pi(kPi);
  Reals& g = net.g;

  const Single s = rf::sin(pi / (2 * n));
  net.x = (1 / Num(qS) + 1 / Num(net.qL)) * s;
  net.y = (1 / Num(qS) - 1 / Num(net.qL)) * s;
  if (resistive(design.X)) {
    net.x = s / Num(qS) * 2;
    net.y = 0;
    net.qL = qS;
  }

  for (int k = 2; k <= n; ++k) {
    const int j = k - 1;
    const Single a = rf::sin(Num(2 * j - 1) / (2 * n) * pi) * rf::sin(Num(2 * j + 1) / (2 * n) * pi) * 4;
    const Single b =
        rf::sq(net.x) + rf::sq(net.y) + rf::sq(rf::sin(j * pi / n)) - rf::cos(j * pi / n) * net.x * net.y * 2;
    g[k] = a / b;
  }
  g[0] = 1;
  g[1] = net.qL;
  for (int k = 2; k <= n; ++k) g[k] = g[k] / g[k - 1];
  g[n + 1] = qS / g[n];

  for (int k = 0; k <= n + 1; ++k) {
    if (Num(g[k]) < Num(0.001f)) net.precision_flag = true;
  }

  if (design.load_type == 'S' && design.letter == 'L') turn_end_for_end(n, g);
}

}  // namespace wideband
