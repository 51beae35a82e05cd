// SPDX-License-Identifier: MIT
// Loss and VSWR against frequency, drawn by PLplot: into memory for a PNG
// file and for the terminal (through the console's image path), or as SVG.
// The drawing is in rfdesk-plot alone (rfdesk/plplot/).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "network.h"

namespace rfdesk {

// path: FILE.png, FILE.svg, or "-" for the terminal on standard output.
// Throws UsageError for another extension, std::runtime_error when the file
// cannot be written.
// FO, 2 FO and 3 FO are marked with their attenuation when harmonics_of_MHz
// is above 0.
void plot_response(const std::string& path, const Network& net, const std::vector<Response>& rs,
                   double harmonics_of_MHz = 0);

// One picture drawn by `drawing` on an initialised PLplot stream, into path
// as plot_response takes it, width x height pixels for a file. `drawing` is
// given the height over the width of one device pixel as the picture is seen
// (1 in a file; in the terminal the cells decide it), so a circle can stay
// round. `captions`, the figures the picture shows, are printed as text
// below it in the terminal.
using Drawing = std::function<void(double pixel_aspect)>;
void plot_picture(const std::string& path, const Drawing& drawing, int width, int height,
                  const std::vector<std::string>& captions = {});

// A text from outside as PLplot can draw it: printable, '#' doubled, cut
// to 120 characters.
std::string plot_title(std::string_view text);

// The SVG text of the response plot (what --plot FILE.svg writes).
std::string svg_plot(const Network& net, const std::vector<Response>& rs);

// The pictures for the terminal, kept until the figures have been written:
// each is shown below them, in turn.
std::vector<std::string>& terminal_pictures();

// The plotting program: rfdesk with PLplot linked in. rfdesk itself starts
// without PLplot and its libraries and hands a command line that asks for a
// plot to it, whole.
inline constexpr const char* kPlotProgram = "rfdesk-plot";
// Whether the command line asks for a plot: --plot or --plot=... before any
// "--".
bool asks_for_plot(int argc, const char* const* argv);
// Where the plotting program of the rfdesk at `self` may be, in the order
// looked at: beside it (the build tree), then the installed libexec folder
// relative to it.
std::vector<std::string> plot_program_places(const std::string& self);
// The first of the places of /proc/self/exe that holds the plotting
// program, or empty.
std::string plot_program();

}  // namespace rfdesk
