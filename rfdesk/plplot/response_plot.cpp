// SPDX-License-Identifier: MIT
#include "rfdesk/response_plot.h"

#include <plplot/plplot.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "rfdesk/output.h"
#include "rfdesk/plot.h"
#include "rfdesk/plplot/plot_text.h"
#include "rfdesk/plplot/plot_lines.h"

namespace rfdesk {

namespace {

std::string db(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, v < 100 ? "%.2f dB" : "%.0f dB", v + 0.0);
  return buf;
}

std::string g(double v, int digits = 4) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*g", digits, v);
  return buf;
}

// 1, 2 or 5 times a power of ten, at or above v.
double nice_above(double v) {
  const double p = std::pow(10.0, std::floor(std::log10(v)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * p >= v * (1 - 1e-12)) return m * p;
  return 10 * p;
}

// Colour map 0 from index 6 on.
constexpr int kGrid = 6, kBand = 7, kMark = 8, kLoss = 2, kVswr = 3, kText = 1;
void colours() {
  plscol0(kGrid, 215, 215, 215);
  plscol0(kBand, 0, 130, 0);
  plscol0(kMark, 110, 110, 110);
  plscol0(kLoss, 20, 70, 210);
  plscol0(kVswr, 200, 20, 20);
}

void line(double x0, double y0, double x1, double y1) {
  PLFLT x[2] = {x0, x1}, y[2] = {y0, y1};
  plline(2, x, y);
}

// The curve, clipped at the top; where it leaves the axis it runs dotted
// along the top, from where it crosses the top to where it comes back, with a
// mark at each end, so no part of it silently vanishes.
void curve(const std::vector<PLFLT>& f, const std::vector<double>& v, double top, bool logarithmic, int colour) {
  auto y_of = [&](double y) { return logarithmic ? std::log10(y) : y; };
  const double ytop = y_of(top);
  auto above = [&](std::size_t i) { return !(v[i] <= top); };
  // Where the segment from point i to point i + 1 crosses the top.
  auto crossing = [&](std::size_t i) {
    const double y0 = y_of(v[i]), y1 = y_of(v[i + 1]);
    const double t = std::isfinite(y0) && std::isfinite(y1) && y1 != y0 ? (ytop - y0) / (y1 - y0) : (above(i) ? 1.0 : 0.0);
    return f[i] + std::clamp(t, 0.0, 1.0) * (f[i + 1] - f[i]);
  };
  set_colour(colour);
  plwidth(2.2);
  std::vector<PLFLT> xs, ys;
  std::vector<std::pair<double, double>> off;
  double off_from = f.front();  // where the stretch above the top began
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (!above(i)) {
      xs.push_back(f[i]);
      ys.push_back(y_of(v[i]));
    }
    if (i + 1 == f.size()) break;
    if (!above(i) && above(i + 1)) {
      off_from = crossing(i);
      xs.push_back(off_from);
      ys.push_back(ytop);
      if (xs.size() > 1) bold_line(xs, ys);
      xs.clear();
      ys.clear();
    } else if (above(i) && !above(i + 1)) {
      const double back = crossing(i);
      off.emplace_back(off_from, back);
      xs.assign(1, back);
      ys.assign(1, ytop);
    }
  }
  if (above(f.size() - 1)) off.emplace_back(off_from, f.back());
  if (xs.size() > 1) bold_line(xs, ys);
  pllsty(3);
  plwidth(1.6);
  for (const auto& [a, b] : off) {
    line(a, ytop, b, ytop);
    PLFLT mx[2] = {a, b}, my[2] = {ytop, ytop};
    plpoin(2, mx, my, 17);
  }
  pllsty(1);
  plwidth(1);
}

}  // namespace

double loss_axis_top(const std::vector<Response>& rs) {
  double most = 0;
  for (const Response& r : rs)
    if (std::isfinite(r.insertion_loss_dB)) most = std::max(most, r.insertion_loss_dB);
  // Up to 60 dB the whole loss curve is shown; beyond, it leaves the axis.
  return std::min(nice_above(std::max(most * 1.05, 0.01)), 60.0);
}

