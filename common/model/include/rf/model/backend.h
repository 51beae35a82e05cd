// SPDX-License-Identifier: MIT
// What a console back end does: present the screen model, deliver raw keys,
// keep time. The console model above it is shared by every back end.
#pragma once

#include <string>

#include "rf/model/framebuffer.h"
#include "rf/model/screen.h"

namespace rf {

enum class DisplayMode { Text, Graphics };

class Backend {
 public:
  virtual ~Backend() = default;

  // Shows the current screen: the text page, or the framebuffer in graphics mode.
  virtual void present(const Screen& screen, const Framebuffer& fb, DisplayMode mode) = 0;
  // A pending key code (character code, or scan code * 256 for extended keys),
  // or 0. Never blocks for long: an empty poll may idle a few milliseconds so a
  // loop of polls does not keep a core busy.
  virtual int poll_key() = 0;
  // Waits for a key, a resize or a signal, whichever comes first; the key
  // code or 0. One poll where the back end cannot wait without polling.
  virtual int wait_key() { return poll_key(); }
  virtual void beep() = 0;
  // Seconds since midnight, advancing in steps of about 1/18.2 s.
  virtual double timer() = 0;
  // Seconds on a clock that never goes back.
  virtual double monotonic() = 0;
  // Lets time pass without reading keys.
  virtual void sleep(double seconds) = 0;
  // Sends one finished printer job (code page 437 text with CR LF line ends).
  // Raises the printer's numbered errors when it cannot be delivered.
  virtual void print_job(const std::string& cp437_text) = 0;
  // Gives the terminal back (before a chain or at the end); idempotent.
  virtual void shutdown() {}
  // On: Ctrl-C and Ctrl-\ no longer end the program but arrive from
  // poll_key as key::interrupt. Off (the start): they end it.
  virtual void hand_back_on_interrupt(bool) {}
  // The graphics screen is coming: a back end that has to ask the terminal
  // how to show a picture asks now, so the answer is in by the first picture.
  virtual void expect_graphics() {}
};

}  // namespace rf
