// SPDX-License-Identifier: MIT
// The shortest text that reads back as the same double, in the plain (fixed)
// form: the digits and layout std::to_chars(..., std::chars_format::fixed)
// writes, at a fraction of its cost.
#pragma once

namespace rfdesk {

// Writes v at buf and returns the end, for finite v with 1e-5 <= |v| < 1e15.
// buf must hold 40 bytes: the text is at most 24, and the bytes after it up
// to the 40th may be overwritten.
char* shortest_fixed(char* buf, double v);

}  // namespace rfdesk
