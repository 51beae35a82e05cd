// SPDX-License-Identifier: MIT
#include "triode/tube_data.h"


#include "rf/files/files.h"

namespace triode {

namespace {

std::string upper_az(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

}  // namespace

TubeData read_tube_file(const std::string& path) {
  // 81 short fields: only the first 64 KiB are read, and what follows them
  // is trailing text, as the format has none after its last field.
  constexpr std::size_t kMaxTubeFile = 64 * 1024;
  rf::TextReader in(path, kMaxTubeFile, rf::Oversize::FirstBytes);
  TubeData t;
  t.vmin_low = in.read_number();
  t.vmin_high = in.read_number();
  t.mu = in.read_number();
  t.c_kg = in.read_number();
  t.c_pg = in.read_number();
  for (DriveSegment& s : t.segment) {
    s.ipt_low = in.read_number();
    s.ipt_high = in.read_number();
    s.vg_slope = in.read_number();
    s.vg_slope_vr = in.read_number();
    s.vg_offset = in.read_number();
    s.vg_offset_vr = in.read_number();
    s.ig_low = in.read_number();
    s.ig_low_slope = in.read_number();
    s.ig_high = in.read_number();
    s.ig_high_slope = in.read_number();
  }
  t.pd_max = in.read_number();
  t.pg_max = in.read_number();
  t.vdc_max = in.read_number();
  t.tube_name = upper_az(in.read_text());
  t.rating = upper_az(in.read_text());
  t.spare_text = in.read_text();
  return t;
}

void load_tube_data(TubeData& tube, const std::string& typed_name) {
  // The extension is always appended, also to a name that already has one.
  const std::string name = typed_name + ".TUB";
  tube = read_tube_file(name);
}

}  // namespace triode
