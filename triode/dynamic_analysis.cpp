// SPDX-License-Identifier: MIT
#include "triode/dynamic_analysis.h"

#include "triode/networks.h"

namespace triode {

using rf::Num;

namespace {

bool within(Num value, Num target, double tolerance) {
  return value > target * (1 - tolerance) && value < target * (1 + tolerance);
}

}  // namespace

DynamicEnd fixed_component_analysis(Design& d) {
  // The RFCs are components like the inductors: their values stay, their
  // reactances follow the frequency.
  if (Num(d.RFCO) != 0) d.XRFCO = rfc_reactance(d.RFCO, d.OMEGA);
  if (Num(d.RFCV) != 0) d.XRFC = rfc_reactance(d.RFCV, d.OMEGA);

  // Output L section.
  d.XL2O = d.L2O * d.OMEGA;
  d.RX = (rf::sq(d.XL2O / d.RLOAD) + 1) * d.RLOAD;
  d.XC2B = Num(d.RX) > d.RLOAD ? Single(d.RX * d.RLOAD / d.XL2O) : Single(10000000000.0);

  // Output PI: the Q at which the fixed L1 presents RL at the plate.
  d.XL1O = d.L1O * d.OMEGA;
  const Single RR = d.RL / d.RX;
  d.QLO = rf::int_floor(RR);
  Single R1, XT, RIN;
  for (int step = 0;; ++step) {
    if (step >= kSearchStepLimit) return DynamicEnd::OutputBoundReached;
    d.QLO = d.QLO + 0.05;
    d.XC2A = rf::sqrt(RR / (rf::sq(d.QLO) + 1 - RR)) * d.RX;
    R1 = d.RX / (rf::sq(d.RX / d.XC2A) + 1);
    const Single X1 = -R1 * d.RX / d.XC2A;
    XT = d.XL1O + X1;
    RIN = (rf::sq(XT / R1) + 1) * R1;
    if (Num(d.QLO) > 50) d.QLO = rf::int_floor(rf::sqrt(RR) * 10) / 10;
    if (within(RIN, d.RL, 0.01)) break;
  }
  d.XC1A = RIN * R1 / XT;
  d.C2A = Num(1000000) / rf::abs(d.XC2A * d.OMEGA);
  d.C2B = Num(1000000) / rf::abs(d.XC2B * d.OMEGA);
  output_c1(d);

  // T input network: its Q follows from the fixed inductors.
  d.XT1 = d.L1T * d.OMEGA;
  d.XT2 = d.L2T * d.OMEGA;
  t_network_load(d);
  d.QIT = rf::abs(d.XT1 + d.XS2) / d.RS2;
  d.QT2 = d.XT2 / d.RS;
  d.RVT = (rf::sq(d.QT2) + 1) * d.RS;
  d.XTC = d.RVT / (d.QIT + d.QT2);
  d.C1T = Num(1000000) / rf::abs(d.XTC * d.OMEGA);

  // PI input network: the Q at which the fixed L1 presents RPAR at the cathode.
  d.XPE = d.L1PI * d.OMEGA;
  const Single RRI = d.RPAR / d.RS;
  d.QIP = rf::abs(d.RPAR / d.XC2A) + 1;
  // Below sqrt(RRI - 1) no Q gives a C2; start there for a high cathode resistance.
  if (rf::sq(d.QIP) + 1 <= RRI) d.QIP = rf::sqrt(RRI - 1);
  Single R2, XS, RIN2;
  for (int step = 0;; ++step) {
    if (step >= kSearchStepLimit) return DynamicEnd::InputBoundReached;
    d.QIP = d.QIP + 0.01;
    const Single QQ = rf::sq(d.QIP) + 1;
    d.XPD = rf::sqrt(RRI / (QQ - RRI)) * d.RS;
    R2 = d.RS / (rf::sq(d.RS / d.XPD) + 1);
    const Single X2 = -d.RS * R2 / d.XPD;
    XS = d.XPE + X2;
    RIN2 = (rf::sq(XS / R2) + 1) * R2;
    // RIN2 squares away the sign of XS; C1 cancels only an inductive arm.
    if (Num(XS) > 0 && within(RIN2, d.RPAR, 0.02)) break;
  }
  // C1 cancels the arm that was found, not RPAR / QIP: a root within the window
  // would leave a susceptance error that grows with Q.
  pi_input_capacitors(d, RIN2 * R2 / XS);
  return DynamicEnd::Done;
}

Reanalysis reanalysed_networks(const OperatingPoint& p, const InputNetworks& built_input,
                               const OutputNetworks& built_output) {
  Design d;
  store(d, p);
  store(d, built_input);
  store(d, built_output);
  Reanalysis r;
  r.end = fixed_component_analysis(d);
  r.input = input_networks_of(d);
  r.output = output_networks_of(d);
  r.QIT = d.QIT;
  r.QIP = d.QIP;
  return r;
}

}  // namespace triode
