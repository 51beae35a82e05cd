// SPDX-License-Identifier: MIT
#include "rf/headless/headless.h"

#include <cmath>

#include "rf/model/numeric.h"

namespace rf {

void HeadlessBackend::keys(std::initializer_list<Step> script) {
  for (const auto& s : script) {
    if (const int* k = std::get_if<int>(&s)) {
      script_.push_back(*k);
    } else {
      // The cast keeps bytes from 128 up as codes 128 to 255; a signed char would make them
      // negative.
      for (char c : std::get<std::string_view>(s)) script_.push_back(static_cast<unsigned char>(c));
    }
  }
}

void HeadlessBackend::present(const Screen&, const Framebuffer&, DisplayMode) { ++presents; }

int HeadlessBackend::poll_key() {
  if (script_.empty()) {
    // The count is compared before it grows: at 2, two empty polls return 0 and the third throws;
    // at 0, the first throws.
    if (empty_polls_++ >= empty_polls_before_end) throw ScriptEnded{};
    clock += 0.01;
    return 0;
  }
  empty_polls_ = 0;
  const int k = script_.front();
  script_.pop_front();
  return k;
}

double HeadlessBackend::timer() {
  const double t = std::fmod(clock, 86400.0);
  // Rounds down to a whole tick, 18.2 to the second: a clock of 1.0 gives 18 / 18.2, about 0.989.
  return std::floor(t * 18.2) / 18.2;
}

void HeadlessBackend::print_job(const std::string& cp437_text) {
  if (printer_error != 0) {
    const int e = printer_error;
    // Cleared before the throw, so one setting fails one job, which is not recorded.
    printer_error = 0;
    throw PrinterFault(e, "test printer", "the test's fault");
  }
  printed_jobs.push_back(cp437_text);
}

std::string HeadlessBackend::printed() const {
  std::string all;
  for (const auto& j : printed_jobs) all += j;
  return all;
}

std::vector<std::string> HeadlessBackend::printed_lines() const {
  std::vector<std::string> lines;
  const std::string all = printed();
  std::string cur;
  for (std::size_t i = 0; i < all.size(); ++i) {
    // Only the pair ends a line; a lone CR or LF stays in the text.
    if (all[i] == '\r' && i + 1 < all.size() && all[i + 1] == '\n') {
      lines.push_back(cur);
      cur.clear();
      ++i;
    } else {
      cur.push_back(all[i]);
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

}  // namespace rf
