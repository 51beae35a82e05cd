// SPDX-License-Identifier: MIT
// The Touchstone, SPICE and SVG writers fed hostile texts (a device file's
// part number and type code, its file name, a network's name): comments stay
// printable lines, and the SVG stays one document with no control bytes.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "rfdesk/exporters.h"
#include "rfdesk/plot.h"

namespace {

void check_printable_lines(const std::string& text) {
  for (const char ch : text) {
    const auto u = static_cast<unsigned char>(ch);
    if ((u < 0x20 && ch != '\n') || u >= 0x7F) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1024) return 0;
  const std::string in(reinterpret_cast<const char*>(data), size);
  const std::size_t a = in.find('\0'), b = a == std::string::npos ? a : in.find('\0', a + 1);
  const std::string part = in.substr(0, a);
  const std::string type = a == std::string::npos ? "" : in.substr(a + 1, b == std::string::npos ? b : b - a - 1);
  const std::string source = b == std::string::npos ? "" : in.substr(b + 1);

  devfile::DeviceRecord rec;
  rec.text[devfile::item::part_number] = part;
  rec.text[devfile::item::type_code] = type;
  rec.number[devfile::item::frequency] = rf::Single(500.0);
  std::ostringstream s2p;
  rfdesk::write_device_s2p(s2p, rec, source);
  check_printable_lines(s2p.str());

  rfdesk::Network net;
  net.name = part;
  net.elements = {{"L1", rfdesk::Place::Series, rfdesk::Kind::L, 1e-7}, {"C1", rfdesk::Place::Shunt, rfdesk::Kind::C, 1e-10}};
  net.band_low_MHz = 10;
  net.band_high_MHz = 20;
  const rfdesk::SweepSpec range{5, 40, 8};
  std::ostringstream spice, ns2p;
  rfdesk::write_spice(spice, net, range);
  rfdesk::write_network_s2p(ns2p, net, range);
  check_printable_lines(spice.str());
  check_printable_lines(ns2p.str());

  // The SVG: only the name is the hostile part; a few points suffice.
  const std::string svg = rfdesk::svg_plot(net, rfdesk::sweep(net, range));
  if (svg.rfind("<?xml", 0) != 0 || svg.find("</svg>") == std::string::npos) std::abort();
  for (const char ch : svg) {
    const auto u = static_cast<unsigned char>(ch);
    if (u < 0x20 && ch != '\n' && ch != '\t' && ch != '\r') std::abort();
  }
  return 0;
}
