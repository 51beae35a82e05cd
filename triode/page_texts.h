// SPDX-License-Identifier: MIT
// What the results page and the network page show: each figure as a record of
// its label and its value as printed (rfdesk triode gives them), and the texts
// at their places in the order the screens print them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "triode/design.h"

namespace triode {

struct PageText {
  int row = 0, col = 0;
  std::string text;  // code page 437
  int fg = 0, bg = 0;
};

// A figure as its page shows it: the label and the value, each as printed.
struct Figure {
  std::string label;
  std::string value;
  bool warning = false;  // beyond a rating: shown in the warning colour
};

// The results page's figures: the heading, the rating and the two columns
// (rows 8 to 19), and the ratings beside the plate and grid dissipations.
struct ResultsFigures {
  std::string heading, rating;
  std::array<Figure, 12> left, right;
  std::array<std::string, 2> dissipation_max;  // "##### W =", rows 18 and 19
};
ResultsFigures results_figures(const Design& d, const TubeData& tube);

// The network page's figures for the input network shown: its title, and the
// input and output panels by row (3, 5, ... 19), those the page leaves out
// empty.
struct NetworkFigures {
  std::string input_title;
  std::array<std::optional<Figure>, 9> input, output;
};
NetworkFigures network_figures(const Design& d);

// The results page inside its frame, from the title to the last figure (the
// credit line is the program's own).
std::vector<PageText> results_page_texts(const Design& d, const TubeData& tube);

// The network page's figures over its frame, for the input network shown.
std::vector<PageText> network_page_values(const Design& d);

// Values as the page shows them, the unit chosen on the magnitude: network
// inductances in uH (mH from 1000 uH), network capacitances in pF (uF from
// 100000 pF). The input panel's values start with a blank.
std::string page_inductance(rf::Single uH, bool leading_blank);
std::string page_capacitance(rf::Single pF, bool leading_blank);
// The magnitude of an RFC value as a capacitor (positive reactance: pF, uF
// from 1000 pF) or an inductor (negative: uH, mH from 1000 uH); empty for a
// zero reactance.
std::string rfc_text(rf::Single value, rf::Single X);

}  // namespace triode
