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

namespace {

// RS2 and XS2 for the cathode's RPAR with XCK and the RFC across it.
void t_load(Single RPAR, Single XCK, Single XRFC, Single& RS2, Single& XS2) {
  // Capacitive susceptance across the cathode; an RFC of zero reactance is none.
  Num B = Num(1) / XCK;
  if (Num(XRFC) != 0) B = B + Num(1) / XRFC;
  RS2 = RPAR / (rf::sq(RPAR * B) + 1);
  XS2 = -RPAR * RS2 * B;
}

struct PiCapacitors {
  Single XPA, XPB, C1PI, C2PI;
};

PiCapacitors pi_capacitors(Single RPAR, Single XCK, Single XRFC, Single XPD, Single OMEGA, Single QL,
                           Single C1PI_before) {
  PiCapacitors c;
  c.C1PI = C1PI_before;  // a PI whose XPB is 0 keeps the C1 it had
  c.XPA = RPAR / QL;
  c.XPB = Num(1) / (Num(1) / c.XPA - Num(1) / XCK - Num(1) / XRFC);
  if (Num(c.XPB) > 0) {
    c.C1PI = Num(1000000) / rf::abs(c.XPB * OMEGA);
  } else if (Num(c.XPB) < 0) {
    c.C1PI = rf::abs(c.XPB) / OMEGA;
  }
  c.C2PI = Num(1000000) / rf::abs(XPD * OMEGA);
  return c;
}

InputNetworks input_networks_from(const OperatingPoint& p, const InputItems& items, Single C1PI_before) {
  InputNetworks n;
  n.RFCV = items.cathode_rfc.value_or(0);
  n.XRFC = !items.cathode_rfc         ? p.XRFC
           : Num(*items.cathode_rfc) != 0 ? rfc_reactance(*items.cathode_rfc, p.OMEGA)
                                      : p.XRFC0;
  if (Num(n.XRFC) != 0) n.RFCV = rfc_value(n.XRFC, p.OMEGA);

  t_load(p.RPAR, p.XCK, n.XRFC, n.RS2, n.XS2);
  n.QLI = items.QL && Num(*items.QL) != 0 ? *items.QL : Single(5);
  n.RS = items.RS && Num(*items.RS) != 0 ? *items.RS : Single(50);

  // T network: L1 brings the load's series reactance to QLI times its series
  // resistance; where that leaves too little resistance to step up from RS,
  // the virtual resistance is raised and the cathode side takes the Q it needs.
  n.RVT = (rf::sq(n.QLI) + 1) * n.RS2;
  Single QT1 = n.QLI;
  if (n.RVT / n.RS < 2) {
    n.RVT = n.RS * 2;
    QT1 = rf::sqrt(n.RVT / n.RS2 - 1);
  }
  n.XT1 = QT1 * n.RS2 - n.XS2;
  n.QT2 = rf::sqrt(n.RVT / n.RS - 1);
  n.XT2 = n.RS * n.QT2;
  n.XTC = n.RVT / (n.QT2 + QT1);
  n.L1T = rf::abs(n.XT1) / p.OMEGA;
  n.L2T = rf::abs(n.XT2) / p.OMEGA;
  n.C1T = Num(1000000) / rf::abs(n.XTC * p.OMEGA);

  // PI network.
  const Single RR = p.RPAR / n.RS;
  const Single QQ = rf::sq(n.QLI) + 1;
  n.XPD = rf::sqrt(RR / (QQ - RR)) * n.RS;
  n.XPE = (n.QLI * p.RPAR + p.RPAR * n.RS / n.XPD) / QQ;
  const PiCapacitors c = pi_capacitors(p.RPAR, p.XCK, n.XRFC, n.XPD, p.OMEGA, n.QLI, C1PI_before);
  n.XPA = c.XPA;
  n.XPB = c.XPB;
  n.C1PI = c.C1PI;
  n.C2PI = c.C2PI;
  n.L1PI = n.XPE / p.OMEGA;
  return n;
}

}  // namespace

InputNetworks input_networks(const OperatingPoint& p, const InputItems& items) {
  return input_networks_from(p, items, 0);
}

void t_network_load(Design& d) { t_load(d.RPAR, d.XCK, d.XRFC, d.RS2, d.XS2); }

void input_network(Design& d, CathodeRfc rfc) {
  InputItems items{d.QLI, std::nullopt, d.RS};
  if (rfc == CathodeRfc::Typed) items.cathode_rfc = d.RFCV;
  const InputNetworks n = input_networks_from(operating_point_of(d), items, d.C1PI);
  // The RFC as it was where it has no reactance.
  if (Num(n.XRFC) != 0 || rfc == CathodeRfc::Typed) d.RFCV = n.RFCV;
  d.QLI = n.QLI;
  d.RS = n.RS;
  d.XRFC = n.XRFC;
  d.RS2 = n.RS2;
  d.XS2 = n.XS2;
  d.XT1 = n.XT1;
  d.XT2 = n.XT2;
  d.XTC = n.XTC;
  d.RVT = n.RVT;
  d.QT2 = n.QT2;
  d.L1T = n.L1T;
  d.L2T = n.L2T;
  d.C1T = n.C1T;
  d.XPA = n.XPA;
  d.XPB = n.XPB;
  d.XPD = n.XPD;
  d.XPE = n.XPE;
  d.C1PI = n.C1PI;
  d.C2PI = n.C2PI;
  d.L1PI = n.L1PI;
}

void pi_input_capacitors(Design& d, Single QL) {
  const PiCapacitors c = pi_capacitors(d.RPAR, d.XCK, d.XRFC, d.XPD, d.OMEGA, QL, d.C1PI);
  d.XPA = c.XPA;
  d.XPB = c.XPB;
  d.C1PI = c.C1PI;
  d.C2PI = c.C2PI;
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
