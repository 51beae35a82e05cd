// SPDX-License-Identifier: MIT
// What the terminal can show: its traits from the environment, its replies
// to the image question, and the form, cells, colours and area they choose.
#include "rf/terminal/terminal_graphics.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

namespace rf {
namespace {

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// W x H from "ESC [ ? 2 ; 0 ; W ; H S", the only answer that gives a size.
std::optional<PixelSize> sixel_limit_of(std::string_view reply) {
  constexpr std::string_view kHead = "\x1b[?2;0;";
  if (!starts_with(reply, kHead)) return std::nullopt;
  std::string_view rest = reply.substr(kHead.size(), reply.size() - kHead.size() - 1);
  int v[2] = {0, 0};
  for (int& n : v) {
    if (rest.empty() || rest[0] < '0' || rest[0] > '9') return std::nullopt;
    while (!rest.empty() && rest[0] >= '0' && rest[0] <= '9') {
      n = std::min(n * 10 + (rest[0] - '0'), 1 << 20);
      rest.remove_prefix(1);
    }
    if (&n == &v[0]) {
      if (rest.empty() || rest[0] != ';') return std::nullopt;
      rest.remove_prefix(1);
    }
  }
  if (!rest.empty() || v[0] == 0 || v[1] == 0) return std::nullopt;
  return PixelSize{v[0], v[1]};
}

}  // namespace

TerminalTraits terminal_traits_from_environment() {
  auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return std::string(v ? v : "");
  };
  TerminalTraits t;
  t.setting = env("RFDESK_GRAPHICS");
  t.term = env("TERM");
  t.term_program = env("TERM_PROGRAM");
  t.lc_terminal = env("LC_TERMINAL");
  t.colorterm = env("COLORTERM");
  t.kitty_window = !env("KITTY_WINDOW_ID").empty();
  t.multiplexer = !env("TMUX").empty() || !env("STY").empty();
  return t;
}

std::optional<GraphicsForm> graphics_form_from_traits(const TerminalTraits& t) {
  if (t.setting == "symbols" || t.setting == "braille" || t.setting == "sextants" || t.setting == "quadrants" ||
      t.setting == "halves")
    return GraphicsForm::Symbols;
  if (t.setting == "sixel") return GraphicsForm::Sixel;
  if (t.setting == "kitty") return GraphicsForm::Kitty;
  if (t.setting == "iterm") return GraphicsForm::Iterm;
  // A multiplexer stands between the program and the real terminal and does
  // not pass images through, whatever the outer terminal could do.
  if (t.multiplexer || starts_with(t.term, "screen") || starts_with(t.term, "tmux"))
    return GraphicsForm::Symbols;
  if (t.kitty_window || t.term == "xterm-kitty" || t.term == "xterm-ghostty") return GraphicsForm::Kitty;
  if (t.term_program == "iTerm.app" || t.lc_terminal == "iTerm2" || t.term_program == "WezTerm")
    return GraphicsForm::Iterm;
  if (t.term == "dumb" || starts_with(t.term, "linux") || t.term.empty()) return GraphicsForm::Symbols;
  return std::nullopt;
}

LateReply classify_late_reply(std::string_view a) {
  if (a.empty()) return LateReply::Partial;
  if (a[0] == '_') {
    const std::size_t st = a.find("\x1b\\");
    return st == std::string_view::npos ? LateReply::Partial : LateReply::Complete;
  }
  if (a[0] != '[') return LateReply::NotOne;
  if (a.size() == 1) return LateReply::Partial;
  if (a[1] != '?') return LateReply::NotOne;
  for (std::size_t i = 2; i < a.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(a[i]);
    if ((c >= '0' && c <= '9') || c == ';' || c == ':' || c == '$' || c == ' ') continue;
    if (c >= 0x40 && c <= 0x7E) return i + 1 == a.size() ? LateReply::Complete : LateReply::NotOne;
    return LateReply::NotOne;
  }
  return LateReply::Partial;
}

