// SPDX-License-Identifier: MIT
// Drawing on the 640 x 350 graphics screen: line, line to, elliptic arc and
// point. Coordinates and colours are reals, rounded to the nearest integer
// (halves to even) where a pixel is set.
//
//   rf::Graphics g(con.graphics());
//   g.line(150, 75, 250, 75, 15);
//   g.arc(150, 100, 10, 15, 1.57079637, 4.71238899, 0.5);
#pragma once

#include "rf/model/framebuffer.h"
#include "rf/model/numeric.h"

namespace rf {

class Console;

// A pen on a framebuffer. It remembers the last point drawn, where line_to
// starts; a fresh pen starts at the centre of the screen.
class Graphics {
 public:
  explicit Graphics(Framebuffer& fb) : fb_(fb) {}

  // A solid line, both end points included.
  void line(Num x1, Num y1, Num x2, Num y2, Num colour);
  // A line from the last point drawn to (x, y).
  void line_to(Num x, Num y, Num colour);
  // An arc of an ellipse around (cx, cy). For aspect <= 1 the horizontal
  // radius is r and the vertical one r * aspect; above 1 the vertical radius
  // is r and the horizontal one r / aspect. Angles in radians from the
  // positive x axis, counter-clockwise as seen on the screen, from start to
  // end; an end below the start runs on through angle 0. The centre becomes
  // the last point.
  void arc(Num cx, Num cy, Num r, Num colour, Num start, Num end, Num aspect);
  // Sets one pixel.
  void point(Num x, Num y, Num colour);

  int last_x() const { return last_x_; }
  int last_y() const { return last_y_; }
  Framebuffer& framebuffer() { return fb_; }

 private:
  void plot_line(int x1, int y1, int x2, int y2, int c);

  Framebuffer& fb_;
  int last_x_ = kGraphicsWidth / 2;
  int last_y_ = kGraphicsHeight / 2;
};

// Clears the graphics screen to a background colour (the mode switch itself
// clears to black).
void graphics_cls(Console& con, int background);

}  // namespace rf
