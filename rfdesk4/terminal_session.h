// SPDX-License-Identifier: MIT
// rfdesk4 in the user's terminal. Unlike the other programs it hands the
// terminal to child programs and takes it back afterwards, so its console
// talks to a back end that can be closed and opened again underneath it.
#pragma once

#include <memory>
#include <string>

#include "rf/model/backend.h"
#include "rf/model/console.h"
#include "rf/model/program.h"

namespace rfdesk4 {

class ReopenableTerminal : public rf::Backend {
 public:
  bool open();   // false (and a line on standard error) when there is no terminal
  void close();  // gives the terminal back

  void present(const rf::Screen& s, const rf::Framebuffer& fb, rf::DisplayMode m) override {
    if (inner_) inner_->present(s, fb, m);
  }
  int poll_key() override { return inner_ ? inner_->poll_key() : 0; }
  int wait_key() override { return inner_ ? inner_->wait_key() : 0; }
  void beep() override {
    if (inner_) inner_->beep();
  }
  double timer() override { return inner_ ? inner_->timer() : 0; }
  double monotonic() override { return inner_ ? inner_->monotonic() : 0; }
  void sleep(double seconds) override {
    if (inner_) inner_->sleep(seconds);
  }
  void print_job(const std::string& text) override {
    if (inner_) inner_->print_job(text);
  }
  void shutdown() override { close(); }

 private:
  std::unique_ptr<rf::Backend> inner_;
};

// Runs `path` as a child with the terminal handed over, waits for it and
// takes the terminal back; the exit status of the child (128 + signal when a
// signal ended it, 127 when it could not start).
int run_child_in_terminal(rf::Console& con, const std::string& path);

// main(): like rf::terminal_main, with the reopenable terminal.
int terminal_session_main(rf::ProgramMain main);

}  // namespace rfdesk4
