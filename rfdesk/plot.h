// Loss and VSWR against frequency, drawn by PLplot: into memory for a PNG
// file and for the terminal (through the console's image path), or as SVG.
#pragma once

#include <string>
#include <vector>

#include "network.h"

namespace rfdesk {

// path: FILE.png, FILE.svg, or "-" for the terminal on standard output.
// Throws UsageError for another extension, std::runtime_error when the file
// cannot be written.
void plot_response(const std::string& path, const Network& net, const std::vector<Response>& rs);

// The SVG text of the plot (what --plot FILE.svg writes).
std::string svg_plot(const Network& net, const std::vector<Response>& rs);

// The pictures for the terminal, kept until the figures have been written:
// each is shown below them, scrolled into place from the bottom line.
std::vector<std::string>& terminal_pictures();

}  // namespace rfdesk
