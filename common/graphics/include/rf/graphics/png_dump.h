// SPDX-License-Identifier: MIT
// Pictures of the graphics screen as PNG files.
//
// RFDESK_PNG_DIR names a folder into which every drawn page is also written
// (created when missing); unset or empty, nothing is written.
#pragma once

#include <string>
#include <string_view>

#include "rf/model/framebuffer.h"
#include "rf/model/index_image.h"

namespace rf {

// The picture as a PNG of the console's sixteen colours, four bits a pixel;
// empty when libpng fails.
std::string png_bytes(const IndexImage& img);

// Writes the framebuffer as a 640 x 350 indexed-colour PNG in the console's
// palette. False when the file cannot be written.
bool write_png(const Framebuffer& fb, const std::string& path);

// Writes the page as <RFDESK_PNG_DIR>/<name>.png when the setting is given.
// True when a picture was written; false when the setting is unset or the
// write failed (the picture is a by-product, so the program goes on).
bool dump_page_png(const Framebuffer& fb, std::string_view name);

}  // namespace rf
