// SPDX-License-Identifier: MIT
// Tubes and designs shared by the computation tests.
#pragma once

#include <complex>
#include <cstdlib>
#include <string>

#include "triode/design.h"
#include "triode/dynamic_analysis.h"
#include "triode/dynamic_screens.h"
#include "triode/networks.h"
#include "triode/operating_point.h"
#include "triode/tube_data.h"

namespace triode::testing {

// A tube with one linear drive law over 0.1 A to 3 A in seven touching segments.
inline TubeData linear_tube() {
  TubeData t;
  t.vmin_low = 100;
  t.vmin_high = 300;
  t.mu = 100;
  t.c_kg = 20;
  t.c_pg = 8;
  const double bounds[kSegments + 1] = {0.1, 0.5, 0.9, 1.3, 1.7, 2.1, 2.5, 3.0};
  for (int i = 0; i < kSegments; ++i) {
    DriveSegment& s = t.segment[static_cast<std::size_t>(i)];
    s.ipt_low = bounds[i];
    s.ipt_high = bounds[i + 1];
    s.vg_slope = 40;
    s.vg_slope_vr = -10;
    s.vg_offset = 10;
    s.vg_offset_vr = -5;
    s.ig_low = 0.05 * bounds[i];
    s.ig_low_slope = 0.05 * (bounds[i + 1] - bounds[i]);
    s.ig_high = 0.02 * bounds[i];
    s.ig_high_slope = 0.02 * (bounds[i + 1] - bounds[i]);
  }
  t.pd_max = 1000;
  t.pg_max = 25;
  t.vdc_max = 4000;
  t.tube_name = "TEST";
  t.rating = "TEST";
  return t;
}

// The values the design dialogue leaves for a mode, as the main menu resets them.
inline Design dialogue(const std::string& mode, const std::string& class_code = "AB2") {
  Design d;
  d.mode = *mode_named(mode);
  d.class_code = *class_named(class_code);
  d.VDC = 3000;
  d.VBmin = 200;
  d.PO = 1000;
  d.IBdc = 0.5;
  d.RL = 3000;
  d.NT = 1;
  d.FO = 14.2;
  new_design_defaults(d);
  return d;
}

inline void set_capacitances(Design& d, const TubeData& t) {
  d.CKGT = t.c_kg * d.NT;
  d.CPGT = t.c_pg * d.NT;
}

inline std::string example_path(const std::string& file) {
  const char* dir = std::getenv("RF_TEST_DATA");
  if (dir) return std::string(dir) + "/" + file;
  const std::string here = __FILE__;
  return here.substr(0, here.rfind("/triode/")) + "/examples/" + file;
}

// A sample tube file of examples/, by its file name.
inline TubeData sample_tube(const std::string& file) {
  TubeData t;
  const std::string path = example_path(file);
  load_tube_data(t, path.substr(0, path.size() - 4));
  return t;
}

// --- plain circuit analysis, from component values alone ------------------

using Z = std::complex<double>;

inline Z parallel(Z a, Z b) { return a * b / (a + b); }
inline double omega_si(const Design& d) { return 2 * 3.14159265358979 * d.FO.dvalue() * 1e6; }
inline Z capacitor_pf(double pf, double w) { return Z(0, -1 / (w * pf * 1e-12)); }
inline Z inductor_uh(double uh, double w) { return Z(0, w * uh * 1e-6); }
// An RFC by the page's rule: negative uH, positive pF.
inline Z rfc(double value, double w) {
  return value < 0 ? inductor_uh(-value, w) : capacitor_pf(value, w);
}

// Impedance seen at the plate: C1 (or the inductor it became) with the tube's
// plate-to-grid capacitance and the plate RFC across it, L1, C2A + C2B, L2, load.
inline Z plate_impedance(const Design& d) {
  const double w = omega_si(d);
  Z z = Z(d.RLOAD.dvalue(), 0) + inductor_uh(d.L2O.dvalue(), w);
  z = parallel(z, capacitor_pf(d.C2A.dvalue() + d.C2B.dvalue(), w));
  z += inductor_uh(d.L1O.dvalue(), w);
  const Z c1 = d.XC1.value() > 0 ? capacitor_pf(d.C1O.dvalue(), w)
                                 : inductor_uh(std::abs(d.C1O.dvalue()), w);
  z = parallel(z, c1);
  z = parallel(z, capacitor_pf(d.CPGT.dvalue(), w));
  return parallel(z, rfc(d.RFCO.dvalue(), w));
}

// Admittance of the PI input network and the cathode reactances, seen at the
// cathode from the tube's input resistance: source RS across C2, L1, then C1,
// the tube's cathode-to-grid capacitance and the cathode RFC across the cathode.
inline Z cathode_impedance_pi(const Design& d) {
  const double w = omega_si(d);
  Z z = parallel(Z(d.RS.dvalue(), 0), capacitor_pf(d.C2PI.dvalue(), w));
  z += inductor_uh(d.L1PI.dvalue(), w);
  const Z c1 = d.XPB.value() > 0 ? capacitor_pf(d.C1PI.dvalue(), w)
                                 : inductor_uh(d.C1PI.dvalue(), w);
  z = parallel(z, c1);
  z = parallel(z, capacitor_pf(d.CKGT.dvalue(), w));
  return parallel(z, rfc(d.RFCV.dvalue(), w));
}

}  // namespace triode::testing
