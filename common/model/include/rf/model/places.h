// SPDX-License-Identifier: MIT
// A program as a loop over its places: each place runs its screens and
// returns the place that comes next. The trap around each place turns a
// run-time error, or a hand-back asked for by Ctrl-C, into a place to go on at.
#pragma once

#include <functional>
#include <optional>

#include "rf/model/console.h"
#include "rf/model/numeric.h"
#include "rf/model/panel.h"

namespace rf {

template <class Place>
struct PlaceTrap {
  // A run-time error shows the error panel in these texts, waits for "Y" and
  // goes on here. None: the error is not caught.
  std::optional<Place> after_error{};
  ErrorTexts texts = ErrorTexts::Standard;
  // Called with the error's number once the panel is drawn, before the wait:
  // a program may add a line of its own to the panel. Empty: nothing added.
  std::function<void(int)> on_panel{};
  // Called on a hand-back request, also one made while the error panel is
  // up; its place is where the program goes on. Empty: not caught.
  std::function<Place()> after_hand_back{};
};

// Never returns: a program leaves by ending from one of its places.
template <class Place, class Step>
[[noreturn]] void run_places(Console& con, Place first, Step step, const PlaceTrap<Place>& trap) {
  Place at = first;
  for (;;) {
    try {
      try {
        at = step(at);
      } catch (const RunError& e) {
        if (!trap.after_error) throw;
        show_error_panel(con, e.number(), e.line(), trap.texts);
        if (trap.on_panel) trap.on_panel(e.number());
        await_try_again(con);
        at = *trap.after_error;
      }
    } catch (const HandBackRequest&) {
      if (!trap.after_hand_back) throw;
      at = trap.after_hand_back();
    }
  }
}

}  // namespace rf
