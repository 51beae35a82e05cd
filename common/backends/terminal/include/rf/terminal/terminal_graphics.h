// SPDX-License-Identifier: MIT
// The graphics screen in a text terminal: picks how the terminal can show a
// picture and turns the framebuffer into the bytes that draw it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rf/model/index_image.h"
#include "rf/model/framebuffer.h"

namespace rf {

// How the picture reaches the terminal: a colour character mosaic, or an
// image in one of the terminal image protocols.
enum class GraphicsForm { Symbols, Sixel, Kitty, Iterm };

// The character cells of a mosaic, finest first: 2 x 4 braille dots, 2 x 3
// sextants, 2 x 2 quadrants, or upper and lower halves (every font has those).
enum class MosaicCells { Braille, Sextants, Quadrants, Halves };

// The colours a character mosaic may ask for.
enum class MosaicColours { Direct, Indexed256, Indexed16 };

// The colour that fills most of the framebuffer: what the page is drawn on.
std::uint8_t background_colour(const Framebuffer& fb);

// The framebuffer fitted into w x h without losing a drawn line. Along an
// axis that shrinks, each output pixel covers a box of source pixels and
// shows the commonest drawn (non-background) colour in it, background only
// when the box holds none. Axes that grow share one whole-number scale (1 when
// the other axis shrinks) and the picture is centred on the background.
IndexImage ink_scaled(const Framebuffer& fb, int w, int h);
// The same rule, but a growing axis is stretched to fill w x h.
IndexImage ink_filled(const Framebuffer& fb, int w, int h);
// ink_scaled with the captions' boxes left as background, for captions
// written as text over the image.
IndexImage ink_scaled_without_captions(const Framebuffer& fb, int w, int h);

// Where a mosaic of cols x rows cells writes a caption: the cell of its left
// edge at its middle height, moved left where it would run off the area.
struct CellPlace {
  int row, col;  // from 1
};
CellPlace caption_cell(const TextMark& t, int cols, int rows);
// Whether every caption has cells of its own in a mosaic of cols x rows:
// each fits the width, and none lands on another.
bool captions_fit(const Framebuffer& fb, int cols, int rows);
// The captions as text in the terminal's own font, each from caption_cell of
// a picture over cols x rows cells, on the picture's background in direct
// colours (an image's own values).
std::string captions_as_text(const Framebuffer& fb, int cols, int rows);

struct GraphicsTarget {
  GraphicsForm form = GraphicsForm::Symbols;
  MosaicColours colours = MosaicColours::Direct;
  MosaicCells cells = MosaicCells::Braille;
  int cols = 80, rows = 25;               // cells covered, from the top left
  int cell_width = 8, cell_height = 16;   // pixels of one cell, for the images
  // The largest sixel image the terminal shows, 0 x 0 when it did not say.
  // A larger one is refused whole (xterm's default is 1000 x 1000).
  int max_width = 0, max_height = 0;
};

// The bytes that draw the whole framebuffer over the top-left cols x rows
// cells, cursor positioning included. For kitty the old images are deleted
// first, so each call replaces the picture.
std::string render_graphics(const Framebuffer& fb, const GraphicsTarget& target);
// The same as a character mosaic, whatever the target's form.
std::string render_mosaic(const Framebuffer& fb, const GraphicsTarget& target);

// What the terminal back end draws its pictures with, chosen when it is
// opened: render_mosaic, or render_graphics (rf_terminal_pictures). The image
// encoders, and libpng with them, are linked only into a program that names
// render_graphics, so the programs that show no pictures stay small and quick
// to start.
using PictureRenderer = std::string (*)(const Framebuffer& fb, const GraphicsTarget& target);

// The bytes that clear the screen to the picture's background colour, so
// what an image leaves uncovered (the bottom row, the cells beyond the
// picture's shape, a picture made smaller for the terminal) is of one piece
// with it.
std::string background_fill(const Framebuffer& fb, MosaicColours colours);

// The size of a sixel image of w x h pixels within the terminal's largest
// (max_w x max_h, 0 when not known): shrunk as a whole, keeping its shape, in
// whole sixel bands. Nothing when it would carry fewer dots than the
// character mosaic of cols x rows cells, which is then the better picture.
struct PixelSize {
  int width, height;
};
std::optional<PixelSize> sixel_size_within(int w, int h, int max_w, int max_h, int cols, int rows);

// Deletes every kitty image on the screen.
inline constexpr std::string_view kKittyDeleteImages = "\x1b_Ga=d\x1b\\";

// What the environment says about the terminal.
struct TerminalTraits {
  std::string setting;       // RFDESK_GRAPHICS: auto, sixel, kitty, iterm, symbols,
                             // or a mosaic by its cells: braille, sextants, quadrants, halves
  std::string term;          // TERM
  std::string term_program;  // TERM_PROGRAM
  std::string lc_terminal;   // LC_TERMINAL
  std::string colorterm;     // COLORTERM
  bool kitty_window = false; // KITTY_WINDOW_ID set
  bool multiplexer = false;  // inside tmux or screen (TMUX or STY set)
};
TerminalTraits terminal_traits_from_environment();

// The form decided by the setting and the environment, or nothing when only
// the terminal itself can tell (ask for its device attributes and use
// reply_reports_sixel).
std::optional<GraphicsForm> graphics_form_from_traits(const TerminalTraits& t);

// Asks whether kitty images work: a kitty terminal answers "ESC _ G i=31;OK
// ESC \", others say nothing or an error.
inline constexpr std::string_view kImageQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
// The largest sixel image: xterm answers "ESC [ ? 2 ; 0 ; W ; H S", others
// nothing, or a status other than 0.
inline constexpr std::string_view kSixelGeometryQuery = "\x1b[?2;1;0S";
// Primary device attributes: every terminal answers "ESC [ ? ... c".
inline constexpr std::string_view kDeviceAttributesQuery = "\x1b[c";

// What came from the terminal while the queries were out: the replies, and
// the bytes the user typed meanwhile, in order.
struct TerminalReplies {
  bool kitty_images = false;
  std::optional<std::string> device_attributes;
  std::optional<PixelSize> sixel_limit;  // the answer to kSixelGeometryQuery
  std::string typed;
  // Where a reply begun at the end of the input starts, if one is still
  // coming; npos when none.
  std::size_t unfinished = std::string::npos;
};
TerminalReplies split_terminal_replies(std::string_view input);

// What the bytes after an Escape are: a whole terminal reply (ESC [ ? ...
// final byte, or an APC string ESC _ ... ESC \), the start of one, or no reply.
enum class LateReply { Partial, Complete, NotOne };
LateReply classify_late_reply(std::string_view after_escape);

// Whether a primary device attributes reply (ESC [ ? 62 ; 4 ; ... c) lists
// sixel graphics, attribute 4.
bool reply_reports_sixel(std::string_view reply);

// The cells a mosaic is drawn with: named by the setting (braille, sextants,
// quadrants, halves), else braille, but halves on the Linux console, whose
// fonts have no finer blocks.
MosaicCells mosaic_cells(const TerminalTraits& t);

// Mosaic colours for a terminal with the given number of curses colours.
MosaicColours mosaic_colours(const TerminalTraits& t, int curses_colours);

// The cells the picture covers in a terminal of term_cols x term_rows: the
// largest area of the screen's 80 : 25 shape that fits, up to 160 x 50.
struct CellArea {
  int cols, rows;
};
CellArea graphics_area(int term_cols, int term_rows);

}  // namespace rf
