// SPDX-License-Identifier: MIT
// A transistor's two-port figures at one frequency: stability, the gains it
// can give, the simultaneous conjugate match and the circles drawn on a
// Smith chart. S is {S11, S12, S21, S22}, as Mat2 keeps it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "match.h"
#include "twoport.h"

namespace rfdesk {

struct DeviceFigures {
  cplx delta;                 // S11 S22 - S12 S21
  double k = 0;               // Rollett's stability factor
  double mu = 0, mu_prime = 0;  // the source-side and load-side geometric factors
  bool unconditionally_stable = false;  // mu > 1
  double msg = 0;             // |S21| / |S12|
  std::optional<double> mag;  // K > 1: MSG (K - sqrt(K^2 - 1))
  double u = 0;               // unilateral figure of merit
  std::optional<double> gtu_max;  // |S11| < 1 and |S22| < 1
  // Unconditionally stable: the source and load reflections of the simultaneous conjugate match.
  std::optional<cplx> gamma_s, gamma_l;
};
DeviceFigures device_figures(const Mat2& s);

struct Circle {
  cplx centre;
  double radius = 0;
};
// The stability circles: input in the source-reflection plane, output in
// the load-reflection plane. `stable_inside`: the stable terminations lie
// inside the circle.
struct StabilityCircle {
  Circle circle;
  bool stable_inside = false;
};
StabilityCircle input_stability_circle(const Mat2& s);
StabilityCircle output_stability_circle(const Mat2& s);
// Constant available gain (source plane) and operating gain (load plane) at
// `gain` (a ratio, not dB); absent when the device cannot give that gain.
std::optional<Circle> available_gain_circle(const Mat2& s, double gain);
std::optional<Circle> operating_gain_circle(const Mat2& s, double gain);

// The points of a circle that lie on the Smith chart (|gamma| <= 1), the ends
// of an arc on the rim; empty when none of it does.
std::vector<cplx> arc_on_chart(const Circle& c, int points);

// The device's circles on a Smith chart at f_MHz: stability circles with
// ticks into the stable side, gain circles at levels_dB, the simultaneous
// conjugate match where there is one. path: FILE.png, FILE.svg or "-".
struct DeviceChart {
  std::string name;
  double f_MHz = 0;
  Mat2 s;
  std::vector<double> levels_dB;
};
void plot_device_smith(const std::string& path, const DeviceChart& chart);
// What the chart shows, for a terminal that draws it in character cells.
std::vector<std::string> device_smith_captions(const DeviceChart& chart);

// The transducer gain with source and load reflections gs, gl.
double transducer_gain(const Mat2& s, cplx gs, cplx gl);

// S at f_Hz between the two neighbouring frequencies, linear in magnitude
// and in angle (the shorter way round). Throws std::out_of_range outside.
Mat2 interpolate(const std::vector<double>& f_Hz, const std::vector<Mat2>& s, double f);

struct MatchNetwork;
struct Network;
// The L sections that present the simultaneous conjugate match from `source`
// (input) and to `load` (output); empty when there is no such match.
struct MatchPlan {
  std::vector<MatchNetwork> input, output;
};
MatchPlan device_match_networks(const Mat2& s, double fo_MHz, cplx source, cplx load);
// |S21|^2 of input network, device (S at 50 ohm) and output network between source and load.
double cascaded_transducer_gain(const Network& input, const Mat2& s, const Network& output, double fo_MHz, cplx source,
                                cplx load);

}  // namespace rfdesk