std::vector<std::string> response_captions(const Network& net, const std::vector<Response>& rs, double fo) {
  const VswrAxis va = vswr_axis(rs);
  const double loss_top = loss_axis_top(rs);
  std::vector<std::string> out;
  out.push_back(safe_text(net.name) + ", " + g(rs.front().f_MHz) + " to " + g(rs.back().f_MHz) + " MHz: insertion loss (blue, left, 0 to " +
                g(loss_top) + " dB), VSWR (red, right, 1 to " + g(va.top) + (va.logarithmic ? ", log scale)" : ")"));
  if (fo > 0) {
    std::string marks = "  dashed lines:";
    for (int h = 1; h <= 3; ++h)
      marks += std::string(h > 1 ? ";" : "") + " " + (h > 1 ? std::to_string(h) : "") + "FO " + g(h * fo) + " MHz " +
               db(respond(net, h * fo).insertion_loss_dB);
    out.push_back(marks);
  }
  if (net.band_high_MHz > net.band_low_MHz)
    out.push_back("  green lines: the band's edges, " + g(net.band_low_MHz) + " and " + g(net.band_high_MHz) + " MHz");
  for (const auto& [a, b] : off_the_axis(rs, &Response::vswr, va.top))
    out.push_back("  dotted at the top: VSWR above " + g(va.top) + " from " + g(a) + " to " + g(b) + " MHz");
  for (const auto& [a, b] : off_the_axis(rs, &Response::insertion_loss_dB, loss_top))
    out.push_back("  dotted at the top: loss above " + g(loss_top) + " dB from " + g(a) + " to " + g(b) + " MHz");
  return out;
}

VswrAxis vswr_axis(const std::vector<Response>& rs) {
  double most = 1;
  for (const Response& r : rs)
    if (std::isfinite(r.vswr)) most = std::max(most, r.vswr);
  VswrAxis a;
  if (most > 3) {
    a.logarithmic = true;
    a.top = std::min(nice_above(most), 100.0);
  } else {
    a.top = std::max(1.1, 1 + nice_above((most - 1) * 1.05));
    if (a.top < most) a.top = most;
  }
  return a;
}

std::vector<std::pair<double, double>> off_the_axis(const std::vector<Response>& rs, double Response::*value,
                                                    double top) {
  std::vector<std::pair<double, double>> out;
  for (std::size_t i = 0; i < rs.size(); ++i) {
    if (rs[i].*value <= top) continue;
    std::size_t j = i;
    while (j + 1 < rs.size() && !(rs[j + 1].*value <= top)) ++j;
    out.emplace_back(rs[i].f_MHz, rs[j].f_MHz);
    i = j;
  }
  return out;
}

