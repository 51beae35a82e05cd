// SPDX-License-Identifier: MIT
// Part tolerances and a Monte Carlo over a network: each trial draws every
// part's value from its tolerance band, and the trials' insertion loss and
// VSWR give percentiles and a yield against the --limit-vswr and --limit-loss limits.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "network.h"

namespace rfdesk {

// "5%" for every part; "L=2%,C=5%,R=1%" per kind; "L1=1%" per part; mixed,
// as "5%,L1=1%". A part's own entry wins over its kind's, a kind's over the
// bare figure. Throws std::invalid_argument with the reason.
struct Tolerances {
  std::optional<double> all, l, c, r;  // fractions: 0.05 for 5 %
  std::vector<std::pair<std::string, double>> parts;
};
Tolerances parse_tolerances(const std::string& text);
// The fraction for one part (0 when nothing names it or its kind).
double tolerance_of(const Element& e, const Tolerances& t);

// A generator that gives the same numbers everywhere: the 64-bit Mersenne
// Twister's sequence is fixed by the language standard, and the draw below
// does not go through the library's distributions, which differ between
// libraries.
class Draws {
 public:
  explicit Draws(std::uint64_t seed) : engine_(seed) {}
  double uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }  // [0, 1)

 private:
  std::mt19937_64 engine_;
};

// One trial's network: every L, C and R scaled by 1 + t·u, u uniform on
// [-1, 1), t its tolerance. A real part's loss resistance follows its value
// (X/Q at FO with the same Q).
Network perturbed(const Network& net, const Tolerances& t, Draws& d);

struct Limits {
  std::optional<double> vswr, loss_dB;  // the greatest allowed
};

// Figures of one trial: at FO, and the worst over the band.
struct TrialFigures {
  double loss_fo_dB, vswr_fo, max_loss_dB, max_vswr;
};
bool meets(const TrialFigures& f, const Limits& s);

struct MonteCarlo {
  int trials = 0;
  std::vector<TrialFigures> figures;  // one per trial, in the order drawn
  int passed = 0;                     // trials that meet the limits
};
// `band` is where the worst figures are looked for; fo_MHz the single point.
MonteCarlo run_monte_carlo(const Network& net, const Tolerances& t, int trials, std::uint64_t seed, double fo_MHz,
                           const SweepSpec& band, const Limits& limits);

// The p-th percentile (0..100) of v, by linear interpolation between the
// order statistics (v is sorted in place).
double percentile(std::vector<double>& v, double p);

}  // namespace rfdesk
