// SPDX-License-Identifier: MIT
// The Smith chart of a network: the input impedance across a sweep, the
// source and load, and the way each part moves the impedance at FO from the
// load to the input.
#pragma once

#include <string>
#include <vector>

#include "network.h"

namespace rfdesk {

// The reflection coefficient of z against a real reference z0; an open (an
// infinite z) gives 1.
cplx gamma_of(cplx z, double z0);

// Points (as reflection coefficients) of the circle of constant resistance r
// and of the arc of constant reactance x, in ohm against z0.
std::vector<cplx> resistance_circle(double r, double z0, int points);
std::vector<cplx> reactance_arc(double x, double z0, int points);

// The reference the chart is drawn against: the source's resistance.
double chart_reference(const Network& net);

// One part's step at f_MHz, from the impedance it is put on (nearer the load)
// to the one it gives: the part's value grows from nothing to its own along
// the arc. Steps run from the load to the input.
struct Step {
  std::string label;
  Place place = Place::Series;
  cplx from, to;               // impedances
  std::vector<cplx> gammas;    // the arc, against the chart's reference
};
std::vector<Step> network_steps(const Network& net, double f_MHz, double z0, int points);

// The chart's grid, rim and values on an initialised PLplot stream, square in
// the left of the page, its window in reflection coefficients; colour map 0
// indices 6 to 15 are the chart's (10 to 15 free for what is drawn on it).
void draw_smith_grid(double z0, double pixel_aspect);
void smith_polyline(const std::vector<cplx>& pts, bool bold = false);
// A label beside a point, kept on the chart; `turn` (radians) keeps two
// labels of one point apart.
void smith_label(cplx gamma, const std::string& text, double turn = 0);
// A PLplot symbol at gamma with its label.
void smith_mark(cplx gamma, int symbol, const std::string& label, double turn = 0);

// Draws the chart on an initialised PLplot stream; pixel_aspect as in plot.h.
void draw_smith(const Network& net, const std::vector<Response>& rs, double pixel_aspect);

// What the chart shows, as lines of text: the picture's captions for a
// terminal that draws it in character cells.
std::vector<std::string> smith_captions(const Network& net, const std::vector<Response>& rs);

// path: FILE.png, FILE.svg or "-" (the part after "smith:").
void plot_smith(const std::string& path, const Network& net, const std::vector<Response>& rs);

}  // namespace rfdesk
