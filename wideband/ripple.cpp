// SPDX-License-Identifier: MIT
#include "ripple.h"

#include <cmath>

namespace wideband {

namespace {

Num asinh(Num v) { return rf::log(v + rf::sqrt(rf::sq(v) + 1)); }

// e^v and e^-v, for cosh and sinh of one v: each raises only overflow, so
// working them out once leaves the errors as they were.
struct Exps {
  Num up, down;
  explicit Exps(Num v) : up(rf::exp(v)), down(rf::exp(-v)) {}
  Num sinh() const { return (up - down) / 2; }
  Num cosh() const { return (up + down) / 2; }
};

Num log10(Num v) {
  static const Num ln10 = rf::log(10);
  return rf::log(v) / ln10;
}

Single loss_dB(Single r) { return -rf::int_floor(log10(1 - rf::sq(r)) * 100000) / 10000; }
Single vswr(Single r) { return rf::int_floor((r * 1000 + 1000) / (1 - Num(r))) / 1000; }

}  // namespace

Ripple ripple_figures(Single x, Single y, int n, Single achieved) {
  const Single u = n * asinh(x);
  const Single w = n * asinh(y);
  const Exps ew(w), eu(u);
  const Single r1 = rf::abs(ew.cosh() / eu.cosh());
  const Single r2 = rf::abs(ew.sinh() / eu.sinh());
  Ripple f;
  f.max_loss_dB = loss_dB(r1);
  f.min_loss_dB = loss_dB(r2);
  f.max_vswr = vswr(r1);
  f.min_vswr = vswr(r2);
  f.z_xformation = rf::int_floor(achieved * 10000) * Num(0.0001f);
  const double a = r1.value(), b = r2.value();
  f.whole = {-10 * std::log10(1 - a * a), -10 * std::log10(1 - b * b), (1 + a) / (1 - a), (1 + b) / (1 - b),
             achieved.value()};
  return f;
}

}  // namespace wideband
