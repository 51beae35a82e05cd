// SPDX-License-Identifier: MIT
#include "rf/graphics/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "rf/model/console.h"

namespace rf {

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

// The error term e lets one loop serve every direction: dx is kept positive and dy negative, and a
// step may move along x, y or both. From (0, 0) to (3, 1), e starts at 2 and the pixels are (0,
// 0), (1, 0), (2, 1), (3, 1).
void Graphics::plot_line(int x1, int y1, int x2, int y2, int c) {
  // Bresenham: every step moves one pixel along the major axis.
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int e = dx + dy;
  for (;;) {
    fb_.set(x1, y1, c);
    if (x1 == x2 && y1 == y2) break;
    // Both tests below must see the error as it was before this step, so it is doubled once, ahead
    // of the updates to e.
    const int e2 = 2 * e;
    if (e2 >= dy) {
      e += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      e += dx;
      y1 += sy;
    }
  }
}

void Graphics::line(Num x1, Num y1, Num x2, Num y2, Num colour) {
  const int c = cint(colour);
  const int ax = cint(x1), ay = cint(y1), bx = cint(x2), by = cint(y2);
  plot_line(ax, ay, bx, by, c);
  last_x_ = bx;
  last_y_ = by;
}

void Graphics::line_to(Num x, Num y, Num colour) {
  const int c = cint(colour);
  const int bx = cint(x), by = cint(y);
  plot_line(last_x_, last_y_, bx, by, c);
  last_x_ = bx;
  last_y_ = by;
}

void Graphics::point(Num x, Num y, Num colour) {
  const int c = cint(colour);
  last_x_ = cint(x);
  last_y_ = cint(y);
  fb_.set(last_x_, last_y_, c);
}

void Graphics::arc(Num cx, Num cy, Num r, Num colour, Num start, Num end, Num aspect) {
  const int c = cint(colour);
  const double a = aspect.value();
  const double rad = r.value();
  const double rx = a <= 1.0 ? rad : rad / a;
  const double ry = a <= 1.0 ? rad * a : rad;
  const double s = start.value();
  double e = end.value();
  // At most one turn is added: start 4.71 with end 1.57 runs on to 7.85, while equal angles leave
  // a sweep of zero and plot a single spot.
  if (e < s) e += kTwoPi;

  const double x0 = cx.value(), y0 = cy.value();
  auto plot_at = [&](double t) {
    // y grows downwards, so counter-clockwise on the screen subtracts the sine.
    fb_.set(cint(x0 + rx * std::cos(t)), cint(y0 - ry * std::sin(t)), c);
  };
  // Steps of at most half a pixel along the curve leave no gaps.
  const double reach = std::max(std::abs(rx), std::abs(ry));
  const double sweep = e - s;
  // A half turn with a reach of 10 gives 62.8, so 63 steps.
  const int steps = std::max(1, static_cast<int>(std::ceil(sweep * reach * 2.0)));
  for (int i = 0; i < steps; ++i) plot_at(s + sweep * i / steps);
  // The loop stops one step short, so the end angle is plotted from e itself.
  plot_at(e);
  last_x_ = cint(cx);
  last_y_ = cint(cy);
}

void graphics_cls(Console& con, int background) { con.graphics().clear(background); }

}  // namespace rf
