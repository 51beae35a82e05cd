// SPDX-License-Identifier: MIT
// A designed network as a ladder of series and shunt R, L and C between two
// resistive terminations, and its response: one analysis for every program's
// network (wideband's ladder, atten's T and PI, triode's input and output).
#pragma once

#include <array>
#include <complex>
#include <optional>
#include <string>
#include <vector>

namespace rfdesk {

using cplx = std::complex<double>;

enum class Kind { R, L, C };
enum class Place { Series, Shunt };

struct Element {
  std::string label;  // as the program names it: "LP", "C1", "R3"
  Place place = Place::Series;
  Kind kind = Kind::R;
  double value = 0;  // ohm, henry or farad
  double loss_ohm = 0;  // series resistance of a real part (X/Q at FO); 0 for an ideal one
  // Part of the device or the load, not a part to buy: a tube's own
  // capacitance, or the load's reactance that ends a ladder. Rounding to a
  // series of standard values leaves it as it is.
  bool given = false;
};

struct Network {
  std::string name;
  double source_ohm = 50;  // port 1 termination as designed
  double load_ohm = 50;    // port 2 termination as designed
  std::vector<Element> elements;  // from port 1 to port 2
  double band_low_MHz = 0, band_high_MHz = 0;  // designed band; equal for a single frequency
  // A complex termination: the L or C in series with source_ohm / load_ohm
  // that has the termination's reactance at FO. Absent for a resistor.
  std::optional<Element> source_reactance, load_reactance;
  // The load's reactance is across load_ohm instead of in series with it.
  bool load_reactance_shunt = false;
  bool complex_terminations() const { return source_reactance || load_reactance; }
};

// The terminations at f_MHz: resistance plus the reactance element.
cplx source_impedance(const Network& net, double f_MHz);
cplx load_impedance(const Network& net, double f_MHz);

// Impedance of one element at angular frequency w (rad/s).
cplx element_impedance(const Element& e, double w);

// Chain matrix of the whole ladder.
struct Abcd {
  cplx A{1}, B{0}, C{0}, D{1};
};
Abcd chain_matrix(const Network& net, double f_MHz);

// S-parameters referred to z1 at port 1 and z2 at port 2 (real references).
struct SMatrix {
  cplx S11, S21, S12, S22;
};
SMatrix s_parameters(const Abcd& m, double z1, double z2);
// Power-wave S-parameters for complex references z1 and z2.
SMatrix s_parameters(const Abcd& m, cplx z1, cplx z2);

// The response at one frequency, terminated as designed.
struct Response {
  double f_MHz = 0;
  double insertion_loss_dB = 0;  // against the power the source could give a matched load
  double return_loss_dB = 0;     // at port 1
  double vswr = 1;               // at port 1
  cplx z_in;                     // seen into port 1 with port 2 terminated
  cplx z_out;                    // seen into port 2 with port 1 terminated
  SMatrix s;                     // referred to the terminations
  double group_delay_s = 0;      // -d(arg S21)/dw; filled in by sweep()
};
Response respond(const Network& net, double f_MHz);

// N points from f1 to f2 inclusive (N = 1 gives f1 alone, as the analyses
// at FO use it).
struct SweepSpec {
  double f1 = 0, f2 = 0;
  int points = 0;
  double at(int i) const { return points <= 1 ? f1 : f1 + (f2 - f1) * i / (points - 1); }
  // The same points from the lowest frequency up.
  SweepSpec ascending() const { return f1 <= f2 ? *this : SweepSpec{f2, f1, points}; }
};
// The text F1:F2:N, in either order, as an ascending sweep of 2 to 1000000
// points between two different frequencies above 0 and at most 1e12 MHz.
// Throws std::invalid_argument, saying why, on any other text.
SweepSpec parse_sweep(const std::string& text);
// The response at each point, from the lowest frequency up.
std::vector<Response> sweep(const Network& net, const SweepSpec& range);
// The group delay of S21 at f_MHz, by a central difference.
double group_delay(const Network& net, double f_MHz);

// The greatest and least insertion loss and the greatest VSWR over the
// designed band, sampled finely.
struct BandFigures {
  double max_loss_dB = 0, min_loss_dB = 0, max_vswr = 1;
};
BandFigures band_figures(const Network& net, int samples = 4001);

// Peak RF voltage across and current through each element when the load
// takes p_load_W (average power) at f_MHz.
struct Stress {
  std::string label;
  double volts_peak = 0, amps_peak = 0;
};
std::vector<Stress> element_stress(const Network& net, double f_MHz, double p_load_W);

}  // namespace rfdesk
