// SPDX-License-Identifier: MIT
#include "entries.h"

namespace wideband {

Band band_quantities(Single F1, Single F2) {
  Band b;
  b.BW = rf::abs(F2 - F1);
  b.FO = rf::sqrt(F1 * F2);
  b.Q0 = b.FO / b.BW;
  b.FOk = b.FO * Num(0.001f);
  return b;
}

Single load_Q(Single X, char letter, char load_type, Single FOk, Single RH, Single RL) {
  if (resistive(X)) return 0.5;
  const Num pi(kPi);
  if (letter == 'L') {
    if (load_type == 'S') return X * pi * FOk / RL * 2;
    return RH / (FOk * pi * X * 2);
  }
  // 1 / 0.002 as the single-precision number just below 500.
  if (load_type == 'S') return Num(499.99997f) / (RL * FOk * pi * X);
  return X * pi * FOk * RH * Num(0.002f);
}

bool load_Q_too_small(Single QL, Single Q0) { return QL / Q0 <= Num(0.25); }

int order_from_typed(Single v) {
  if (Num(v) <= 6) return 4;
  if (Num(v) <= 10) return 8;
  if (Num(v) <= 14) return 12;
  return 16;
}

}  // namespace wideband
