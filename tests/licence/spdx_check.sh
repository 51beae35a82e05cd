#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when a source file of the project lacks its licence line.
#   spdx_check.sh ROOT
# A source file is C or C++ (*.c *.cc *.cpp *.h *.hpp), CMake (CMakeLists.txt,
# *.cmake), shell (*.sh, *.bash) or Python (*.py), or a file without such a
# name whose first line runs sh, bash or python (.ci/run). Its first line, or
# the line after a shebang, must be the identifier in the file's comment
# syntax: "// SPDX-License-Identifier: MIT", "/* ... */" or "# ...".
# Not looked at: build/ and any other build tree (a folder holding a
# CMakeCache.txt), git and quilt data, debian/ (the packaging and what
# debhelper makes there), examples/ (the font and sample data), docs/ and
# ./run (a working folder).
set -u
root=$(cd "${1:?usage: spdx_check.sh ROOT}" && pwd) || exit 2
cd "$root" || exit 2

is_source() {
  case ${1##*/} in
    *.c | *.cc | *.cpp | *.h | *.hpp | CMakeLists.txt | *.cmake | *.sh | *.bash | *.py) return 0 ;;
    *.*) return 1 ;;
  esac
  local first
  IFS= read -r first <"$1" 2>/dev/null || return 1
  [[ $first =~ ^\#!.*(/|[[:space:]])(sh|bash|python3?)([[:space:]]|$) ]]
}

has_identifier() {
  local first second line
  { IFS= read -r first; IFS= read -r second; } <"$1"
  line=$first
  [[ $first == '#!'* ]] && line=${second-}
  line=${line%$'\r'}
  [[ $line == '// SPDX-License-Identifier: MIT' || $line == '# SPDX-License-Identifier: MIT' ||
     $line == '/* SPDX-License-Identifier: MIT */' ]]
}

prune=(-path ./build -o -path ./.git -o -path ./.pc -o -path ./debian -o -path ./examples -o -path ./docs -o -path ./run)
# Other build trees are pruned wherever they are and whatever their name.
mapfile -d '' builds < <(find . \( "${prune[@]}" \) -prune -o -name CMakeCache.txt -print0)
for b in "${builds[@]}"; do prune+=(-o -path "${b%/CMakeCache.txt}"); done

checked=0 missing=()
while IFS= read -r -d '' f; do
  is_source "$f" || continue
  checked=$((checked + 1))
  has_identifier "$f" || missing+=("${f#./}")
done < <(find . \( "${prune[@]}" \) -prune -o -type f -print0 | sort -z)

if ((checked == 0)); then
  echo "no source files under $root" >&2
  exit 1
fi
if ((${#missing[@]})); then
  printf 'no SPDX-License-Identifier: MIT line at the head of %s\n' "${missing[@]}" >&2
  echo "${#missing[@]} of $checked source files lack it" >&2
  exit 1
fi
echo "all $checked source files carry SPDX-License-Identifier: MIT"
