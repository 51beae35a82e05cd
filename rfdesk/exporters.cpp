// SPDX-License-Identifier: MIT
#include "exporters.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "output.h"
#include "rf/files/atomic_file.h"
#include "rf/model/format.h"

namespace rfdesk {

namespace {

std::string g(double v, int digits = 12) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*g", digits, v);
  return buf;
}

char kind_letter(Kind k) { return k == Kind::R ? 'R' : k == Kind::L ? 'L' : 'C'; }

std::string spice_name(const Element& e, std::size_t index) {
  std::string n(1, kind_letter(e.kind));
  n += std::to_string(index + 1) + "_";
  for (char ch : e.label) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return n;
}

}  // namespace

void write_spice(std::ostream& out, const Network& net, const SweepSpec& asked) {
  // ngspice runs a descending .ac to no points at all.
  const SweepSpec range = asked.ascending();
  out << "* " << safe_text(net.name) << ": the network between its terminations as designed\n";
  out << "* port 1 " << g(net.source_ohm) << " ohm, port 2 " << g(net.load_ohm) << " ohm\n";
  const double fo = std::sqrt(net.band_low_MHz * net.band_high_MHz);
  if (net.source_reactance)
    out << "* the source's reactance is the " << (net.source_reactance->kind == Kind::L ? "inductor" : "capacitor")
        << " XS in series with RS, which has it at " << g(fo) << " MHz\n";
  if (net.load_reactance)
    out << "* the load's reactance is the " << (net.load_reactance->kind == Kind::L ? "inductor" : "capacitor")
        << " XLOAD " << (net.load_reactance_shunt ? "across" : "in series with")
        << " RLOAD, which has it at " << g(fo) << " MHz\n";
  for (const Element& e : net.elements)
    if (e.loss_ohm > 0) {
      out << "* each real part's loss is the resistor RQ_ in series with it (X/Q at " << g(fo) << " MHz)\n";
      break;
    }
  out << "* The source drives 2*sqrt(RS/RL) V, so a matched lossless network gives 1 V\n";
  out << "* across RLOAD: vdb(out) is minus the insertion loss in dB.\n";
  out << "VS src 0 DC 0 AC " << g(2 * std::sqrt(net.source_ohm / net.load_ohm), 15) << "\n";
  // Node names: "in" after the source's impedance, "out" across the load resistor.
  int series = 0;
  for (const Element& e : net.elements) series += e.place == Place::Series;
  const std::string last = net.load_reactance && !net.load_reactance_shunt ? "nl" : "out";
  int node = 0;
  auto name = [&](int k) { return k == 0 ? std::string("in") : k == series ? last : "n" + std::to_string(k); };
  const std::string first = series == 0 ? last : "in";
  if (net.source_reactance) {
    out << "RS src ns " << g(net.source_ohm) << "\n";
    out << kind_letter(net.source_reactance->kind) << "XS ns " << first << ' ' << g(net.source_reactance->value)
        << "\n";
  } else {
    out << "RS src " << first << ' ' << g(net.source_ohm) << "\n";
  }
  for (std::size_t i = 0; i < net.elements.size(); ++i) {
    const Element& e = net.elements[i];
    const std::string from = series == 0 ? last : name(node);
    std::string to;
    if (e.place == Place::Series) {
      ++node;
      to = name(node);
    } else {
      to = "0";
    }
    if (e.loss_ohm > 0) {
      const std::string mid = "q" + std::to_string(i + 1);
      out << spice_name(e, i) << ' ' << from << ' ' << mid << ' ' << g(e.value) << "\n";
      out << "RQ_" << spice_name(e, i) << ' ' << mid << ' ' << to << ' ' << g(e.loss_ohm) << "\n";
    } else {
      out << spice_name(e, i) << ' ' << from << ' ' << to << ' ' << g(e.value) << "\n";
    }
  }
  if (net.load_reactance)
    out << kind_letter(net.load_reactance->kind) << (net.load_reactance_shunt ? "XLOAD out 0 " : "XLOAD nl out ")
        << g(net.load_reactance->value) << "\n";
  out << "RLOAD out 0 " << g(net.load_ohm) << "\n";
  if (range.points <= 1) {
    out << ".ac lin 1 " << g(range.f1 * 1e6) << ' ' << g(range.f1 * 1e6) << "\n";
  } else {
    out << ".ac lin " << range.points << ' ' << g(range.f1 * 1e6) << ' ' << g(range.f2 * 1e6) << "\n";
  }
  // ngspice -b runs the analysis for the .print line, and without one it
  // exits 1 after the control block's results. The control block runs and
  // prints only at a terminal, where the .print line does nothing; twelve
  // digits, so the loss reads to well below a microdecibel.
  out << ".print ac vdb(out) vp(out)\n";
  out << ".control\nset numdgt=12\nset width=200\nif $?interactive\nrun\nprint vdb(out) vp(out)\nend\n.endc\n";
  out << ".end\n";
}

