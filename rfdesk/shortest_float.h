// SPDX-License-Identifier: MIT
// The shortest text that reads back as the same float, in the plain (fixed)
// form: the digits and layout std::to_chars(..., std::chars_format::fixed)
// writes, at a fraction of its cost.
#pragma once

namespace rfdesk {

// Writes v at buf (at most 16 bytes) and returns the end. For v == 0 ("0",
// "-0") and every float a double in [1e-5, 1e15) rounds to (1e-5f <= |v| <=
// 1e15f, both just below their decimal); not for others.
char* shortest_fixed(char* buf, float v);

}  // namespace rfdesk
