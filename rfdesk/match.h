// SPDX-License-Identifier: MIT
// Lossless matching networks between two complex impedances at one
// frequency: the two-element L sections, and PI and T networks at a loaded Q.
// Each network presents the conjugate of the source at its input when the
// load terminates it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "network.h"

namespace rfdesk {

// "50", "12.5-30j", "12.5-j30", "75+j0", "-j5" (ohm). Throws
// std::invalid_argument on anything else.
cplx parse_impedance(const std::string& text);

enum class Topology { L, Pi, T };

struct MatchNetwork {
  std::string tag;   // file-name tag and table key, e.g. "l-lowpass-shunt-first"
  Topology topology = Topology::L;
  std::string form;  // lowpass, highpass, or the kinds from port 1 ("L-L", "C-L-L")
  Network net;       // elements from the source (port 1) to the load, terminations as given
  double design_q = 0;  // PI and T: the Q they were designed for
};

struct MatchRequest {
  double fo_MHz = 0;
  cplx source{50}, load{50};
  bool want_l = true, want_pi = false, want_t = false;
  std::optional<double> q;  // PI and T; their lowest Q when absent
};

struct MatchResult {
  std::vector<MatchNetwork> networks;
  // PI and T: the lowest loaded Q each can have with these terminations.
  double pi_min_q = 0, t_min_q = 0;
  // Why a topology asked for gave nothing ("" when it gave networks).
  std::string pi_refused, t_refused;
  bool already_matched = false;  // the load is the conjugate of the source: a solution had no parts
};

// Throws std::domain_error when a termination's resistance is not above 0 or
// the frequency is not above 0.
MatchResult design_match(const MatchRequest& req);

// The two lowest Q figures as the designs define them, from the terminations.
double pi_lowest_q(cplx source, cplx load);
double t_lowest_q(cplx source, cplx load);

// The greatest |X|/R of the impedance looking towards the load at each node
// between two elements, at f_MHz (the ports when there is no such node).
double loaded_q(const Network& net, double f_MHz);

// Where the insertion loss first reaches 3 dB below and above fo; absent
// when it does not within a factor of 1000.
struct Bandwidth {
  std::optional<double> low_MHz, high_MHz;
};
Bandwidth bandwidth_3db(const Network& net, double fo_MHz);

// The termination as R in series with the L or C that has X at fo (none for X = 0).
std::optional<Element> reactance_at(double x_ohm, double fo_MHz, const std::string& label);

}  // namespace rfdesk
