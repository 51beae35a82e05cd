// SPDX-License-Identifier: MIT
// Bytes as the terminal sends them: typed UTF-8, Alt+key, sequences of
// unknown keys and replies. Decoding always moves on, never yields Escape for
// anything but an Escape, and gives only the console's key codes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "rf/model/cp437.h"
#include "rf/terminal/terminal_graphics.h"
#include "rf/terminal/terminal_keys.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::string utf8(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    s.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    s.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    s.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    s.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
  return s;
}

void check_key(int k) { check(k >= 0 && k <= 255); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);

  // The stream as the back end reads it, byte by byte.
  std::size_t at = 0;
  while (at < in.size()) {
    const auto b = static_cast<unsigned char>(in[at]);
    if (b == 0x1B) {
      // Feed what follows the Escape until the decoder has decided.
      std::size_t n = 0;
      rf::AfterEscape d;
      for (;;) {
        d = rf::decode_after_escape(in.substr(at + 1, n));
        if (d.kind != rf::AfterEscape::Kind::More || at + 1 + n >= in.size()) break;
        ++n;
      }
      check(d.used <= n);
      if (d.kind == rf::AfterEscape::Kind::Key) {
        check(d.ch != 0x1B);
        check(utf8(d.ch) == in.substr(at + 1, d.used));
        check_key(rf::key_from_char(d.ch));
      }
      if (d.kind == rf::AfterEscape::Kind::Escape) check(d.used == 0);
      at += 1 + d.used;
      continue;
    }
    const int len = rf::utf8_length(b);
    if (len == 0 || at + static_cast<std::size_t>(len) > in.size()) {
      ++at;
      continue;
    }
    const auto cp = rf::decode_utf8(in.substr(at, static_cast<std::size_t>(len)));
    if (cp) {
      check(*cp <= 0x10FFFF && (*cp < 0xD800 || *cp > 0xDFFF));
      check(utf8(*cp) == in.substr(at, static_cast<std::size_t>(len)));
      check_key(rf::key_from_char(*cp));
      at += static_cast<std::size_t>(len);
    } else {
      ++at;
    }
  }

  // The terminal's replies to the graphics query, and settings read from
  // the environment.
  (void)rf::reply_reports_sixel(in);
  rf::TerminalTraits t;
  const std::size_t cut = in.find('\n');
  t.setting = std::string(in.substr(0, cut));
  t.term = cut == std::string_view::npos ? std::string() : std::string(in.substr(cut + 1));
  (void)rf::graphics_form_from_traits(t);
  return 0;
}
