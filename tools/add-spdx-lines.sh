#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Adds the licence line to every source file that tests/licence/spdx_check.sh
# names as lacking it: as the first line, or after a #! line; "//" in C++,
# "/* */" in C, "#" in CMake, shell and Python. Changes nothing else.
#   tools/add-spdx-lines.sh [ROOT]
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
mapfile -t files < <(bash "$here/../tests/licence/spdx_check.sh" "$root" 2>&1 >/dev/null |
  sed -n 's/^no SPDX-License-Identifier: MIT line at the head of //p')
for f in "${files[@]}"; do
  path=$root/$f
  case $f in
    *.c) line='/* SPDX-License-Identifier: MIT */' ;;
    *.cc | *.cpp | *.h | *.hpp) line='// SPDX-License-Identifier: MIT' ;;
    *) line='# SPDX-License-Identifier: MIT' ;;
  esac
  first=$(head -n 1 "$path")
  if [[ $first == '#!'* ]]; then
    { printf '%s\n%s\n' "$first" "$line"; tail -n +2 "$path"; } >"$path.spdx"
  else
    { printf '%s\n' "$line"; cat "$path"; } >"$path.spdx"
  fi
  chmod --reference="$path" "$path.spdx"
  mv "$path.spdx" "$path"
done
echo "added the line to ${#files[@]} files"