void draw_response(const Network& net, const std::vector<Response>& rs, double fo) {
  colours();
  plsfont(PL_FCI_SANS, PL_FCI_UPRIGHT, PL_FCI_MEDIUM);
  std::vector<PLFLT> f;
  std::vector<double> loss, vswr;
  for (const Response& r : rs) {
    f.push_back(r.f_MHz);
    loss.push_back(r.insertion_loss_dB);
    vswr.push_back(r.vswr);
  }
  double f1 = f.front(), f2 = f.back();
  if (f1 == f2) f1 *= 0.9, f2 *= 1.1;
  const double loss_top = loss_axis_top(rs);
  const VswrAxis va = vswr_axis(rs);
  const bool band = net.band_high_MHz > net.band_low_MHz;

  // In character cells the frame leaves whole rows for the texts: the title,
  // the axes' names and the marks above it, the numbers, the frequency and
  // the legend's five rows below.
  // (Fewer than 16 rows have no room for that: the picture's own layout.)
  const int cells = cell_rows() >= 16 ? cell_rows() : 0;
  pladv(0);
  if (cells > 0)
    plvpor(0.085, 0.9, 7.5 / cells, 1 - 4.5 / cells);
  else
    plvpor(0.085, 0.9, 0.28, 0.86);
  plwind(f1, f2, 0, loss_top);
  set_colour(kGrid);
  frame_box("g", 0, 0, "g", 0, 0);
  // FO and its harmonics: a dotted line and, above the frame, the name and
  // the attenuation there.
  plschr(0, 0.72);
  struct Mark {
    std::string name;
    double f;
  };
  std::vector<Mark> marks;
  if (fo > 0) marks = {{"FO", fo}, {"2FO", 2 * fo}, {"3FO", 3 * fo}};
  std::string beyond;
  for (const Mark& m : marks) {
    const double att = respond(net, m.f).insertion_loss_dB;
    if (m.f < f1 || m.f > f2) {
      beyond += (beyond.empty() ? "" : ", ") + m.name + " " + g(m.f) + " MHz: " + db(att);
      continue;
    }
    set_colour(kMark);
    pllsty(2);
    line(m.f, 0, m.f, loss_top);
    pllsty(1);
    set_colour(kText);
    const double pos = (m.f - f1) / (f2 - f1);
    // Near a side of the frame the text keeps clear of the other axis's labels.
    const double just = pos > 0.93 ? 1 : pos < 0.07 ? 0 : 0.5;
    side_text("t", 2.1, pos, just, m.name.c_str());
    side_text("t", 0.8, pos, just, db(att).c_str());
  }
  // The designed band's edges, named along their lines.
  if (band) {
    for (const auto& [name, e] : {std::pair{"F1", net.band_low_MHz}, {"F2", net.band_high_MHz}}) {
      if (e < f1 || e > f2) continue;
      set_colour(kBand);
      plwidth(1.6);
      line(e, 0, e, loss_top);
      plwidth(1);
      point_text(e - 0.006 * (f2 - f1), 0.97 * loss_top, 0, -1, 0, (std::string(name) + " " + g(e) + " MHz").c_str());
    }
  }

  set_colour(kText);
  plschr(0, 0.85);
  frame_box("bcnst", 0, 0, "bnstv", 0, 0);
  curve(f, loss, loss_top, false, kLoss);
  set_colour(kText);
  plschr(0, 0.9);
  side_text("b", cells > 0 ? 2 : 2.6, 0.5, 0.5, "frequency, MHz");
  set_colour(kLoss);
  side_text("l", cells > 0 ? 3 : 3.6, 0.5, 0.5, "insertion loss, dB");
  set_colour(kText);
  plschr(0, 1.0);
  side_text("t", 3.6, 0.5, 0.5, plot_title(net.name).c_str());

  // VSWR on the right axis.
  plschr(0, 0.85);
  plwind(f1, f2, va.logarithmic ? 0 : 1, va.logarithmic ? std::log10(va.top) : va.top);
  set_colour(kText);
  frame_box("", 0, 0, va.logarithmic ? "cfmstvl" : "cmstv", 0, 0);
  curve(f, vswr, va.top, va.logarithmic, kVswr);
  set_colour(kVswr);
  plschr(0, 0.9);
  side_text("r", cells > 0 ? 3 : va.logarithmic ? 4.2 : 5.2, 0.5, 0.5, va.logarithmic ? "VSWR at the source (log scale)" : "VSWR at the source");

  // The legend, under the frame.
  // In cells, a row of the window each: the entries in pairs, then the notes.
  if (cells > 0) {
    plvpor(0.085, 0.99, 0.0, 5.0 / cells);
    plwind(0, 1, 0, 5);
  } else {
    plvpor(0.085, 0.99, 0.0, 0.16);
    plwind(0, 1, 0, 1);
  }
  plschr(0, 0.75);
  auto entry = [](double x, double y, int colour, int style, const std::string& text) {
    set_colour(colour);
    pllsty(style);
    plwidth(style == 1 ? 2.2 : 1.2);
    if (style == 1)
      bold_line({x, x + 0.04}, {y, y});
    else
      line(x, y, x + 0.04, y);
    pllsty(1);
    plwidth(1);
    set_colour(kText);
    point_text(x + 0.05, y - 0.04, 1, 0, 0, text.c_str());
  };
  if (cells > 0) {
    entry(0.0, 4.54, kLoss, 1, "insertion loss (left axis)");
    entry(0.5, 4.54, kVswr, 1, "VSWR (right axis)");
    if (fo > 0) entry(0.0, 3.54, kMark, 2, "FO, 2FO, 3FO");
    if (band) entry(fo > 0 ? 0.5 : 0.0, 3.54, kBand, 1, "band edges");
  } else {
    entry(0.0, 0.8, kLoss, 1, "insertion loss (left axis)");
    entry(0.33, 0.8, kVswr, 1, "VSWR (right axis)");
    if (fo > 0) entry(0.58, 0.8, kMark, 2, "FO, 2FO, 3FO");
    if (band) entry(fo > 0 ? 0.8 : 0.58, 0.8, kBand, 1, "band edges");
  }
  std::string second = fo > 0 ? "the attenuation at each mark is above the frame" : "";
  const auto off_vswr = off_the_axis(rs, &Response::vswr, va.top);
  const auto off_loss = off_the_axis(rs, &Response::insertion_loss_dB, loss_top);
  std::string off;
  for (const auto& [a, b] : off_vswr) off += (off.empty() ? "" : "; ") + ("VSWR above " + g(va.top) + " from " + g(a) + " to " + g(b) + " MHz");
  for (const auto& [a, b] : off_loss) off += (off.empty() ? "" : "; ") + ("loss above " + g(loss_top) + " dB from " + g(a) + " to " + g(b) + " MHz");
  if (!off.empty()) off = "dotted at the top: off the axis (" + off + ")";
  double y = cells > 0 ? 2.5 : 0.56;
  for (const std::string& t : {second, off, beyond.empty() ? std::string() : "beyond the sweep: " + beyond}) {
    if (t.empty()) continue;
    set_colour(kText);
    point_text(0.0, y, 1, 0, 0, t.c_str());
    y -= cells > 0 ? 1 : 0.24;
  }
}

}  // namespace rfdesk
