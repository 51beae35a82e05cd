// SPDX-License-Identifier: MIT
// Touchstone files come from other tools: whatever the bytes, the reader gives
// increasing frequencies and finite values or names a line, and what it read
// converts and writes to a file it reads back.
#include <cmath>
#include <cstdint>
#include <string>

#include "rfdesk/touchstone_reader.h"
#include "rfdesk/twoport.h"

namespace {

bool finite(const rfdesk::Mat2& m) {
  for (const auto& x : m)
    if (!std::isfinite(x.real()) || !std::isfinite(x.imag())) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the port count a file name would give.
  const int hint = data[0] % 3;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  rfdesk::TwoPortData d;
  try {
    d = rfdesk::read_touchstone_text(text, hint);
  } catch (const rfdesk::TouchstoneError& e) {
    if (e.line() < 1) __builtin_trap();
    return 0;
  }
  if (d.f_Hz.empty() || d.f_Hz.size() != d.data.size()) __builtin_trap();
  for (std::size_t i = 0; i < d.f_Hz.size(); ++i) {
    if (!std::isfinite(d.f_Hz[i]) || (i && !(d.f_Hz[i] > d.f_Hz[i - 1])) || !finite(d.data[i])) __builtin_trap();
  }
  for (rfdesk::Param p : {rfdesk::Param::S, rfdesk::Param::Z, rfdesk::Param::ABCD}) {
    try {
      (void)rfdesk::convert(d, p, {50, 25});
    } catch (const std::exception&) {
    }
  }
  if (d.param == rfdesk::Param::S && d.ports == 2) {
    const std::string again = rfdesk::touchstone_text(d, 2);
    try {
      const rfdesk::TwoPortData back = rfdesk::read_touchstone_text(again, 2);
      if (back.f_Hz.size() != d.f_Hz.size()) __builtin_trap();
    } catch (const rfdesk::TouchstoneError&) {
      __builtin_trap();  // what it writes, it must read
    }
  }
  return 0;
}
