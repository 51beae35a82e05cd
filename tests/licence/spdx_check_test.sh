#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The licence check itself, on a made-up tree: what it counts as a source
# file, where the line must stand, and what it leaves alone.
set -u
check=$(cd "$(dirname "$0")" && pwd)/spdx_check.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
fails=0

# NAME  CONTENT  EXPECTED: "ok" when the check passes with only this file
# beside the good ones, "missing" when it must name it.
cases=(
  "a/x.cpp|// SPDX-License-Identifier: MIT\nint x;|ok"
  "a/x.h|/* SPDX-License-Identifier: MIT */\n#pragma once|ok"
  "a/run|#!/usr/bin/env bash\n# SPDX-License-Identifier: MIT\ntrue|ok"
  "a/t.py|#!/usr/bin/env python3\n# SPDX-License-Identifier: MIT|ok"
  "a/CMakeLists.txt|# SPDX-License-Identifier: MIT|ok"
  "a/y.cpp|int y;|missing"
  "a/late.cpp|// a comment first\n// SPDX-License-Identifier: MIT|missing"
  "a/other.sh|# SPDX-License-Identifier: GPL-2.0|missing"
  "a/part.cmake|set(X 1)|missing"
  "a/tool|#!/bin/sh\necho no line|missing"
  "a/after-shebang.py|#!/usr/bin/python3\n\n# SPDX-License-Identifier: MIT|missing"
  # Not source files, or not the project's: never named.
  "a/notes.txt|no line|ok"
  "a/data.DAT|no line|ok"
  "a/script-like|not a shebang|ok"
  "examples/x.py|print(1)|ok"
  "debian/rules.sh|true|ok"
  "docs/y.sh|true|ok"
  "anywhere/CMakeCache.txt|#|ok"
  "anywhere/CMakeFiles/z.cmake|set(Y 2)|ok"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name content expected <<<"$c"
  rm -rf "$tree"/* "$tree"/.[!.]* 2>/dev/null
  mkdir -p "$tree/a"
  printf '# SPDX-License-Identifier: MIT\n' >"$tree/CMakeLists.txt"
  mkdir -p "$tree/$(dirname "$name")"
  printf "$content\n" >"$tree/$name"
  # A build tree holds the CMakeCache.txt of this case's folder.
  [[ $name == anywhere/* ]] && : >"$tree/anywhere/CMakeCache.txt"
  err=$(bash "$check" "$tree" 2>&1 >/dev/null)
  status=$?
  if [[ $expected == ok ]]; then
    ((status == 0)) || { echo "FAIL: $name should pass: $err" >&2; fails=$((fails + 1)); }
  else
    ((status != 0)) && grep -qF "head of $name" <<<"$err" ||
      { echo "FAIL: $name should be named (status $status): $err" >&2; fails=$((fails + 1)); }
  fi
done
# An empty tree is an error, not a pass.
empty=$(mktemp -d)
bash "$check" "$empty" >/dev/null 2>&1 && { echo "FAIL: a tree without sources passed" >&2; fails=$((fails + 1)); }
rmdir "$empty"
((fails == 0)) && echo "the licence check passed all ${#cases[@]} cases"
((fails == 0))
