// SPDX-License-Identifier: MIT
// A transistor's circles on the Smith chart: the source plane (input
// stability, available gain) and the load plane (output stability, operating
// gain) drawn over one grid, told apart by colour.
#include <plplot/plplot.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "rfdesk/commands.h"
#include "rfdesk/device.h"
#include "rfdesk/output.h"
#include "rfdesk/plot.h"
#include "rfdesk/plplot/plot_text.h"
#include "rfdesk/smith.h"

namespace rfdesk {

// Samples the part of a circle in the reflection plane that lies within the chart's rim, and from
// such arcs draws a two-port's stability and gain circles with a legend beside them. The drawing,
// the legend's texts and the terminal captions take their circles and figures from the same
// S-parameters, and an empty arc means throughout that a circle does not show on the chart. The
// PLplot stream holds the current colour, pen width and window, so the chart is drawn before the
// legend's window replaces its coordinates.
std::vector<cplx> arc_on_chart(const Circle& c, int points) {
  const double d = std::abs(c.centre), r = c.radius;
  std::vector<cplx> out;
  // Written as !(r > 0) so that a NaN radius is turned away along with zero and negative ones.
  if (!(r > 0) || !std::isfinite(d) || !std::isfinite(r)) return out;
  double from = 0, span = 2 * std::numbers::pi;
  if (d + r > 1) {
    // Outside the rim, or the rim inside the circle: nothing on the chart.
    if (d >= r + 1 || r >= d + 1) return out;
    // The rim cuts the circle where cos(t - arg c) = (1 - d^2 - r^2) / (2 r d);
    // below that, on the side facing the origin, it is on the chart.
    const double a = std::acos(std::clamp((1 - d * d - r * r) / (2 * r * d), -1.0, 1.0));
    // Here a is half the angle that lies beyond the rim, so the kept arc starts at a past the
    // outward direction and its middle faces the origin. Centre 1, radius 1: the cosine is -0.5, a
    // is 120 degrees, and the arc runs from 120 to 240 degrees, through the origin at 180.
    from = std::arg(c.centre) + a;
    span = 2 * (std::numbers::pi - a);
  }
  // Gives points + 1 samples with both ends included, so a whole circle closes on its first point.
  // `points` must be above 0, as it is the divisor.
  for (int i = 0; i <= points; ++i) out.push_back(c.centre + std::polar(r, from + span * i / points));
  return out;
}

namespace {

std::string g(double v, int digits = 4) {
  char buf[64];
  // The test against 0 turns a negative zero into 0, which would otherwise print as "-0".
  std::snprintf(buf, sizeof buf, "%.*g", digits, v == 0 ? 0.0 : v);
  return buf;
}

// For power ratios, hence 10 and not 20: a ratio of 100 gives 20 dB.
double db(double ratio) { return 10 * std::log10(ratio); }

// Colour map 0 indices the chart leaves free.
constexpr int kInput = 10, kAvailable = 11, kOutput = 12, kOperating = 13;
// The captions name these colours in words (blue, green, red, orange), so a change here needs one
// there.
void circle_colours() {
  plscol0(kInput, 0, 60, 200);
  plscol0(kAvailable, 0, 140, 0);
  plscol0(kOutput, 200, 0, 0);
  plscol0(kOperating, 210, 110, 0);
}

// Whether the chart's centre, a 50 ohm termination, is on the stable side.
bool centre_stable(const StabilityCircle& sc) {
  // The origin is stable when it lies inside a circle that is stable inside, or outside one that
  // is stable outside; the two answers agreeing covers both cases.
  return (std::abs(sc.circle.centre) < sc.circle.radius) == sc.stable_inside;
}

// The point of an arc furthest in direction `angle` from the circle's centre,
// away from the rim where arcs crowd together.
cplx arc_point_towards(const std::vector<cplx>& arc, cplx centre, double angle) {
  const cplx u = std::polar(1.0, angle);
  // The fallback when every sample is beyond 0.9. It indexes the arc, so callers must not pass an
  // empty one.
  cplx best = arc[arc.size() / 2];
  double most = -INFINITY;
  for (const cplx& p : arc) {
    if (std::abs(p) > 0.9) continue;
    const double along = std::real((p - centre) * std::conj(u));
    if (along > most) most = along, best = p;
  }
  return best;
}

// The stability circle with short ticks from it into its stable side and a
// "stable" word there.
void draw_stability(const StabilityCircle& sc, const std::string& word) {
  const std::vector<cplx> arc = arc_on_chart(sc.circle, 720);
  if (arc.empty()) return;
  plwidth(2.2);
  smith_polyline(arc, true);
  plwidth(1);
  const double tick = 0.035, spacing = 0.05;
  const double step = std::abs(arc[1] - arc[0]);
  // Samples between ticks. A whole circle of radius 0.5 has steps of about 0.00436, so every 11th
  // sample gets a tick; the lower bound of 1 keeps the loop moving.
  const int every = std::max(1, static_cast<int>(spacing / step));
  // A sample lies one radius from the centre, so the division gives a unit vector: towards the
  // centre when the inside is stable, away from it otherwise.
  auto inward = [&](cplx p) { return (sc.stable_inside ? -1.0 : 1.0) * (p - sc.circle.centre) / sc.circle.radius; };
  for (std::size_t i = every / 2; i < arc.size(); i += every) {
    const cplx end = arc[i] + tick * inward(arc[i]);
    // A tick that would end beyond the rim is left out.
    if (std::abs(end) > 1) continue;
    PLFLT x[2] = {arc[i].real(), end.real()}, y[2] = {arc[i].imag(), end.imag()};
    plline(2, x, y);
  }
  // For an arc cut by the rim, the middle sample is the one facing the origin, where the word has
  // the most room.
  const cplx mid = arc[arc.size() / 2], at = mid + 0.1 * inward(mid);
  if (std::abs(at) < 0.95) point_text(at.real(), at.imag() - 0.015, 1, 0, 0.5, word.c_str());
}

void draw_gain(const std::optional<Circle>& c, const std::string& label, double angle) {
  if (!c) return;
  const std::vector<cplx> arc = arc_on_chart(*c, 360);
  if (arc.empty()) return;
  plwidth(1.6);
  smith_polyline(arc, true);
  plwidth(1);
  const cplx p = arc_point_towards(arc, c->centre, angle);
  point_text(p.real(), p.imag() + 0.012, 1, 0, 0.5, label.c_str());
}

std::string stability_text(const StabilityCircle& sc) {
  // Four steps are enough, as only emptiness matters and that does not depend on the sample count.
  // A circle that misses the chart leaves all of it on one side, so the centre's answer holds for
  // the whole chart.
  if (arc_on_chart(sc.circle, 4).empty()) return centre_stable(sc) ? "off the chart, all stable" : "off the chart, all unstable";
  return std::string("stable ") + (sc.stable_inside ? "inside" : "outside") + ", 50 ohm " +
         (centre_stable(sc) ? "stable" : "unstable");
}

// A cursor running down the legend: each call draws at y and then lowers it, so the order of calls
// is the order on the page. It expects the 0 to 1 window to be set already.
struct Legend {
  double y = 0.83;
  void line(int colour, const std::string& text) {
    PLFLT x[2] = {0, 0.12}, yy[2] = {y, y};
    set_colour(colour);
    plwidth(2.2);
    plline(2, x, yy);
    plwidth(1);
    set_colour(1);
    point_text(0.16, y - 0.012, 1, 0, 0, text.c_str());
    y -= 0.055;
  }
  void text(const std::string& t, double gap = 0.045) {
    set_colour(1);
    point_text(0, y, 1, 0, 0, t.c_str());
    y -= gap;
  }
};

// Sorts the levels by whether their circle shows, keeping their order. Levels 10, 12 and 20 with
// only the last missing give "10, 12 dB (20 dB off the chart)"; with none showing, the text starts
// with "none".
std::string levels_text(const std::vector<double>& levels, bool available, const Mat2& s) {
  std::string shown, missing;
  for (double l : levels) {
    const double ratio = std::pow(10, l / 10);
    const bool there = available ? !arc_on_chart(available_gain_circle(s, ratio).value_or(Circle{}), 4).empty()
                                 : !arc_on_chart(operating_gain_circle(s, ratio).value_or(Circle{}), 4).empty();
    (there ? shown : missing) += (there ? shown : missing).empty() ? g(l) : ", " + g(l);
  }
  std::string t = shown.empty() ? "none" : shown + " dB";
  if (!missing.empty()) t += " (" + missing + " dB off the chart)";
  return t;
}

void draw_device_smith(const DeviceChart& c, double pixel_aspect) {
  draw_smith_grid(50, pixel_aspect);
  circle_colours();
  const StabilityCircle in = input_stability_circle(c.s), out = output_stability_circle(c.s);
  const DeviceFigures f = device_figures(c.s);

  plschr(0, 0.7);
  for (std::size_t i = 0; i < c.levels_dB.size(); ++i) {
    const double ratio = std::pow(10, c.levels_dB[i] / 10);
    // Each level's label moves about 20 degrees further round, from the top for Ga and from the
    // bottom for Gp, both towards the left, so that neighbouring labels do not pile up.
    const double turn = 0.35 * static_cast<double>(i);
    set_colour(kAvailable);
    draw_gain(available_gain_circle(c.s, ratio), "Ga " + g(c.levels_dB[i]), std::numbers::pi / 2 + turn);
    set_colour(kOperating);
    draw_gain(operating_gain_circle(c.s, ratio), "Gp " + g(c.levels_dB[i]), -std::numbers::pi / 2 - turn);
  }
  set_colour(kInput);
  draw_stability(in, "in stable");
  set_colour(kOutput);
  draw_stability(out, "out stable");

  set_colour(1);
  plssym(0, 1.3);
  // gamma_s answers for both terminations: gamma_l is read without a test of its own, so
  // device_figures must set the two together.
  if (f.gamma_s) {
    set_colour(kInput);
    smith_mark(*f.gamma_s, 6, "GS match", -0.6);
    set_colour(kOutput);
    smith_mark(*f.gamma_l, 7, "GL match", 0.6);
  }

  // From here coordinates are the legend's, 0 to 1 in the right third of the page; anything placed
  // by reflection coefficient has to be drawn above.
  plvpor(0.66, 0.99, 0.04, 0.92);
  plwind(0, 1, 0, 1);
  set_colour(1);
  plschr(0, 0.8);
  // The name comes from outside and may hold '#', PLplot's escape character, so it goes through
  // plot_title.
  point_text(0, 0.97, 1, 0, 0, plot_title(c.name).c_str());
  plschr(0, 0.7);
  point_text(0, 0.91, 1, 0, 0, (g(c.f_MHz, 6) + " MHz, against 50 ohm").c_str());
  Legend l;
  l.text("source plane (GS):");
  l.line(kInput, "input stability circle");
  l.line(kAvailable, "available gain Ga, dB");
  l.text("load plane (GL):");
  l.line(kOutput, "output stability circle");
  l.line(kOperating, "operating gain Gp, dB");
  l.y -= 0.01;
  plschr(0, 0.62);
  l.text("ticks point into the stable side");
  l.text("input: " + stability_text(in));
  l.text("output: " + stability_text(out));
  l.text("K " + g(f.k) + ", |delta| " + g(std::abs(f.delta)) + ", mu " + g(f.mu));
  l.text(f.unconditionally_stable ? "unconditionally stable" : "potentially unstable");
  l.text(f.mag ? "MAG " + g(db(*f.mag)) + " dB" : "MSG " + g(db(f.msg)) + " dB (K <= 1)");
  if (!c.levels_dB.empty()) {
    l.text("Ga: " + levels_text(c.levels_dB, true, c.s));
    l.text("Gp: " + levels_text(c.levels_dB, false, c.s));
  }
  if (f.gamma_s) {
    l.text("conjugate match (square, triangle):");
    l.text("  GS " + g(std::abs(*f.gamma_s)) + " at " + g(std::arg(*f.gamma_s) * 180 / std::numbers::pi) + " deg");
    l.text("  GL " + g(std::abs(*f.gamma_l)) + " at " + g(std::arg(*f.gamma_l) * 180 / std::numbers::pi) + " deg");
  } else {
    l.text("no simultaneous conjugate match");
  }
}

}  // namespace

// Repeats the legend's findings as plain text. The name goes through safe_text here, since these
// lines are for a terminal and not for PLplot.
std::vector<std::string> device_smith_captions(const DeviceChart& c) {
  const StabilityCircle in = input_stability_circle(c.s), out = output_stability_circle(c.s);
  const DeviceFigures f = device_figures(c.s);
  std::vector<std::string> lines;
  lines.push_back("Smith chart: " + safe_text(c.name) + " at " + g(c.f_MHz, 6) + " MHz, against 50 ohm; ticks point into the stable side");
  lines.push_back("  input stability (blue, source plane): " + stability_text(in));
  lines.push_back("  output stability (red, load plane): " + stability_text(out));
  if (!c.levels_dB.empty())
    lines.push_back("  available gain (green): " + levels_text(c.levels_dB, true, c.s) +
                    "; operating gain (orange): " + levels_text(c.levels_dB, false, c.s));
  if (f.gamma_s)
    lines.push_back("  conjugate match: GS " + g(std::abs(*f.gamma_s)) + " at " +
                    g(std::arg(*f.gamma_s) * 180 / std::numbers::pi) + " deg (square), GL " + g(std::abs(*f.gamma_l)) +
                    " at " + g(std::arg(*f.gamma_l) * 180 / std::numbers::pi) + " deg (triangle)");
  else
    lines.push_back("  no simultaneous conjugate match (" + std::string(f.k > 1 ? "|delta| >= 1" : "K <= 1") + ")");
  return lines;
}

void plot_device_smith(const std::string& path, const DeviceChart& chart) {
  plot_picture(
      path, [&](double aspect) { draw_device_smith(chart, aspect); }, 1000, 720, device_smith_captions(chart));
}

}  // namespace rfdesk
