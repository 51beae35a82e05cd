// SPDX-License-Identifier: MIT
#include "symbols.h"

namespace netdraw {

using rf::Graphics;
using rf::Num;

namespace {

// The angle constants as the single-precision values the drawings were made with.
constexpr double kPi = 3.14159274;
constexpr double kHalfPi = 1.57079637;
constexpr double kThreeHalfPi = 4.71238899;
constexpr double kZero = 0.001;  // stands in for 0, which the arc would not take as a start

constexpr int kLeadColour = 15;

}  // namespace

void capacitor(Graphics& g, Num X, Num Y, std::string_view code, Num colour) {
  if (code == "h") {
    g.line(X, Y - 10, X, Y + 10, colour);
    g.line(X + 7, Y - 10, X + 7, Y + 10, colour);
    g.line(X - 30, Y, X, Y, kLeadColour);
    g.line(X + 7, Y, X + 37, Y, kLeadColour);
  } else if (code == "v") {
    g.line(X, Y, X + 30, Y, colour);
    g.line(X, Y + 6, X + 30, Y + 6, colour);
    g.line(X + 14, Y - 36, X + 14, Y, kLeadColour);
    g.line(X + 14, Y + 6, X + 14, Y + 42, kLeadColour);
  }
}

void inductor(Graphics& g, Num X, Num Y, std::string_view code, Num colour) {
  if (code == "hd" || code == "hu") {
    const bool up = code == "hd";
    g.line(X - 27, Y, X - 7, Y, kLeadColour);
    for (int turn = 0; turn < 4; ++turn) {
      const Num cx = X + 14 * turn;
      if (up)
        g.arc(cx, Y, 7, colour, kZero, kPi, 1);
      else
        g.arc(cx, Y, 7, colour, kPi, kZero, 1);
    }
    g.line(X + 49, Y, X + 69, Y, kLeadColour);
  } else if (code == "vr" || code == "vl") {
    const bool left = code == "vr";
    g.line(X, Y - 25, X, Y - 5, kLeadColour);
    for (int turn = 0; turn < 4; ++turn) {
      const Num cy = Y + 10 * turn;
      if (left)
        g.arc(X, cy, 10, colour, kHalfPi, kThreeHalfPi, 0.5);
      else
        g.arc(X, cy, 10, colour, kThreeHalfPi, kHalfPi, 0.5);
    }
    g.line(X, Y + 35, X, Y + 55, kLeadColour);
  }
}

void resistor(Graphics& g, Num X, Num Y, std::string_view code, Num colour) {
  struct Step {
    int dx, dy;
  };
  if (code == "h") {
    static constexpr Step zig[] = {{3, 3},   {9, -3},  {15, 3}, {21, -3}, {27, 3},
                                   {33, -3}, {39, 3},  {45, -3}, {48, 0}};
    g.line(X - 30, Y, X, Y, colour);
    for (const Step& s : zig) g.line_to(X + s.dx, Y + s.dy, colour);
    g.line(X + 48, Y, X + 78, Y, colour);
  } else if (code == "v") {
    static constexpr Step zig[] = {{5, 2},  {-5, 5},  {5, 8},  {-5, 11}, {5, 14},
                                   {-5, 17}, {5, 20}, {-5, 23}, {0, 25}};
    g.line(X, Y - 27, X, Y, colour);
    for (const Step& s : zig) g.line_to(X + s.dx, Y + s.dy, colour);
    g.line(X, Y + 25, X, Y + 52, colour);
  }
}

void ground(Graphics& g, Num X, Num Y, Num colour) {
  g.line(X - 7, Y, X + 7, Y, colour);
  g.line(X - 5, Y + 2, X + 5, Y + 2, colour);
  g.line(X - 3, Y + 4, X + 3, Y + 4, colour);
  g.line(X - 1, Y + 6, X + 1, Y + 6, colour);
}

void transformer(Graphics& g, Num X, Num Y, std::string_view code, Num colour) {
  if (code != "hd" && code != "hu" && code != "vr" && code != "vl") return;
  inductor(g, X, Y, code, colour);
  inductor(g, X + 40, Y, code, colour);
  g.line(X + 22, Y - 10, X + 22, Y + 40, kLeadColour);
  g.line(X + 25, Y - 10, X + 25, Y + 40, kLeadColour);
  g.line(X, Y + 55, X + 15, Y + 55, kLeadColour);
  g.line(X + 15, Y + 55, X + 15, Y - 25, kLeadColour);
  g.line(X + 15, Y - 25, X + 70, Y - 25, kLeadColour);
  g.line(X - 30, Y - 25, X, Y - 25, kLeadColour);
}

}  // namespace netdraw
