// SPDX-License-Identifier: MIT
#include "rfdesk/plplot/plot_text.h"

#include <plplot/plplot.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace rfdesk {

namespace {

CellTexts* g_cells = nullptr;
int g_colour = 1;

// The nearest of the console's sixteen colours to colour map 0 index c.
int console_colour(int c) {
  PLINT r = 0, g = 0, b = 0;
  plgcol0(c, &r, &g, &b);
  int best = 0, distance = 1 << 30;
  for (int k = 0; k < 16; ++k) {
    const rf::Rgb& q = rf::kPalette[static_cast<std::size_t>(k)];
    const int dr = r - q.r, dg = g - q.g, db = b - q.b;
    const int d = dr * dr + dg * dg + db * db;
    if (d < distance) best = k, distance = d;
  }
  return best;
}

struct Viewport {
  PLFLT vx0, vx1, vy0, vy1, wx0, wx1, wy0, wy1;
};
Viewport viewport() {
  Viewport v{};
  plgvpd(&v.vx0, &v.vx1, &v.vy0, &v.vy1);
  plgvpw(&v.wx0, &v.wx1, &v.wy0, &v.wy1);
  return v;
}

// The cell of a point of the page, in normalised device coordinates.
// Columns are kept exact, in cells: a text is centred on its point, not on
// the cell that holds it.
double col_of(double ndc_x) { return std::clamp(ndc_x * g_cells->cols, 0.0, g_cells->cols - 0.5); }
double cell_of(double col) { return std::floor(col) + 0.5; }
int row_of(double ndc_y) {
  return std::clamp(static_cast<int>(std::floor((1 - ndc_y) * g_cells->rows)), 0, g_cells->rows - 1);
}
double ndc_x_of(const Viewport& v, double x) { return v.vx0 + (x - v.wx0) / (v.wx1 - v.wx0) * (v.vx1 - v.vx0); }
double ndc_y_of(const Viewport& v, double y) { return v.vy0 + (y - v.wy0) / (v.wy1 - v.wy0) * (v.vy1 - v.vy0); }

int rows_away(double disp) { return std::max(1, static_cast<int>(std::lround(disp))); }

// A tick's number as PLplot would print it: the shortest that tells it
// from its neighbours, without the noise of the steps' sums.
std::string tick_number(double v) {
  if (std::fabs(v) < 1e-12) v = 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

std::vector<double> g_ticks;
void record_tick(PLINT, PLFLT value, char* label, PLINT length, PLPointer) {
  g_ticks.push_back(value);
  if (length > 0) label[0] = '\0';
}

}  // namespace

void set_cell_texts(CellTexts* texts) {
  g_cells = texts;
  g_colour = 1;
}
int cell_rows() { return g_cells ? g_cells->rows : 0; }

void set_colour(int c) {
  g_colour = c;
  plcol0(c);
}

void cell_text(int row, double col, double just, const std::string& text, bool keep_clear) {
  if (!g_cells || text.empty()) return;
  const int cols = g_cells->cols, rows = g_cells->rows;
  if (row < 0 || row >= rows) return;
  const int length = std::min(static_cast<int>(text.size()), cols);
  // From the cell of the point, to the cell of the point, or centred on it.
  const int at = static_cast<int>(std::floor(col));
  const int from = just <= 0 ? at : just >= 1 ? at - length + 1 : static_cast<int>(std::lround(col - just * length));
  const int start = std::clamp(from, 0, cols - length);
  // The box of cells start .. start + length - 1 of the row, in the
  // framebuffer's pixels: the mosaic writes the text from the cell of the
  // box's left edge and middle height, over the line art the box covers.
  rf::TextMark m;
  m.x = (start * rf::kGraphicsWidth + cols - 1) / cols;
  m.width = ((start + length) * rf::kGraphicsWidth + cols - 1) / cols - m.x;
  m.y = (row * rf::kGraphicsHeight + rows - 1) / rows;
  m.height = std::max(1, ((row + 1) * rf::kGraphicsHeight + rows - 1) / rows - m.y);
  m.colour = console_colour(g_colour);
  m.text = text.substr(0, static_cast<std::size_t>(length));
  // Of two texts on the same cells one is shown whole: a tick's number gives
  // way to what is there, anything else takes the cells.
  auto overlaps = [&](const rf::TextMark& o) { return o.y == m.y && o.x < m.x + m.width && m.x < o.x + o.width; };
  std::vector<rf::TextMark>& marks = g_cells->marks;
  if (keep_clear && std::any_of(marks.begin(), marks.end(), overlaps)) return;
  marks.erase(std::remove_if(marks.begin(), marks.end(), overlaps), marks.end());
  marks.push_back(std::move(m));
}

void side_text(const char* side, double disp, double pos, double just, const std::string& text) {
  if (!g_cells) {
    plmtex(side, disp, pos, just, text.c_str());
    return;
  }
  const Viewport v = viewport();
  const int top = row_of(v.vy1), bottom = row_of(v.vy0);
  const double left = cell_of(col_of(v.vx0)), right = cell_of(col_of(v.vx1));
  const double at = col_of(v.vx0 + pos * (v.vx1 - v.vx0));
  switch (side[0]) {
    case 't': cell_text(top - rows_away(disp), at, just, text); break;
    case 'b': cell_text(bottom + rows_away(disp), at, just, text); break;
    // Across, over the frame's corner on its side.
    case 'l': cell_text(top - rows_away(disp), left, 0, text); break;
    case 'r': cell_text(top - rows_away(disp), right, 1, text); break;
    default: break;
  }
}

void point_text(double x, double y, double dx, double dy, double just, const std::string& text) {
  if (!g_cells) {
    plptex(x, y, dx, dy, just, text.c_str());
    return;
  }
  const Viewport v = viewport();
  cell_text(row_of(ndc_y_of(v, y)), col_of(ndc_x_of(v, x)), just, text);
}

void frame_box(const char* xopt, double xtick, int nxsub, const char* yopt, double ytick, int nysub) {
  if (!g_cells) {
    plbox(xopt, xtick, nxsub, yopt, ytick, nysub);
    return;
  }
  // PLplot picks the ticks and asks for their numbers, which are left blank
  // in the picture and written in cells.
  auto numbered = [](const char* opt) { return std::strchr(opt, 'n') || std::strchr(opt, 'm'); };
  const std::string xo = std::string(xopt) + (numbered(xopt) ? "o" : "");
  const std::string yo = std::string(yopt) + (numbered(yopt) ? "o" : "");
  const bool logarithmic = std::strchr(yopt, 'l') != nullptr;
  const Viewport v = viewport();
  plslabelfunc(record_tick, nullptr);
  g_ticks.clear();
  plbox(xo.c_str(), xtick, nxsub, "", 0, 0);
  const std::vector<double> xs = g_ticks;
  g_ticks.clear();
  plbox("", 0, 0, yo.c_str(), ytick, nysub);
  const std::vector<double> ys = g_ticks;
  plslabelfunc(nullptr, nullptr);
  for (double x : xs) cell_text(row_of(v.vy0) + 1, col_of(ndc_x_of(v, x)), 0.5, tick_number(x), true);
  // A logarithmic axis's ticks come as their powers of ten.
  for (double y : ys) {
    const int row = row_of(ndc_y_of(v, y));
    const std::string t = tick_number(logarithmic ? std::pow(10.0, y) : y);
    if (std::strchr(yopt, 'n')) cell_text(row, cell_of(col_of(v.vx0)) - 1, 1, t, true);
    if (std::strchr(yopt, 'm')) cell_text(row, cell_of(col_of(v.vx1)) + 1, 0, t, true);
  }
}

}  // namespace rfdesk
