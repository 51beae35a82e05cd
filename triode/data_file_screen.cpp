// SPDX-License-Identifier: MIT
#include "rf/files/files.h"
#include "rf/files/listing.h"
#include "triode/triode_program.h"
#include "triode/tube_data.h"

namespace triode {

void data_file_screen(rf::Console& con, TubeData& tube) {
  con.color(0, 3);
  con.cls();
  rf::directory_listing(con, "*.TUB");
  con.color(14, 3);
  con.print_at(22, 23, "Enter Data File Name (.TUB assumed)");
  con.color(15, 3);
  con.locate(24, 37);
  const std::string name = con.line_entry();
  load_tube_data(tube, name);
}

}  // namespace triode
