// SPDX-License-Identifier: MIT
#include "device_file.h"
#include "rf/files/listing.h"
#include "screens.h"

namespace devfile {

void file_name_screen(rf::Console& con, Devfile& d) {
  con.color(0, 3);
  con.cls();
  con.locate(2, 5);
  // An empty data folder lists no entries, so its first file can be written.
  rf::directory_listing(con, d.prefix + "*.DAT", rf::ListingOptions{.allow_empty = true});
  con.color(14, 3);
  con.print_at(20, 5, "CAUTION!");
  con.color(15, 3);
  con.print_at(20, 15, "Any .DAT Files with the same Name will be writtened over.");
  con.color(0, 3);
  con.print_at(22, 20, " Enter New Data File Name (.DAT assumed) ");
  con.color(15, 3);
  con.locate(24, 37);
  d.typed_name = con.input_text();
  d.file_name = device_file_name(d.prefix, d.typed_name);
  d.block.set_text(rf::SharedBlock::file_name, d.typed_name);
}

}  // namespace devfile
