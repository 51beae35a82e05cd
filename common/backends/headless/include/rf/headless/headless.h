// SPDX-License-Identifier: MIT
// The headless back end for tests: scripted keys, a fake clock, a captured
// printer, and the screen model open for inspection.
#pragma once

#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "rf/model/backend.h"
#include "rf/model/program.h"

namespace rf {

class HeadlessBackend : public Backend {
 public:
  // One script entry: a key code, or a text typed character by character.
  using Step = std::variant<int, std::string_view>;

  HeadlessBackend() = default;
  explicit HeadlessBackend(std::initializer_list<Step> script) { keys(script); }

  // Appends keys to the script: HeadlessBackend b; b.keys({"12", key::enter, key::f1});
  void keys(std::initializer_list<Step> script);
  void push_key(int code) { script_.push_back(code); }
  std::size_t keys_left() const { return script_.size(); }

  void present(const Screen& screen, const Framebuffer& fb, DisplayMode mode) override;
  int poll_key() override;
  void beep() override { ++beeps; }
  double timer() override;
  double monotonic() override { return clock; }
  void sleep(double seconds) override { clock += seconds; }
  void print_job(const std::string& cp437_text) override;

  // The printer's jobs, in order, and all of them as one text.
  std::vector<std::string> printed_jobs;
  std::string printed() const;
  // Lines of everything printed, without their CR LF ends.
  std::vector<std::string> printed_lines() const;
  // A printer error to raise at the next job (0: none).
  int printer_error = 0;

  int beeps = 0;
  int presents = 0;
  double clock = 36000.0;  // fake seconds since midnight; advances on idle polls
  int empty_polls_before_end = 0;  // polls that find nothing before ScriptEnded

 private:
  std::deque<int> script_;
  int empty_polls_ = 0;
};

}  // namespace rf
