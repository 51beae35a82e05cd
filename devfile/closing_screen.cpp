// SPDX-License-Identifier: MIT
#include "device_file.h"
#include "screens.h"

namespace devfile {

bool closing_screen(rf::Console& con, Devfile& d) {
  con.color(3, 3);
  con.cls();
  write_device_file(d.file_name, d.record);
  con.color(15, 3);
  con.cls();
  con.print_at(12, 20, d.file_name + "  Data File Created");
  con.pause(1.5);
  con.color(0, 3);
  con.print_at(16, 31, "Another File (N)?");
  con.color(3, 3);
  con.locate(16, 39);
  for (;;) {
    const int k = rf::upper_key(con.wait_key());
    if (k == 'Y') return true;
    if (k == 'N') return false;
  }
}

}  // namespace devfile
