// SPDX-License-Identifier: MIT
#include "triode/networks.h"

namespace triode {

using rf::Num;

// Computes the T and PI input networks and the PI-plus-L output network from an operating point,
// working in reactances and ending in uH and pF. The arithmetic sits in helpers that take records
// and plain values; the functions on a Design copy its fields into a record, run the same helpers
// and store the result back. An RFC travels as a signed reactance, negative for an inductor, so
// parallel parts combine by adding reciprocals.
Single rfc_reactance(Single value, Single OMEGA) {
  if (Num(value) < 0) return value * OMEGA;
  if (Num(value) > 0) return Num(1000000) / (OMEGA * value);
  return 0;
}

// At OMEGA 89.2 an X of -500 gives about -5.6 uH and +500 about 22.4 pF.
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
  // Parallel to series: RPAR 50 with a net B of 0.01 gives RS2 = 50 / 1.25 = 40 and XS2 = -50 * 40
  // * 0.01 = -20.
  RS2 = RPAR / (rf::sq(RPAR * B) + 1);
  XS2 = -RPAR * RS2 * B;
}

struct PiCapacitors {
  Single XPA, XPB, C1PI, C2PI;
};

// XPA is the cathode-side shunt the PI needs: RPAR / QL when designed.
PiCapacitors pi_capacitors(Single XPA, Single XCK, Single XRFC, Single XPD, Single OMEGA, Single C1PI_before) {
  PiCapacitors c;
  c.C1PI = C1PI_before;  // a PI whose XPB is 0 keeps the C1 it had
  c.XPA = XPA;
  // When the RFC is -XCK the last two terms cancel and XPB equals XPA.
  c.XPB = Num(1) / (Num(1) / c.XPA - Num(1) / XCK - Num(1) / XRFC);
  if (Num(c.XPB) > 0) {
    c.C1PI = Num(1000000) / rf::abs(c.XPB * OMEGA);
  } else if (Num(c.XPB) < 0) {
    // The cathode capacitance and RFC already shunt more than XPA asks for, so the remainder is
    // inductive and C1PI holds uH instead of pF.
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
  // Whichever source gave the reactance, RFCV is restated from it so the two agree.
  if (Num(n.XRFC) != 0) n.RFCV = rfc_value(n.XRFC, p.OMEGA);

  t_load(p.RPAR, p.XCK, n.XRFC, n.RS2, n.XS2);
  n.QLI = items.QL && Num(*items.QL) != 0 ? *items.QL : Single(5);
  n.RS = items.RS && Num(*items.RS) != 0 ? *items.RS : Single(50);

  // T network: L1 brings the load's series reactance to QLI times its series
  // resistance; where that leaves too little resistance to step up from RS,
  // the virtual resistance is raised and the cathode side takes the Q it needs.
  n.RVT = (rf::sq(n.QLI) + 1) * n.RS2;
  Single QT1 = n.QLI;
  // With RS 50, RS2 10 and QLI 2, RVT is 50 and the ratio 1; RVT becomes 100 and QT1 sqrt(100 / 10
  // - 1) = 3.
  if (n.RVT / n.RS < 2) {
    n.RVT = n.RS * 2;
    QT1 = rf::sqrt(n.RVT / n.RS2 - 1);
  }
  // A capacitive XS2 is negative, so subtracting it adds the inductance that tunes it out.
  n.XT1 = QT1 * n.RS2 - n.XS2;
  n.QT2 = rf::sqrt(n.RVT / n.RS - 1);
  n.XT2 = n.RS * n.QT2;
  // Both arms are seen as RVT at the middle node, and the shunt capacitor cancels the sum of their
  // Qs.
  n.XTC = n.RVT / (n.QT2 + QT1);
  n.L1T = rf::abs(n.XT1) / p.OMEGA;
  n.L2T = rf::abs(n.XT2) / p.OMEGA;
  n.C1T = Num(1000000) / rf::abs(n.XTC * p.OMEGA);

  // PI network.
  const Single RR = p.RPAR / n.RS;
  const Single QQ = rf::sq(n.QLI) + 1;
  // QQ must exceed RR for a real root: RPAR 100, RS 50 and QLI 5 give sqrt(2 / 24) * 50, about
  // 14.4.
  n.XPD = rf::sqrt(RR / (QQ - RR)) * n.RS;
  n.XPE = (n.QLI * p.RPAR + p.RPAR * n.RS / n.XPD) / QQ;
  const PiCapacitors c = pi_capacitors(p.RPAR / n.QLI, p.XCK, n.XRFC, n.XPD, p.OMEGA, C1PI_before);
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
  // The present C1PI goes in so that it survives an XPB of 0.
  const InputNetworks n = input_networks_from(operating_point_of(d), items, d.C1PI);
  // Saved because the store below overwrites RFCV, with 0 when a kept RFC has no reactance.
  const Single RFCV = d.RFCV;
  store(d, n);
  // The RFC as it was where it has no reactance.
  if (Num(n.XRFC) == 0 && rfc == CathodeRfc::Kept) d.RFCV = RFCV;
}

// XPD, XCK, XRFC and OMEGA are read from the design, so they must be current before the call.
void pi_input_capacitors(Design& d, Single XPA) {
  const PiCapacitors c = pi_capacitors(XPA, d.XCK, d.XRFC, d.XPD, d.OMEGA, d.C1PI);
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

namespace {

// C1's reactance and value for the total plate shunt XC1A; a C1 of no
// reactance keeps the value it had.
void plate_c1(Single XC1A, Single XPG, Single XRFCO, Single OMEGA, Single& XC1, Single& C1O) {
  // XC1A 200, XPG 1000 and XRFCO -1000 leave XC1 at 200, the RFC cancelling the tube's
  // capacitance.
  XC1 = Num(1) / (Num(1) / XC1A - Num(1) / XPG - Num(1) / XRFCO);
  if (Num(XC1) > 0) {
    C1O = Num(1000000) / (OMEGA * XC1);
  } else if (Num(XC1) < 0) {
    // Unlike C1PI, the inductive case keeps its minus sign: C1O is then negative uH.
    C1O = XC1 / OMEGA;
  }
}

OutputNetworks output_networks_from(const OperatingPoint& p, const OutputItems& items, Single C1O_before) {
  OutputNetworks n;
  const Single OMEGA = p.OMEGA;
  n.RLOAD = items.RLOAD && Num(*items.RLOAD) != 0 ? *items.RLOAD : Single(50);
  n.RX = items.RX.value_or(p.RX);
  if (Num(n.RX) == 0) n.RX = rf::sqrt(p.RL * n.RLOAD);
  // An L section can only step down to the load.
  if (Num(n.RX) > 0 && Num(n.RX) <= n.RLOAD) n.RX = n.RLOAD + 0.000001;
  // RX 200 into 50 ohms gives sqrt(3) * 50 = 86.6 here and 200 * 50 / 86.6 = 115.5 for XC2B.
  n.XL2O = rf::sqrt(n.RX / n.RLOAD - 1) * n.RLOAD;
  // The tiny amount added above can vanish in single precision, leaving RX equal to RLOAD and XL2O
  // 0; the fixed large reactance then avoids a division by zero.
  n.XC2B = Num(n.RX) > n.RLOAD ? Single(n.RX * n.RLOAD / n.XL2O) : Single(10000000000.0);
  n.QLO = items.QL && Num(*items.QL) != 0 ? *items.QL : Single(12);

  n.XC1A = p.RL / n.QLO;
  const Single RR = p.RL / n.RX;
  n.XC2A = rf::sqrt(rf::abs(RR / (rf::sq(n.QLO) + 1 - RR))) * n.RX;
  n.XL1O = (n.QLO * p.RL + n.RX * p.RL / n.XC2A) / (rf::sq(n.QLO) + 1);
  n.C2A = Num(1000000) / rf::abs(n.XC2A * OMEGA);
  n.C2B = Num(1000000) / rf::abs(n.XC2B * OMEGA);
  n.L2O = rf::abs(n.XL2O / OMEGA);
  n.L1O = rf::abs(n.XL1O / OMEGA);

  // Plate RFC: designed, restored, typed, or kept.
  const PlateRfc rfc = items.plate_rfc.rule;
  n.RFCO = items.plate_rfc.value;
  n.RFCO0 = items.plate_rfc.fallback;
  if (rfc == PlateRfc::Designed || rfc == PlateRfc::Redesigned) {
    // The minus sign marks an inductor. RL 2000 and QLO 12 give -4000 / sqrt(11), about -1206
    // ohms, before dividing by OMEGA. QLO must be above 1.
    n.RFCO = Num(-2) * p.RL / rf::sqrt(n.QLO - 1) / OMEGA;
    n.XRFCO = n.RFCO * OMEGA;
  }
  // This must precede the typed case below, so that a typed 0 is replaced before its reactance is
  // taken.
  if (Num(n.RFCO) == 0) {
    n.RFCO = n.RFCO0;
    n.XRFCO = rfc_reactance(n.RFCO, OMEGA);
  }
  if (rfc == PlateRfc::Typed) {
    n.XRFCO = rfc_reactance(n.RFCO, OMEGA);
    n.RFCO = rfc_value(n.XRFCO, OMEGA);
  }
  if (rfc == PlateRfc::Designed || rfc == PlateRfc::Kept) {
    n.RFCO0 = n.RFCO;
    n.XRFCO = rfc_reactance(n.RFCO, OMEGA);
  }
  n.C1O = C1O_before;
  plate_c1(n.XC1A, p.XPG, n.XRFCO, OMEGA, n.XC1, n.C1O);
  return n;
}

}  // namespace

OutputNetworks output_networks(const OperatingPoint& p, const OutputItems& items) {
  return output_networks_from(p, items, 0);
}

void output_network(Design& d, PlateRfc rfc, Rx rx) {
  OutputItems items{d.QLO, d.RX, d.RLOAD, {rfc, d.RFCO, d.RFCO0}};
  // A given 0, unlike an absent RX, selects sqrt(RL * RLOAD): 2000 and 50 ohms give about 316.
  if (rx == Rx::FromLoads) items.RX = 0;
  const OutputNetworks n = output_networks_from(operating_point_of(d), items, d.C1O);
  store(d, n);
}

// This list drives copying in both directions. A field added to InputNetworks but not here would
// be dropped whenever the networks pass through a Design.
#define TRIODE_INPUT_NETWORK_FIELDS(X)                                                                              \
  X(QLI) X(RS) X(XRFC) X(RFCV) X(RS2) X(XS2) X(XT1) X(XT2) X(XTC) X(RVT) X(QT2) X(L1T) X(L2T) X(C1T) X(XPA) X(XPB)    \
  X(XPD) X(XPE) X(C1PI) X(C2PI) X(L1PI)
#define TRIODE_OUTPUT_NETWORK_FIELDS(X)                                                                             \
  X(QLO) X(RX) X(RLOAD) X(XL2O) X(XC2B) X(XC1A) X(XC2A) X(XL1O) X(XC1) X(C1O) X(L1O) X(C2A) X(C2B) X(L2O) X(RFCO)     \
  X(XRFCO) X(RFCO0)
#define TRIODE_TO_DESIGN(name) d.name = n.name;
#define TRIODE_FROM_DESIGN(name) n.name = d.name;

void store(Design& d, const InputNetworks& n) { TRIODE_INPUT_NETWORK_FIELDS(TRIODE_TO_DESIGN) }
void store(Design& d, const OutputNetworks& n) { TRIODE_OUTPUT_NETWORK_FIELDS(TRIODE_TO_DESIGN) }

InputNetworks input_networks_of(const Design& d) {
  InputNetworks n;
  TRIODE_INPUT_NETWORK_FIELDS(TRIODE_FROM_DESIGN)
  return n;
}

OutputNetworks output_networks_of(const Design& d) {
  OutputNetworks n;
  TRIODE_OUTPUT_NETWORK_FIELDS(TRIODE_FROM_DESIGN)
  return n;
}

void output_c1(Design& d) { plate_c1(d.XC1A, d.XPG, d.XRFCO, d.OMEGA, d.XC1, d.C1O); }

}  // namespace triode
