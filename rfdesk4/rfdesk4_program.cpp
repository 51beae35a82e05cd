// SPDX-License-Identifier: MIT
#include "rfdesk4_program.h"

#include <filesystem>

#include "rf/files/chain.h"
#include "rf/model/notices.h"
#include "rf/model/program.h"
#include "samples.h"
#include "screens.h"
#include "suite.h"

namespace rfdesk4 {

namespace {

ChildRunner g_child_runner = nullptr;

enum class Place { Returned, Menu };

Place returned(rf::Console& con, Rfdesk& r) {
  const std::string from = r.block.text(kChainedTo);
  r.block.set_text(kChainedTo, "");
  return_screen(con, r, from);
  return Place::Menu;
}

void take_samples(Rfdesk& r) {
  try {
    const int n = copy_samples(*r.samples);
    r.message = "Copied " + std::to_string(n) + " sample files into this folder";
  } catch (const std::filesystem::filesystem_error& e) {
    r.message = std::string("Cannot copy the samples: ") + e.code().message();
  }
}

Place menu(rf::Console& con, Rfdesk& r) {
  r.samples = folder_lacks_data() ? sample_folder() : std::nullopt;
  const int k = menu_screen(con, r);
  r.message.clear();
  if (k == 'C') {
    take_samples(r);
    return Place::Menu;
  }
  if (k == rf::key::escape) {
    con.color(7, 0);
    con.cls();
    rf::end_program();
  }
  for (const auto& p : kPrograms) {
    if (p.key != k) continue;
    const auto path = rf::find_program(p.name);
    if (!path) break;
    if (p.start == Start::Chain) {
      r.block.set_text(kChainedTo, p.name);
      try {
        rf::chain_to(p.name, r.block);
      } catch (const rf::RunError& e) {
        r.block.set_text(kChainedTo, "");
        r.message = std::string("Cannot start ") + p.name + ": " + rf::standard_error_text(e.number());
      }
    } else if (g_child_runner) {
      const int status = g_child_runner(con, *path);
      if (status != 0) r.message = std::string(p.name) + " ended with status " + std::to_string(status);
    }
  }
  return Place::Menu;
}

}  // namespace

void set_child_runner(ChildRunner runner) { g_child_runner = runner; }

}  // namespace rfdesk4

void rfdesk4_main(rf::Console& con) {
  using namespace rfdesk4;
  Rfdesk r;
  r.block = rf::take_shared_block().block;
  rf::begin_hand_over_session();
  for (const auto& line : rf::notices())
    if (line.rfind("RFDESK_BLOCK", 0) == 0) r.message = "RFDESK_BLOCK names no block file: left alone";
  Place at = r.block.text(kChainedTo).empty() ? Place::Menu : Place::Returned;
  for (;;) at = at == Place::Returned ? returned(con, r) : menu(con, r);
}
