// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the tube file reader as a .TUB file, then designs
// with whatever it read: only numbered run-time errors may come out.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "triode/design.h"
#include "triode/dynamic_analysis.h"
#include "triode/networks.h"
#include "triode/operating_point.h"
#include "triode/tube_data.h"
#include "rf/model/numeric.h"

namespace {

std::string scratch_path() {
  static const std::string path = "/tmp/fuzz_tube_file_" + std::to_string(::getpid()) + ".TUB";
  return path;
}

void design_with(const triode::TubeData& t) {
  triode::Design d;
  d.mode = triode::Mode::Z;
  d.class_code = triode::OperatingClass::AB2;
  d.VDC = 3000;
  d.VBmin = 250;
  d.PO = 800;
  d.NT = 1;
  d.CKGT = t.c_kg;
  d.CPGT = t.c_pg;
  d.FO = 14.2;
  triode::new_design_defaults(d);
  if (triode::operating_point(d, t).kind != triode::OperatingPointResult::Kind::Done) return;
  triode::input_network(d, triode::CathodeRfc::Kept);
  triode::output_network(d, triode::PlateRfc::Designed, triode::Rx::Kept);
  d.reanalysed = true;
  d.PO = 500;
  if (triode::reanalysed_operating_point(d, t).kind != triode::OperatingPointResult::Kind::Done) return;
  triode::fixed_component_analysis(d);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = scratch_path();
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }
  try {
    const triode::TubeData t = triode::read_tube_file(path);
    std::remove(path.c_str());
    design_with(t);
  } catch (const rf::RunError&) {
    // The error trap shows these; anything else escaping is a fault.
  }
  std::remove(path.c_str());
  return 0;
}
