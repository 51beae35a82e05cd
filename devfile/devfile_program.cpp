// SPDX-License-Identifier: MIT
#include "devfile_program.h"

#include "device_file.h"
#include "rf/model/places.h"
#include "rf/files/shared_block.h"
#include "screens.h"

namespace devfile {

namespace {

enum class Place { Opening, Pass, Device, Parameters, FileName, Closing, Leaving };

void set_status(Devfile& d, int status) { d.block.set_single(rf::SharedBlock::return_status, status); }

Place opening(rf::Console& con, Devfile& d) {
  if (opening_screen(con, d)) return Place::Pass;
  set_status(d, 2);
  return Place::Leaving;
}

Place pass(rf::Console&, Devfile& d) {
  set_status(d, 1);
  d.prefix = read_data_prefix();
  return Place::Device;
}

Place device(rf::Console& con, Devfile& d) {
  device_screen(con, d);
  return Place::Parameters;
}

Place parameters(rf::Console& con, Devfile& d) {
  parameter_screen(con, d);
  return Place::FileName;
}

Place file_name(rf::Console& con, Devfile& d) {
  file_name_screen(con, d);
  return Place::Closing;
}

Place closing(rf::Console& con, Devfile& d) {
  if (closing_screen(con, d)) return Place::Opening;
  set_status(d, 1);
  return Place::Leaving;
}

Place run_place(rf::Console& con, Devfile& d, Place at) {
  switch (at) {
    case Place::Opening: return opening(con, d);
    case Place::Pass: return pass(con, d);
    case Place::Device: return device(con, d);
    case Place::Parameters: return parameters(con, d);
    case Place::FileName: return file_name(con, d);
    case Place::Closing: return closing(con, d);
    case Place::Leaving: leaving_screen(con, d);
  }
  return Place::Opening;
}

}  // namespace

}  // namespace devfile

void devfile_main(rf::Console& con) {
  using namespace devfile;
  Devfile d;
  auto taken = rf::take_shared_block();
  d.block = std::move(taken.block);
  // Started by the main program: Ctrl-C and Ctrl-\ give its block back as
  // Esc on the opening screen does.
  if (taken.handed_over) con.hand_back_on_interrupt(true);
  // Ctrl-C says where it came: 3 on the opening screen, 4 to 7 on the
  // device, parameter and file name screens and at "Another File".
  Place interrupted = Place::Opening;
  const auto leave_on_hand_back = [&d, &interrupted] {
    const int screen = interrupted == Place::Device       ? 4
                       : interrupted == Place::Parameters ? 5
                       : interrupted == Place::FileName   ? 6
                       : interrupted == Place::Closing    ? 7
                                                          : 3;
    set_status(d, screen);
    return Place::Leaving;
  };
  rf::run_places(con, Place::Opening,
                 [&](Place at) {
                   interrupted = at;
                   return run_place(con, d, at);
                 },
                 rf::PlaceTrap<Place>{.after_error = Place::Opening,
                                      .texts = rf::ErrorTexts::Devfile,
                                      .after_hand_back = leave_on_hand_back});
}