void write_network_s2p(std::ostream& out, const Network& net, const SweepSpec& asked, double reference_ohm) {
  // Touchstone's frequencies ascend; readers take a descending file for a
  // point or two.
  const SweepSpec range = asked.ascending();
  out << "! " << safe_text(net.name) << "\n";
  out << "! designed for " << g(net.source_ohm) << " ohm at port 1 and " << g(net.load_ohm)
      << " ohm at port 2; referred here to " << g(reference_ohm) << " ohm at both\n";
  if (net.complex_terminations()) {
    out << "! port 1 termination " << g(net.source_ohm) << (net.source_reactance ? " ohm with XS" : " ohm")
        << ", port 2 termination " << g(net.load_ohm) << (net.load_reactance ? " ohm with XLOAD" : " ohm") << "\n";
    for (const auto& [port, x] : {std::pair{"port 1", &net.source_reactance}, {"port 2", &net.load_reactance}})
      if (*x)
        out << "! " << port << " reactance: " << ((*x)->kind == Kind::L ? "L " : "C ") << g((*x)->value)
            << ((*x)->kind == Kind::L ? " H" : " F")
            << (x == &net.load_reactance && net.load_reactance_shunt ? " across it\n" : " in series\n");
    out << "! Touchstone v1 has one real reference for every port: the S-parameters below are referred to "
        << g(reference_ohm) << " ohm at both\n";
  }
  out << "# MHZ S MA R " << g(reference_ohm) << "\n";
  for (int i = 0; i < range.points; ++i) {
    const double f = range.at(i);
    const SMatrix s = s_parameters(chain_matrix(net, f), reference_ohm, reference_ohm);
    out << g(f);
    for (const cplx& v : {s.S11, s.S21, s.S12, s.S22})
      out << ' ' << g(std::abs(v), 10) << ' ' << g(std::arg(v) * 180 / M_PI, 10);
    out << "\n";
  }
}

Polar physical_sign(float magnitude, float degrees) {
  if (magnitude >= 0) return {magnitude, degrees};
  double a = static_cast<double>(degrees) + 180;
  a = std::fmod(a, 360);
  if (a > 180) a -= 360;
  if (a <= -180) a += 360;
  return {-magnitude, static_cast<float>(a)};
}

void write_device_s2p(std::ostream& out, const devfile::DeviceRecord& rec, const std::string& source_name) {
  namespace item = devfile::item;
  // Texts from the device file and its name: a comment line of printable
  // characters, so neither a reader nor a terminal showing it is driven.
  out << "! " << safe_text(rec.text[item::part_number]) << " (" << safe_text(rec.text[item::type_code]) << ") from "
      << safe_text(source_name) << "\n";
  out << "! bias " << rf::plain_field(rec.number[item::VDS]) << " V, " << rf::plain_field(rec.number[item::IC])
      << " mA\n";
  out << "# MHZ S MA R 50\n";
  out << rf::plain_field(rec.number[item::frequency]);
  // Touchstone's order: S11, S21, S12, S22, as the file's.
  for (int m : {item::S11M, item::S21M, item::S12M, item::S22M}) {
    const Polar p = physical_sign(rec.number[m].value(), rec.number[m + 1].value());
    out << ' ' << rf::plain_field(rf::Single(p.magnitude)) << ' ' << rf::plain_field(rf::Single(p.degrees));
  }
  out << "\n";
}

void write_file(const std::string& path, const std::string& contents) {
  try {
    rf::write_file_atomically(path, contents);
  } catch (const rf::FileWriteError& e) {
    throw FileError("cannot write " + safe_text(path) + ": " + e.reason());
  }
}

}  // namespace rfdesk
