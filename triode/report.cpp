// SPDX-License-Identifier: MIT
#include "triode/report.h"

#include <initializer_list>
#include <string>

#include "rf/model/format.h"
#include "triode/triode_program.h"

namespace triode {

namespace {

using rf::Num;

constexpr const char* kOhm = "\xEA";

// One component line: "          L1  = #####.### UH " and its kin. `name`
// is the three-character component name ("L1 ", "RFC").
std::string component_line(std::string_view name, std::string_view unit, Num v) {
  return rf::picture("          " + std::string(name) + " = #####.### " + std::string(unit) + " ", {v});
}

// Inductance in uH, shown in mH from `switch_uH`.
std::string inductor(std::string_view name, Num uH, double switch_uH) {
  if (rf::abs(uH) < switch_uH) return component_line(name, "UH", uH);
  return component_line(name, "MH", uH / 1000);
}

// Capacitance in pF, shown in uF from `switch_pF`.
std::string capacitor(std::string_view name, Num pF, double switch_pF) {
  if (rf::abs(pF) < switch_pF) return component_line(name, "PF", pF);
  return component_line(name, "UF", pF / 1000000);
}

class Report {
 public:
  explicit Report(rf::Printer& p) : p_(p) {}
  void line(std::string_view text = {}) { p_.print_line(text); }
  void at(int column, std::string_view text) {
    p_.tab(column);
    p_.print_line(text);
  }
  void pic(std::string_view picture, std::initializer_list<rf::PictureValue> values) {
    p_.print_line(rf::picture(picture, values));
  }
  // An RFC line: a capacitor for a positive reactance, an inductor for a
  // negative one, nothing for none.
  void rfc(Num value, Num X) {
    if (X > 0) line(capacitor("RFC", rf::abs(value), 1000));
    if (X < 0) line(inductor("RFC", rf::abs(value), 1000));
  }

 private:
  rf::Printer& p_;
};

}  // namespace

void print_report(rf::Console& con, const Design& d, const TubeData& tube) {
  Report r(con.printer());
  const Num nt = d.NT;
  r.at(10, kCreditLine);
  r.at(10, "  Kevox  Version 2.0");
  r.at(10, "      For Grounded Grid Operation");
  r.line();
  r.pic("          (#) & Biased & & ####.# Mhz", {d.NT, std::string(class_name(d.class_code)), tube.tube_name, "@", d.FO});
  r.pic("          Rated for & ", {tube.rating});
  r.line();
  r.pic("          DC Plate Volts     = #####.#   Volts    ##### Volts Max", {d.VDC, tube.vdc_max});
  r.pic("          Max Plate Voltage  = #####.#   Volts", {d.VBmax});
  r.pic("          Peak Plate Swing   = #####.#   Volts", {d.VSW});
  r.pic("          Min Plate Voltage  =  ####.#   Volts", {d.VBmin});
  r.pic("          Plate Current Peak =    ##.### Amps", {d.IPK});
  r.pic("          Plate Current DC   =    ##.### Amps", {d.IBdc});
  r.pic("          Grid Current  DC   = #####.### Amps", {d.IG});
  r.pic("          Cath Current Peak  = #####.### Amps", {d.IKPK});
  r.pic("          Design Plate RL    = #####.#   Ohms", {d.RLD});
  r.pic("          RL for Matching    = #####.#   Ohms", {d.RL});
  r.pic("          Plate Dissipation  = #####.#   Watts    ##### Watts Max", {d.PD, Num(tube.pd_max) * nt});
  r.pic("          Grid Dissipation   = #####.#   Watts    ##### Watts Max", {d.PG, Num(tube.pg_max) * nt});
  r.pic("          Cathode Bias       =   ###.#   Volts", {d.VBIAS});
  r.pic("          Conduction Angle   = #####.#   Degrees", {Num(d.THETA) * kDegreesPerRadian});
  r.pic("          Peak Grid Voltage  =  ####.#   Volts", {d.VGK});
  r.pic("          Zin @ Cathode      = #####.#   Ohms", {d.ZIN});
  r.pic("          Pin Drive  (PEP)   = #####.#   Watts", {d.PIN});
  r.pic("          Po @ Plate (PEP)   = #####.#   Watts", {d.PO});
  r.pic("          Po to Load (PEP)   = #####.#   Watts", {d.PL});
  r.pic("          DC Power Input     = #####.#   Watts", {d.PDC});
  r.pic("          Efficiency         =   ###.#   %", {Num(d.EFF) * 100});
  r.pic("          Power Gain         = #####.#   dB", {d.GAIN});
  r.pic("          Cath  to Grid Cap  = #####.##  PF", {d.CKGT});
  r.pic("          Plate to Grid Cap  = #####.##  PF", {d.CPGT});
  r.line();

  const bool t_input = d.topology == InputTopology::T;
  if (t_input) {
    r.at(14, "T MATCH INPUT");
  } else {
    r.at(13, "PI MATCH INPUT");
  }
  r.line();
  r.pic("          RS  =  ####.#   OHMS ", {d.RS});
  // The input lines switch units only from 100000 (uH or pF).
  if (t_input) {
    r.line(inductor("L2 ", d.L2T, 100000));
    r.line(capacitor("C1 ", d.C1T, 100000));
    r.line(inductor("L1 ", d.L1T, 100000));
  } else {
    r.line(Num(d.XPB) > 0 ? capacitor("C1 ", d.C1PI, 100000) : inductor("C1 ", d.C1PI, 100000));
    r.line(inductor("L1 ", d.L1PI, 100000));
    r.line(capacitor("C2 ", d.C2PI, 100000));
  }
  r.rfc(d.RFCV, d.XRFC);
  r.pic("          Zin =   ###.# &###.# &", {d.RSER, std::string(cathode_sign(d)), rf::abs(d.XSER), kOhm});
  r.pic("          QL  =   ###.#      ", {shown_input_q(d)});
  r.line();
  r.at(15, "PI MATCH OUTPUT");
  r.line();
  r.pic("          RP  = #####.#   OHMS ", {d.RL});
  r.rfc(d.RFCO, d.XRFCO);
  if (Num(d.XC1) > 0) r.line(capacitor("C1 ", rf::abs(d.C1O), 100000));
  if (Num(d.XC1) < 0) r.line(inductor("C1 ", rf::abs(d.C1O), 1000));
  r.line(inductor("L1 ", d.L1O, 1000));
  const Num c2 = Num(d.C2A) + d.C2B;
  if (c2 < 100000) {
    r.pic("    C2A + C2B = #####.### PF ", {c2});
  } else {
    r.pic("    C2A + C2B = #####.### UF ", {c2 / 1000000});
  }
  r.pic("          RX  = #####.#   OHMS ", {d.RX});
  r.line(inductor("L2 ", d.L2O, 1000));
  r.pic("          RL  = #####.#   OHMS ", {d.RLOAD});
  r.pic("          QL  =   ###.#", {d.QLO});
  // The form feed is a line of its own, ended CR LF like the others.
  con.printer().print_line("\f");
  con.printer().end_job();
}

}  // namespace triode
