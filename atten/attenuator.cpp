// SPDX-License-Identifier: MIT
#include "attenuator.h"

namespace atten {

using rf::Num;
using rf::sqrt;
using rf::log;

Single derived_attenuation(Single P, Single Pout) { return 10 * log(Num(P) / Pout) / log(10); }

namespace {

void t_network(AttenuatorDesign& d, Single ZI, Single ZO) {
  const Single K = d.K;
  const Single S = 2 * sqrt(Num(K) * ZI * ZO);
  Resistors& t = d.T;
  t.R1 = ((Num(K) + 1) * ZI - S) / (Num(K) - 1);
  t.R2 = ((Num(K) + 1) * ZO - S) / (Num(K) - 1);
  t.R3 = Num(S) / (Num(K) - 1);

  // Driven with V and loaded by ZO: the current in each arm.
  const Single Zb = Num(t.R2) + ZO;
  const Single Zp = Num(t.R3) / (Num(t.R3) + Zb) * Zb;
  const Single Zin = Num(t.R1) + Zp;
  const Single I1 = Num(d.V) / Zin;
  const Single I3 = Num(I1) * Zp / t.R3;
  const Single I2 = Num(I1) * Zp / Zb;
  t.P1 = rf::sq(I1) * t.R1 / 2;
  t.P2 = rf::sq(I2) * t.R2 / 2;
  t.P3 = rf::sq(I3) * t.R3 / 2;
}

void pi_network(AttenuatorDesign& d, Single ZI, Single ZO) {
  const Single K = d.K;
  Resistors& p = d.PI;
  p.R1 = Num(ZI) * (Num(K) - 1) * sqrt(ZO) / ((Num(K) + 1) * sqrt(ZO) - 2 * sqrt(Num(K) * ZI));
  p.R2 = Num(ZO) * (Num(K) - 1) * sqrt(ZI) / ((Num(K) + 1) * sqrt(ZI) - 2 * sqrt(Num(K) * ZO));
  p.R3 = 0.5 * (Num(K) - 1) * sqrt(Num(ZI) * ZO / K);

  const Single Zl = Num(p.R2) / (Num(p.R2) + ZO) * ZO;
  const Single Zs = Num(p.R3) + Zl;
  const Single Ia = Num(d.V) / p.R1;
  const Single Is = Num(d.V) / Zs;
  const Single Ib = Num(Is) * Zl / p.R2;
  p.P1 = rf::sq(Ia) * p.R1 / 2;
  p.P2 = rf::sq(Ib) * p.R2 / 2;
  p.P3 = rf::sq(Is) * p.R3 / 2;
}

}  // namespace

AttenuatorDesign design_attenuators(Single A, Single P, Single ZI, Single ZO) {
  AttenuatorDesign d;
  d.K = rf::pow(10, Num(A) / 10);
  d.r = Num(ZI) / ZO;
  d.Kmin = 2 * Num(d.r) - 1 + 2 * sqrt((Num(d.r) - 1) * d.r);
  d.Amin = 10 * log(d.Kmin) / log(10);
  if (Num(d.Amin) >= Num(A)) {
    d.refused = true;
    return d;
  }
  d.V = sqrt(2 * Num(ZI) * P);
  t_network(d, ZI, ZO);
  pi_network(d, ZI, ZO);
  return d;
}

}  // namespace atten
