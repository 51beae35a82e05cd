// SPDX-License-Identifier: MIT
// Files for the tools an engineer takes a design into: a SPICE netlist that
// `ngspice -b` runs as it is, and Touchstone S-parameters.
#pragma once

#include <ostream>
#include <string>

#include "devfile/device_record.h"
#include "network.h"

namespace rfdesk {

// The network between its terminations, driven so that a matched lossless
// network puts 1 V across the load (vdb(out) is minus the insertion loss),
// with an .ac sweep over `range` from its lowest frequency up and a .print of
// the load voltage: `ngspice -b` prints it and exits 0; ngspice at a
// terminal runs and prints it from the control block.
void write_spice(std::ostream& out, const Network& net, const SweepSpec& range);

// Touchstone v1, MA form, frequencies in MHz from the lowest up, every port
// referred to `reference_ohm` (the format has one reference for all ports).
void write_network_s2p(std::ostream& out, const Network& net, const SweepSpec& range, double reference_ohm = 50);

// A device file's S-parameters at its frequency in a 50 ohm system, with the
// -2 factor's sign taken out of the S21 and S12 magnitudes into their angles.
void write_device_s2p(std::ostream& out, const devfile::DeviceRecord& rec, const std::string& source_name);

// A stored magnitude and angle as the physical pair: a negative magnitude
// becomes positive and its angle turns by 180 degrees into (-180, 180].
struct Polar {
  float magnitude, degrees;
};
Polar physical_sign(float magnitude, float degrees);

// A file to write, through the atomic file: the old one stays whole until the
// new one is. Throws FileError naming the file and why when it cannot be.
void write_file(const std::string& path, const std::string& contents);

}  // namespace rfdesk