TerminalReplies split_terminal_replies(std::string_view in) {
  TerminalReplies r;
  std::size_t i = 0;
  while (i < in.size()) {
    if (in[i] != '\x1b') {
      r.typed.push_back(in[i++]);
      continue;
    }
    // The shortest reading of a reply from here.
    std::size_t end = i + 1;
    LateReply kind = LateReply::Partial;
    while (end < in.size()) {
      ++end;
      kind = classify_late_reply(in.substr(i + 1, end - i - 1));
      if (kind != LateReply::Partial) break;
    }
    // A lone Escape or "ESC [" at the end was typed; a reply shows itself by
    // its second or third byte.
    const bool begun = end - i >= 3 || (end - i == 2 && in[i + 1] == '_');
    if (kind == LateReply::NotOne || (kind == LateReply::Partial && !begun)) {
      r.typed.push_back(in[i++]);
      continue;
    }
    // A whole reply, or one cut short by the end of what came.
    const std::string_view reply = in.substr(i, end - i);
    if (kind == LateReply::Partial) r.unfinished = i;
    if (kind == LateReply::Complete) {
      if (reply.size() > 2 && reply[1] == '_') {
        if (reply.find("i=31") != std::string_view::npos && reply.find(";OK") != std::string_view::npos)
          r.kitty_images = true;
      } else if (reply.back() == 'c') {
        r.device_attributes = std::string(reply);
      } else if (reply.back() == 'S') {
        if (const auto limit = sixel_limit_of(reply)) r.sixel_limit = limit;
      }
    }
    i = end;
  }
  return r;
}

bool reply_reports_sixel(std::string_view reply) {
  const std::size_t begin = reply.find("\x1b[?");
  if (begin == std::string_view::npos) return false;
  const std::size_t end = reply.find('c', begin);
  if (end == std::string_view::npos) return false;
  std::string_view params = reply.substr(begin + 3, end - begin - 3);
  while (!params.empty()) {
    const std::size_t semi = params.find(';');
    if (params.substr(0, semi) == "4") return true;
    if (semi == std::string_view::npos) break;
    params.remove_prefix(semi + 1);
  }
  return false;
}

MosaicCells mosaic_cells(const TerminalTraits& t) {
  if (t.setting == "sextants") return MosaicCells::Sextants;
  if (t.setting == "quadrants") return MosaicCells::Quadrants;
  if (t.setting == "halves") return MosaicCells::Halves;
  if (t.setting == "braille") return MosaicCells::Braille;
  if (starts_with(t.term, "linux")) return MosaicCells::Halves;
  return MosaicCells::Braille;
}

MosaicColours mosaic_colours(const TerminalTraits& t, int curses_colours) {
  if (t.colorterm == "truecolor" || t.colorterm == "24bit") return MosaicColours::Direct;
  if (curses_colours >= 256) return MosaicColours::Indexed256;
  return MosaicColours::Indexed16;
}

std::optional<PixelSize> sixel_size_within(int w, int h, int max_w, int max_h, int cols, int rows) {
  PixelSize s{w, h};
  if (max_w > 0 && max_h > 0 && (w > max_w || h > max_h)) {
    // The same scale on both axes, so the picture keeps its shape.
    if (static_cast<long>(max_w) * h <= static_cast<long>(max_h) * w) {
      s = {max_w, static_cast<int>(static_cast<long>(h) * max_w / w)};
    } else {
      s = {static_cast<int>(static_cast<long>(w) * max_h / h), max_h};
    }
  }
  s.height -= s.height % 6;
  // A braille cell holds 2 x 4 dots.
  if (s.width < cols * 2 || s.height < rows * 4 || s.height < 6) return std::nullopt;
  return s;
}

CellArea graphics_area(int term_cols, int term_rows) {
  // Beyond twice the screen a picture gains little and costs more to draw.
  const int cols = std::clamp(std::min(term_cols, term_rows * 80 / 25), 1, 160);
  return {cols, std::max(1, cols * 25 / 80)};
}

}  // namespace rf
