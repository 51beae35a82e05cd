// SPDX-License-Identifier: MIT
// The texts of a drawing and its colours. PLplot draws the texts into the
// picture; for a terminal that shows the picture as a mosaic of character
// cells they are kept instead, as texts placed in cells, and the terminal
// writes them in its own font.
#pragma once

#include <string>
#include <vector>

#include <sys/ioctl.h>

#include "rf/model/framebuffer.h"
#include "rf/terminal/terminal_graphics.h"
#include "rfdesk/plot.h"

namespace rfdesk {

// The cells of the mosaic the drawing is made for: cols x rows over the
// whole page, and the texts placed in them (in 640 x 350 framebuffer
// pixels, as the mosaic reads them).
struct CellTexts {
  int cols = 80, rows = 24;
  std::vector<rf::TextMark> marks;
};

// While a CellTexts is set, the texts go into it and PLplot draws none.
void set_cell_texts(CellTexts* texts);
// The rows of the mosaic being drawn for, 0 when the drawing is a picture.
int cell_rows();

// Colour map 0 index `c` for what follows (plcol0), kept for the texts.
void set_colour(int c);

// plmtex and plptex, or their texts in cells. In cells a text along a side
// ("l", "r") is written across, above the frame at that side; `disp` counts
// rows rather than character heights.
void side_text(const char* side, double disp, double pos, double just, const std::string& text);
void point_text(double x, double y, double dx, double dy, double just, const std::string& text);

// plbox, whose numbers, in cells, are texts: under the frame, left of it
// ("n") or right of it ("m").
void frame_box(const char* xopt, double xtick, int nxsub, const char* yopt, double ytick, int nysub);

// A text on row `row` from 0: from the cell of column `col` (in cells from
// the left edge, 0.5 the middle of the first), to it (just 1), or centred on
// it (just 0.5); kept within the columns. `keep_clear`: dropped when a cell
// it needs holds another text already.
void cell_text(int row, double col, double just, const std::string& text, bool keep_clear = false);

// What --plot - writes for a drawing, in a terminal of ws's size that the
// traits describe: a mosaic of the cells RFDESK_GRAPHICS names, its texts in
// the terminal's characters, or an image (sixel, kitty, iTerm); then the
// captions. Each picture takes rows of its own below the cursor.
std::string terminal_picture(const Drawing& drawing, const std::vector<std::string>& captions,
                             const rf::TerminalTraits& traits, const winsize& ws);

}  // namespace rfdesk
