#include "triode/networks.h"

namespace triode {

using rf::Num;

Single rfc_reactance(Single value, Single OMEGA) {
  if (Num(value) < 0) return value * OMEGA;
  if (Num(value) > 0) return Num(1000000) / (OMEGA * value);
  return 0;
}

Single rfc_value(Single X, Single OMEGA) {
  if (Num(X) < 0) return X / OMEGA;
  if (Num(X) > 0) return Num(1000000) / (OMEGA * X);
  return 0;
}

void t_network_load(Design& d) {
  // Capacitive susceptance across the cathode; an RFC of zero reactance is none.
  Num B = Num(1) / d.XCK;
  if (Num(d.XRFC) != 0) B = B + Num(1) / d.XRFC;
  d.RS2 = d.RPAR / (rf::sq(d.RPAR * B) + 1);
  d.XS2 = -d.RPAR * d.RS2 * B;
}

void input_network(Design& d, CathodeRfc rfc) {
  if (rfc == CathodeRfc::Typed) d.XRFC = Num(d.RFCV) != 0 ? rfc_reactance(d.RFCV, d.OMEGA) : d.XRFC0;
  if (Num(d.XRFC) != 0) d.RFCV = rfc_value(d.XRFC, d.OMEGA);

  t_network_load(d);
  if (Num(d.QLI) == 0) d.QLI = 5;
  if (Num(d.RS) == 0) d.RS = 50;

  // T network: L1 brings the load's series reactance to QLI times its series
  // resistance; where that leaves too little resistance to step up from RS,
  // the virtual resistance is raised and the cathode side takes the Q it needs.
  d.RVT = (rf::sq(d.QLI) + 1) * d.RS2;
  Single QT1 = d.QLI;
  if (d.RVT / d.RS < 2) {
    d.RVT = d.RS * 2;
    QT1 = rf::sqrt(d.RVT / d.RS2 - 1);
  }
  d.XT1 = QT1 * d.RS2 - d.XS2;
  d.QT2 = rf::sqrt(d.RVT / d.RS - 1);
  d.XT2 = d.RS * d.QT2;
  d.XTC = d.RVT / (d.QT2 + QT1);
  d.L1T = rf::abs(d.XT1) / d.OMEGA;
  d.L2T = rf::abs(d.XT2) / d.OMEGA;
  d.C1T = Num(1000000) / rf::abs(d.XTC * d.OMEGA);

  // PI network.
  const Single RR = d.RPAR / d.RS;
  const Single QQ = rf::sq(d.QLI) + 1;
  d.XPD = rf::sqrt(RR / (QQ - RR)) * d.RS;
  d.XPE = (d.QLI * d.RPAR + d.RPAR * d.RS / d.XPD) / QQ;
  pi_input_capacitors(d, d.RPAR / d.QLI);
  d.L1PI = d.XPE / d.OMEGA;
}

void pi_input_capacitors(Design& d, Single XPA) {
  d.XPA = XPA;
  d.XPB = Num(1) / (Num(1) / d.XPA - Num(1) / d.XCK - Num(1) / d.XRFC);
  if (Num(d.XPB) > 0) {
    d.C1PI = Num(1000000) / rf::abs(d.XPB * d.OMEGA);
  } else if (Num(d.XPB) < 0) {
    d.C1PI = rf::abs(d.XPB) / d.OMEGA;
  }
  d.C2PI = Num(1000000) / rf::abs(d.XPD * d.OMEGA);
}

void networks_after_edit(Design& d, int item, bool input_too) {
  if (input_too) input_network(d, item == 3 ? CathodeRfc::Typed : CathodeRfc::Kept);
  const PlateRfc rfc = item == 0   ? PlateRfc::Designed
                       : item == 2 ? PlateRfc::Redesigned
                       : item == 7 ? PlateRfc::Typed
                                   : PlateRfc::Kept;
  output_network(d, rfc, item == 8 ? Rx::FromLoads : Rx::Kept);
}

void output_network(Design& d, PlateRfc rfc, Rx rx) {
  if (Num(d.RLOAD) == 0) d.RLOAD = 50;
  if (Num(d.RX) == 0 || rx == Rx::FromLoads) d.RX = rf::sqrt(d.RL * d.RLOAD);
  // An L section can only step down to the load.
  if (Num(d.RX) > 0 && Num(d.RX) <= d.RLOAD) d.RX = d.RLOAD + 0.000001;
  d.XL2O = rf::sqrt(d.RX / d.RLOAD - 1) * d.RLOAD;
  d.XC2B = Num(d.RX) > d.RLOAD ? Single(d.RX * d.RLOAD / d.XL2O) : Single(10000000000.0);
  if (Num(d.QLO) == 0) d.QLO = 12;

  d.XC1A = d.RL / d.QLO;
  const Single RR = d.RL / d.RX;
  d.XC2A = rf::sqrt(rf::abs(RR / (rf::sq(d.QLO) + 1 - RR))) * d.RX;
  d.XL1O = (d.QLO * d.RL + d.RX * d.RL / d.XC2A) / (rf::sq(d.QLO) + 1);
  d.C2A = Num(1000000) / rf::abs(d.XC2A * d.OMEGA);
  d.C2B = Num(1000000) / rf::abs(d.XC2B * d.OMEGA);
  d.L2O = rf::abs(d.XL2O / d.OMEGA);
  d.L1O = rf::abs(d.XL1O / d.OMEGA);

  // Plate RFC: designed, restored, typed, or kept.
  if (rfc == PlateRfc::Designed || rfc == PlateRfc::Redesigned) {
    d.RFCO = Num(-2) * d.RL / rf::sqrt(d.QLO - 1) / d.OMEGA;
    d.XRFCO = d.RFCO * d.OMEGA;
  }
  if (Num(d.RFCO) == 0) {
    d.RFCO = d.RFCO0;
    d.XRFCO = rfc_reactance(d.RFCO, d.OMEGA);
  }
  if (rfc == PlateRfc::Typed) {
    d.XRFCO = rfc_reactance(d.RFCO, d.OMEGA);
    d.RFCO = rfc_value(d.XRFCO, d.OMEGA);
  }
  if (rfc == PlateRfc::Designed || rfc == PlateRfc::Kept) {
    d.RFCO0 = d.RFCO;
    d.XRFCO = rfc_reactance(d.RFCO, d.OMEGA);
  }
  output_c1(d);
}

void output_c1(Design& d) {
  d.XC1 = Num(1) / (Num(1) / d.XC1A - Num(1) / d.XPG - Num(1) / d.XRFCO);
  if (Num(d.XC1) > 0) {
    d.C1O = Num(1000000) / (d.OMEGA * d.XC1);
  } else if (Num(d.XC1) < 0) {
    d.C1O = d.XC1 / d.OMEGA;
  }
}

}  // namespace triode
