// SPDX-License-Identifier: MIT
// The part of reading the terminal that curses leaves to us: characters that
// arrive as UTF-8, and whatever follows an Escape that curses could not make
// into a key (Alt+key, sequences of unknown keys, late replies). Pure, so the
// decoding can be tested and fuzzed apart from the terminal.
#pragma once

#include <cstddef>
#include <string_view>

namespace rf {

// The console's key code for a typed character: Enter, Backspace and the
// control characters as the PC gives them, a character of code page 437 by
// its code, 0 for a character the console cannot show.
int key_from_char(char32_t ch);

// What the bytes that came right after an Escape mean.
struct AfterEscape {
  enum class Kind {
    Escape,    // a lone Escape key; `used` bytes of `after` belong to it (0)
    Key,       // Alt+key: the key itself (`ch`), never Escape
    Ignored,   // a sequence of a key the console does not have, or a reply
    More,      // a sequence that has not ended yet
  };
  Kind kind = Kind::Escape;
  char32_t ch = 0;
  std::size_t used = 0;
};
AfterEscape decode_after_escape(std::string_view after);

// The longest sequence after an Escape that is waited for; beyond it the
// bytes are dropped as one unknown sequence.
inline constexpr std::size_t kMaxEscapeSequence = 256;

}  // namespace rf
